/*
 * Connects the bus screens to the shell in both directions. Screens are put into the editor
 * registry under text names, with a factory that builds them; callbacks held by the bus classes
 * are filled with functions that reach the main window or the splash screen. The callbacks look up
 * the main window when they are called, not when they are set.
 */
#include "shell/BusScreens.h"

#include "bus/BusScreenHooks.h"
#include "bus/frFindModules.h"
#include "bus/frSynchronize.h"
#include "bus/uBusMonReadFMX.h"
#include "bus/uModToSoft.h"
#include "bus/uSoftToMod.h"
#include "bus/uTestStrings.h"
#include "shell/EditorRegistry.h"
#include "shell/MainNavigation.h"
#include "shell/uMainform.h"
#include "shell/uSplashScreen.h"

namespace {
// A window made once and shown not modal each time it is opened.
template <class W>
TEditorFactory window()
{
    // The factory hands back the new window, with owner passed to its constructor, and a function
    // that shows it. That function holds a bare pointer, so it may be called only while the window
    // exists.
    return [](QWidget *owner) {
        auto *w = new W(owner);
        return TEditorInstance{w, {}, [w] { w->ShowWindow(); }};
    };
}
} // namespace

void RegisterBusScreens()
{
    TEditorRegistry::Register(QStringLiteral("TframeFindModules"),
                              TEditorRegistry::Frame<TframeFindModules>(&TframeFindModules::CreateTheForm,
                                                                        &TframeFindModules::ActivateTheForm));
    TEditorRegistry::Register(QStringLiteral("TBusMonRead"), window<TBusMonReadFMX>());
    TEditorRegistry::Register(QStringLiteral("TTestStrings"), window<TTestStrings>());
    TBusMonReadFMX::ShowSplash = [](const QString &text) { TSplashScreen::ShowMessage(text); };
    TBusMonReadFMX::HideSplash = [] { TSplashScreen::Hide(); };

    // The upload dialog and the synchronisation list, and the main window's
    // services they call.
    TEditorRegistry::Register(QStringLiteral("TframeSynchronize"),
                              TEditorRegistry::Frame<TframeSynchronize>(&TframeSynchronize::CreateTheForm,
                                                                        &TframeSynchronize::ActivateTheForm));
    TEditorRegistry::Register(QStringLiteral("TSoftToMod"), TEditorRegistry::Form<TSoftToMod>(&TSoftToMod::FormActivate));
    TEditorRegistry::Register(QStringLiteral("TModToSoft"), TEditorRegistry::Form<TModToSoft>(&TModToSoft::FormActivate));
    // Turns a TMainNavigation method into a function without arguments. Instance() is asked at
    // every call, so a hook may be set before the main window exists and does nothing while there
    // is none.
    auto nav = [](auto f) {
        return [f] {
            if (TMainNavigation *n = TMainNavigation::Instance())
                (n->*f)();
        };
    };
    TBusScreenHooks::LocateTheMember = nav(&TMainNavigation::LocateTheMember);
    TBusScreenHooks::UpdateToSync = nav(&TMainNavigation::UpdateToSync);
    TBusScreenHooks::ShowHome = nav(&TMainNavigation::btnHomeClick);
    TBusScreenHooks::SoftToMod = nav(&TMainNavigation::btnSoftToModClick);
    TBusScreenHooks::ModToSoft = nav(&TMainNavigation::btnModToSoftClick);
    TBusScreenHooks::TakeStyle = &TMainform::TakeStyle;
    TBusScreenHooks::ActivateAFrame = nav(&TMainNavigation::ActivateAFrame);
    // Without a main window the answer is false, the same as when another tab is in front.
    TBusScreenHooks::MemberListShown = [] {
        TMainform *m = TMainform::Instance();
        return m && m->CurrentMainTab() == TMainform::MainTab::MemberList;
    };
    TBusScreenHooks::SelectLastBusMonitorLine = [] {
        if (TMainform *m = TMainform::Instance())
            m->ScrollBusMonitorToEnd();
    };
}
