#include "platform/core/Threads.h"

#include <QThreadPool>

namespace trv {

QThreadPool &peerThreads()
{
    // Never destroyed: the application's end waits for it (a post routine,
    // see Termination.cpp) while the application still hands events to
    // its threads, and nothing is left to wait for at exit.
    static QThreadPool *const pool = [] {
        auto *p = new QThreadPool;
        // The calls mostly wait; a few more than are ever under way at once.
        p->setMaxThreadCount(32);
        return p;
    }();
    return *pool;
}

} // namespace trv
