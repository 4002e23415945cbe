// The window-thread watch: a handler that keeps the loop from turning for
// longer than the threshold is one stall of about its length, under the
// label of its phase; short ones are none. A stall spent waiting costs the
// window thread no processor time; one spent working does.
#include "platform/core/StallWatch.h"
#include "support/TestSupport.h"

#include <QThread>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

// The threshold is well above what a busy machine's scheduler may add to a
// short handler, and only the stalls noted under the test's own labels count.
TEST(StallWatch, NotesWhatKeepsTheLoopFromTurningLongerThanItsThreshold)
{
    trv::StallWatch watch(150);
    // Whether a stall under label has been noted (once the loop turns again).
    const auto noted = [&](const char *label) {
        const auto all = watch.stalls();
        return std::any_of(all.begin(), all.end(), [&](const auto &s) { return s.during == QLatin1String(label); });
    };
    trv::test::quiet();
    // Short work: no stall.
    watch.setLabel(QStringLiteral("short"));
    for (int i = 0; i < 5; ++i) {
        QTimer::singleShot(0, [] { QThread::msleep(12); });
        trv::test::quiet();
    }
    watch.setLabel(QStringLiteral("slow"));
    QTimer::singleShot(0, [] { QThread::msleep(400); });
    trv::test::waitFor([&] { return noted("slow"); }, 5000);
    // Work: the thread computes until it has used 300 ms of processor time,
    // however long a busy machine makes that take.
    watch.setLabel(QStringLiteral("busy"));
    QTimer::singleShot(0, [] {
        const double start = trv::threadCpuMs();
        volatile unsigned spin = 0;
        while (trv::threadCpuMs() - start < 300)
            for (int i = 0; i < 10000; ++i)
                spin = spin + 1;
    });
    trv::test::waitFor([&] { return noted("busy"); }, 10000);
    watch.setLabel(QStringLiteral("after"));
    trv::test::quiet();
    watch.stop();

    std::vector<trv::StallWatch::Stall> slow, busy;
    for (const auto &s : watch.stalls()) {
        EXPECT_NE(s.during, QStringLiteral("short")) << s.lengthMs << " ms";
        if (s.during == QStringLiteral("slow"))
            slow.push_back(s);
        if (s.during == QStringLiteral("busy"))
            busy.push_back(s);
    }
    ASSERT_EQ(slow.size(), 1u);
    EXPECT_GE(slow[0].lengthMs, 390);
    EXPECT_LT(slow[0].lengthMs, 1000);
    EXPECT_LT(slow[0].cpuMs, 100);
    EXPECT_GE(watch.longestMs(), 390);
    ASSERT_EQ(busy.size(), 1u);
    EXPECT_GE(busy[0].lengthMs, 290);
    EXPECT_GE(busy[0].cpuMs, 290);
}
