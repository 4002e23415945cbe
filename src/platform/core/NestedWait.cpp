#include "platform/core/NestedWait.h"

#include "platform/core/Threads.h"
#include "platform/core/Termination.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QMetaObject>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <vector>

namespace trv {

namespace {
int g_depth = 0;
// The event-loop level each wait's loop runs at, innermost last.
std::vector<int> &loopLevels()
{
    static std::vector<int> l;
    return l;
}
int loopLevelNow()
{
    return QThread::currentThread()->loopLevel();
}
std::vector<std::function<void()>> &pending()
{
    static std::vector<std::function<void()>> p;
    return p;
}
void post(std::function<void()> f)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(f), Qt::QueuedConnection);
}
} // namespace

NestedWait::NestedWait() : m_counted(onGuiThread())
{
    if (!m_counted)
        return;
    ++g_depth;
    // Made right before the loop it waits in is entered.
    loopLevels().push_back(loopLevelNow() + 1);
}

NestedWait::~NestedWait()
{
    if (!m_counted)
        return;
    loopLevels().pop_back();
    if (--g_depth > 0)
        return;
    std::vector<std::function<void()>> later;
    later.swap(pending());
    for (auto &f : later)
        post(std::move(f));
}

bool NestedWait::Active()
{
    return g_depth > 0;
}

bool NestedWait::InItsLoop()
{
    return g_depth > 0 && loopLevelNow() <= loopLevels().back();
}

void NestedWait::WhenDone(std::function<void()> f)
{
    if (g_depth > 0)
        pending().push_back(std::move(f));
    else
        post(std::move(f));
}

void awaitFuture(QFuture<void> future)
{
    if (future.isFinished())
        return;
    // With the display gone no loop may turn (the window system's plugin
    // would end the process from inside it): the work is waited for here.
    if (!onGuiThread() || displayGone()) {
        future.waitForFinished();
        return;
    }
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!watcher.isFinished()) {
        NestedWait waiting;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    watcher.waitForFinished();
}

void WaitCut::cut()
{
    m_cut = true;
    if (m_loop)
        m_loop->quit();
}

bool awaitUnlessCut(QFuture<void> future, const std::shared_ptr<WaitCut> &cut)
{
    if (future.isFinished())
        return true;
    if (!onGuiThread() || displayGone()) {
        future.waitForFinished();
        return true;
    }
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!watcher.isFinished() && !cut->isCut()) {
        cut->m_loop = &loop;
        NestedWait waiting;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        cut->m_loop = nullptr;
    }
    // Not waited for further: a loop ended from outside (or one that no
    // longer turns once the program ends) leaves the work to itself.
    return future.isFinished();
}

void awaitOffWindowThread(const std::function<void()> &work)
{
    if (!onGuiThread()) {
        work();
        return;
    }
    std::exception_ptr failure;
    awaitFuture(QtConcurrent::run([&work, &failure] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace trv
