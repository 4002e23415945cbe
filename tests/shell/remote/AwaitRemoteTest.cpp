// A wait for a remote call that gives up on it (its deadline passed) leaves
// the call running on the peers' threads: the program's end counts it as
// left behind on purpose while it runs, and no longer once it finished.
#include "platform/core/Termination.h"
#include "shell/AwaitRemote.h"
#include "support/TestSupport.h"

#include <QThread>
#include <QWidget>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

TEST(AwaitRemote, AWaitGivenUpCountsItsCallAsLeftBehindUntilItEnds)
{
    const struct {
        const char *what;
        int withinMs;
        bool answersInTime;
    } cases[] = {
        {"answered within the deadline", 5000, true},
        {"the deadline passed first", 50, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        const int before = trv::tasksLeftBehind();
        auto release = std::make_shared<std::atomic<bool>>(c.answersInTime);
        auto finished = std::make_shared<std::atomic<bool>>(false);
        const auto out = awaitRemoteWithin<int>(&window, c.withinMs, [release, finished] {
            while (!release->load())
                QThread::msleep(5);
            finished->store(true);
            return 7;
        });
        EXPECT_EQ(out.has_value(), c.answersInTime);
        EXPECT_EQ(trv::tasksLeftBehind() - before, c.answersInTime ? 0 : 1);
        release->store(true);
        ASSERT_TRUE(trv::test::waitFor([&] { return finished->load(); }, 5000));
        // Counted off on the call's own thread, as it ends.
        EXPECT_TRUE(trv::test::waitFor([&] { return trv::tasksLeftBehind() == before; }, 5000));
        EXPECT_TRUE(window.isEnabled());
    }
}
