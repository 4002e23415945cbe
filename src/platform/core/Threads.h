#pragma once
// Which thread the caller runs on, and where work that waits on a peer runs.
#include <QCoreApplication>
#include <QThread>

class QThreadPool;

namespace trv {

// True on the window (GUI) thread: the thread of the application object.
inline bool onGuiThread()
{
    auto *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// The threads for work that waits on a peer: the internet, the cloud, a
// mail or home server. Never Qt's global pool for such work: Qt's own
// drawing hands parts of an image's conversion to the global pool and the
// window thread waits for them there, so a global pool full of calls
// waiting for an answer held the window until they gave up (two web checks
// on a two-core machine: 10 s, the close's splash included). The
// application's end waits for these threads as it does for the global
// pool, after the program is marked closing (their waits end then).
QThreadPool &peerThreads();

} // namespace trv
