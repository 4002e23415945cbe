// Waiting for work elsewhere on the window thread: its timers keep running
// while it waits, and the wait ends when the work has.
#include "platform/core/NestedWait.h"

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
