#include "shell/BusScreens.h"

#include "bus/frFindModules.h"
#include "bus/uBusMonReadFMX.h"
#include "bus/uTestStrings.h"
#include "shell/EditorDispatch.h"
#include "shell/uSplashScreen.h"

namespace {
// A window made once and shown not modal each time it is opened.
template <class W>
TEditorFactory window()
{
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
}
