// Waiting for work elsewhere on the window thread: its timers keep running
// while it waits, and the wait ends when the work has.
#include "platform/core/NestedWait.h"

#include "platform/core/Clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPromise>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

TEST(AwaitFuture, TheWindowThreadsTimersRunWhileItWaits)
{
    // The work ends only when a timer of the window thread has run: a wait
    // that blocked the loop would end by the fallback thread instead.
    QPromise<void> work;
    work.start();
    std::atomic<bool> byTimer{false}, finished{false};
    bool nestedDuringWait = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        nestedDuringWait = trv::NestedWait::Active();
        if (!finished.exchange(true)) {
            byTimer = true;
            work.finish();
        }
    });
    timer.start(20);
    std::thread fallback([&] {
        for (int i = 0; i < 500 && !finished; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!finished.exchange(true))
            work.finish();
    });
    trv::awaitFuture(work.future());
    const bool done = work.future().isFinished();
    fallback.join();
    EXPECT_TRUE(done);
    EXPECT_TRUE(byTimer);
    EXPECT_TRUE(nestedDuringWait);
    EXPECT_FALSE(trv::NestedWait::Active());
}

TEST(AwaitFuture, OffTheWindowThreadItBlocksUntilTheWorkEnds)
{
    QPromise<void> work;
    work.start();
    std::atomic<bool> returned{false};
    std::thread waiter([&, future = work.future()] {
        trv::awaitFuture(future);
        returned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(returned);
    work.finish();
    waiter.join();
    EXPECT_TRUE(returned);
}

// A remote call that a pool task makes waits the same way on its own
// thread: the window thread's bus words and timers go on meanwhile.
TEST(NestedWait, AWaitOnAnotherThreadHoldsNothingOfTheWindowThread)
{
    std::atomic<bool> started{false}, release{false};
    std::thread other([&] {
        trv::NestedWait waiting;
        started = true;
        for (int i = 0; i < 3000 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (!started)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(trv::NestedWait::Active());
    bool fired = false;
    trv::Timer t;
    t.setSingleShot(true);
    t.onTimeout = [&] { fired = true; };
    t.start(5);
    const QDeadlineTimer deadline(2000);
    while (!fired && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_TRUE(fired);
    release = true;
    other.join();
}

// A modal dialog opened from inside the wait turns a loop of its own: its
// timers run there (only the wait's own loop holds them back).
TEST(NestedWait, ALoopOpenedInsideTheWaitRunsItsTimers)
{
    QEventLoop waitLoop;
    bool byItsTimer = false;
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            QEventLoop modal;
            trv::Timer closes;
            closes.setSingleShot(true);
            closes.onTimeout = [&] {
                byItsTimer = true;
                modal.quit();
            };
            closes.start(5);
            QTimer::singleShot(2000, &modal, &QEventLoop::quit);
            modal.exec();
            waitLoop.quit();
        },
        Qt::QueuedConnection);
    {
        trv::NestedWait waiting;
        waitLoop.exec();
    }
    EXPECT_TRUE(byItsTimer);
}
