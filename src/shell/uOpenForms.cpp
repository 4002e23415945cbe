/*
 * Makes, shows and forgets the program's utility windows along two routes. Four window classes
 * known at compile time have a pointer slot each: once() fills the slot and present() sets the
 * modality and shows the window, except that the error list shows itself through ShowWindow.
 * Screens known only by class name come from a factory in TEditorRegistry and are kept in a map
 * with their callbacks. Both stores hold QPointers, so a window destroyed elsewhere reads as null
 * and the next opening makes a new one. The stores are static data without a lock, for use from
 * the GUI thread like the widgets in them.
 */
#include "shell/uOpenForms.h"

#include "platform/log/Log.h"
#include "shell/EditorRegistry.h"
#include "shell/MainNavigation.h"
#include "shell/uAbout.h"
#include "shell/uErrorListFMX.h"
#include "shell/uHardwareVersions.h"
#include "shell/uKVAssistant.h"
#include "shell/uMainform.h"

#include <QPointer>
#include <QStackedWidget>
#include <map>

namespace {

QPointer<TErrorListFMX> s_errorList;
QPointer<TKVAssistant> s_assistant;
QPointer<THardwareVersions> s_hardware;
QPointer<TAbout> s_about;
// Keyed by the screen's class name. The QPointer beside each instance tells whether its window
// still lives; test it before using the instance's callbacks.
std::map<QString, std::pair<QPointer<QWidget>, TEditorInstance>> &registered()
{
    static std::map<QString, std::pair<QPointer<QWidget>, TEditorInstance>> m;
    return m;
}

QWidget *owner()
{
    return TMainform::Instance();
}

template <class W>
W *once(QPointer<W> &slot)
{
    if (!slot)
        slot = new W(owner());
    return slot.data();
}

// Shows a window, modal or not: modality can only change while it is hidden.
void present(QWidget *w, bool modal)
{
    const Qt::WindowModality wanted = modal ? Qt::ApplicationModal : Qt::NonModal;
    // A non-modal assistant that is already open and is now asked for as modal gets hidden,
    // switched and shown again below. With equal modality it stays visible and merely comes to the
    // front.
    if (w->windowModality() != wanted) {
        w->hide();
        w->setWindowModality(wanted);
    }
    w->show();
    w->raise();
    w->activateWindow();
}

void notAvailable(const QString &screenClass)
{
    if (TMainNavigation *n = TMainNavigation::Instance())
        n->ShowNotAvailable(screenClass);
    else
        trv::logError(QStringLiteral("TOpenForms"), screenClass + QStringLiteral(" is not available"));
}

// A window another part of the program registers; null when it has not.
TEditorInstance *registeredWindow(const QString &screenClass)
{
    auto &m = registered();
    auto it = m.find(screenClass);
    // An entry whose window has been destroyed does not count: the factory runs again and the
    // whole entry is replaced, old callbacks included.
    if (it != m.end() && it->second.first)
        return &it->second.second;
    TEditorFactory f = TEditorRegistry::Find(screenClass);
    if (!f)
        return nullptr;
    try {
        TEditorInstance s = f(owner());
        // Runs once for each window made, before it is stored. If it throws, nothing enters the
        // map and the next opening starts from the factory again.
        if (s.setUp)
            s.setUp();
        m[screenClass] = {QPointer<QWidget>(s.widget), s};
        // std::map does not move its nodes, so this address holds while other screens are added,
        // until DestroyAll clears the map.
        return &m[screenClass].second;
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TOpenForms.Open/") + screenClass, e);
        return nullptr;
    }
}

void openRegistered(const QString &screenClass, bool modal)
{
    TEditorInstance *s = registeredWindow(screenClass);
    if (!s) {
        notAvailable(screenClass);
        return;
    }
    try {
        // The modality is set before activate runs, because activate may show the window itself
        // and Qt takes the change only on a hidden window. A widget embedded in another is no
        // window of its own and skips this.
        if (s->widget && s->widget->isWindow()) {
            s->widget->hide();
            s->widget->setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
        }
        if (s->activate)
            s->activate();
        else if (s->widget)
            present(s->widget, modal);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TOpenForms.Open/") + screenClass, e);
    }
}

} // namespace

void TOpenForms::OpenErrorList()
{
    TErrorListFMX *w = once(s_errorList);
    w->ShowWindow();
}

void TOpenForms::OpenAssistant(bool Modal)
{
    TKVAssistant *w = once(s_assistant);
    // Each non-modal opening copies the main window's present palette and style sheet; a modal one
    // leaves the window's look as it is.
    if (!Modal)
        TMainform::TakeStyle(w);
    present(w, Modal);
}

void TOpenForms::OpenHardwareVersions(bool Modal)
{
    THardwareVersions *w = once(s_hardware);
    if (!Modal)
        TMainform::TakeStyle(w);
    present(w, Modal);
}

void TOpenForms::OpenTestStrings(bool Modal)
{
    openRegistered(QStringLiteral("TTestStrings"), Modal);
}

void TOpenForms::OpenBusMonRead(bool Modal)
{
    openRegistered(QStringLiteral("TBusMonRead"), Modal);
}

void TOpenForms::OpenAddMember()
{
    // An existing window is reused, and making one runs its set-up. After a factory that threw,
    // the log holds both the exception and this line.
    if (!registeredWindow(QStringLiteral("TAddMember")))
        trv::logError(QStringLiteral("TOpenForms.OpenAddMember"), QStringLiteral("TAddMember is not available"));
}

void TOpenForms::OpenAbout()
{
    present(once(s_about), true);
}

void TOpenForms::CloseConfig()
{
    TMainform *m = TMainform::Instance();
    if (!m || !m->tcMaster)
        return;
    QWidget *current = m->tcMaster->currentWidget();
    if (current && current->objectName() == QLatin1String("tiConfig"))
        m->tcMaster->setCurrentWidget(m->tiMain);
}

TErrorListFMX *TOpenForms::ErrorList() { return s_errorList.data(); }
TKVAssistant *TOpenForms::Assistant() { return s_assistant.data(); }
THardwareVersions *TOpenForms::HardwareVersions() { return s_hardware.data(); }
TAbout *TOpenForms::About() { return s_about.data(); }

QWidget *TOpenForms::Registered(const char *screenClass)
{
    auto &m = registered();
    auto it = m.find(QLatin1String(screenClass));
    // Null both for a screen that was never made and for one whose window has since been
    // destroyed.
    return it == m.end() ? nullptr : it->second.first.data();
}

void TOpenForms::DestroyAll()
{
    // Deleting a window nulls its QPointer and deleting null does nothing, so windows never opened
    // need no test and a second call does no harm.
    delete s_errorList.data();
    delete s_assistant.data();
    delete s_hardware.data();
    delete s_about.data();
    for (auto &[name, w] : registered())
        delete w.first.data();
    // Cleared after the loop, which needs the entries; the callbacks go with them, so none is left
    // for a window that is gone.
    registered().clear();
}
