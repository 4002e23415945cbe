#include "platform/ui/DisplayLoss.h"

#include "platform/core/Termination.h"
#include "platform/core/Threads.h"

#include <QGuiApplication>
#include <QString>
#include <dlfcn.h>

// Xlib's own declarations, last: its macros (None, Bool, Status) are not
// for the headers above. This file is built on its own for the same reason.
#include <X11/Xlib.h>

namespace trv::ui {

namespace {

QtMessageHandler g_previousHandler = nullptr;

// Only the xcb plugin's words: no other platform with a display of its own
// is watched (the program ships with xcb alone; in a Wayland session it
// runs through the session's X server).
bool saysTheDisplayWent(const QString &text)
{
    return text.startsWith(QLatin1String("The X11 connection broke"));
}

// The plugin's message, said just before its exit(): the end begins here
// and does not come back.
void onQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (g_previousHandler)
        g_previousHandler(type, context, text);
    else
        qt_message_output(type, context, text);
    if (saysTheDisplayWent(text) && onGuiThread())
        endBecauseTheDisplayWent();
}

// Xlib's report of a broken connection, from inside the call that met it.
// On the window thread the end begins here, once; met again inside the
// end's own save, or on another thread, the call just fails (the exit
// handler below keeps the process) and the window thread's end goes on.
int onXlibIoError(Display *)
{
    if (onGuiThread() && !displayGone())
        endBecauseTheDisplayWent();
    return 0;
}

void keepTheProcess(Display *, void *) {}

} // namespace

void watchTheDisplay()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    QtMessageHandler previous = qInstallMessageHandler(onQtMessage);
    g_previousHandler = previous != onQtMessage ? previous : nullptr;

    // Xlib is there when the plugin opened its connection through it; its
    // handlers, set by the plugin when it connected, are replaced by ours.
    void *xlib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib)
        return;
    auto *setIoError = reinterpret_cast<decltype(&::XSetIOErrorHandler)>(::dlsym(xlib, "XSetIOErrorHandler"));
    auto *setIoExit = reinterpret_cast<decltype(&::XSetIOErrorExitHandler)>(::dlsym(xlib, "XSetIOErrorExitHandler"));
    if (setIoError)
        setIoError(onXlibIoError);
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (setIoExit && x11 && x11->display())
        setIoExit(x11->display(), keepTheProcess, nullptr);
    ::dlclose(xlib);
}

} // namespace trv::ui
