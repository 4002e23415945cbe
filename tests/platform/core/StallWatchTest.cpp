// The window-thread watch: a handler that keeps the loop from turning for
// longer than the threshold is one stall of about its length, under the
// label of its phase; short ones are none.
#include "platform/core/StallWatch.h"
#include "support/TestSupport.h"

#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

// The threshold is well above what a busy machine's scheduler may add to a
// short handler, and only the stalls noted under the test's own labels count.
TEST(StallWatch, NotesWhatKeepsTheLoopFromTurningLongerThanItsThreshold)
{
    trv::StallWatch watch(150);
    trv::test::settle(60);
    // Short work: no stall.
    watch.setLabel(QStringLiteral("short"));
    for (int i = 0; i < 5; ++i) {
        QTimer::singleShot(0, [] { QThread::msleep(12); });
        trv::test::settle(20);
    }
    watch.setLabel(QStringLiteral("slow"));
    QTimer::singleShot(0, [] { QThread::msleep(400); });
    trv::test::settle(600);
    watch.setLabel(QStringLiteral("after"));
    trv::test::settle(50);
    watch.stop();

    std::vector<trv::StallWatch::Stall> slow;
    for (const auto &s : watch.stalls()) {
        EXPECT_NE(s.during, QStringLiteral("short")) << s.lengthMs << " ms";
        if (s.during == QStringLiteral("slow"))
            slow.push_back(s);
    }
    ASSERT_EQ(slow.size(), 1u);
    EXPECT_GE(slow[0].lengthMs, 390);
    EXPECT_LT(slow[0].lengthMs, 1000);
    EXPECT_GE(watch.longestMs(), 390);
}
