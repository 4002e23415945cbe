// The window-thread watch: a handler that keeps the loop from turning for
// longer than the threshold is one stall of about its length, under the
// label of its phase; short ones are none.
#include "platform/core/StallWatch.h"
#include "support/TestSupport.h"

#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

TEST(StallWatch, NotesWhatKeepsTheLoopFromTurningLongerThanItsThreshold)
{
    trv::StallWatch watch(50);
    trv::test::settle(60);
    // Short work: no stall.
    for (int i = 0; i < 5; ++i) {
        QTimer::singleShot(0, [] { QThread::msleep(12); });
        trv::test::settle(20);
    }
    watch.setLabel(QStringLiteral("slow"));
    QTimer::singleShot(0, [] { QThread::msleep(160); });
    trv::test::settle(250);
    watch.setLabel(QStringLiteral("after"));
    trv::test::settle(50);
    watch.stop();

    const auto stalls = watch.stalls();
    ASSERT_EQ(stalls.size(), 1u);
    EXPECT_EQ(stalls[0].during, QStringLiteral("slow"));
    EXPECT_GE(stalls[0].lengthMs, 150);
    EXPECT_LT(stalls[0].lengthMs, 400);
    EXPECT_GE(watch.longestMs(), 150);
}
