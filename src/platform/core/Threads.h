#pragma once
// Which thread the caller runs on.
#include <QCoreApplication>
#include <QThread>

namespace trv {

// True on the window (GUI) thread: the thread of the application object.
inline bool onGuiThread()
{
    auto *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace trv
