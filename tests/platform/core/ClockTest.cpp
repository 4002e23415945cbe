#include "platform/core/Clock.h"
#include "platform/core/DateText.h"
#include "platform/core/NestedWait.h"

#include <QCoreApplication>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

class ClockTest : public ::testing::Test {
protected:
    std::shared_ptr<trv::ManualClock> clock = std::make_shared<trv::ManualClock>();
    void SetUp() override { trv::setClock(clock); }
    void TearDown() override { trv::setClock(nullptr); }
};

TEST_F(ClockTest, TimersFireInTimeOrderOnVirtualTime)
{
    std::vector<QString> fired;
    trv::Timer versionTimeout, spacing;
    versionTimeout.setSingleShot(true);
    versionTimeout.onTimeout = [&] { fired.push_back("2000@" + QString::number(clock->elapsedMs())); };
    spacing.onTimeout = [&] { fired.push_back("900@" + QString::number(clock->elapsedMs())); };
    versionTimeout.start(2000);
    spacing.start(900);
    clock->advance(1999);
    EXPECT_EQ(fired, (std::vector<QString>{"900@900", "900@1800"}));
    clock->advance(1);
    EXPECT_EQ(fired.back(), "2000@2000");
    EXPECT_FALSE(versionTimeout.isActive());
    EXPECT_TRUE(spacing.isActive());
    spacing.stop();
    clock->advance(5000);
    EXPECT_EQ(fired.size(), 3u);
}

TEST_F(ClockTest, RestartingReplacesThePendingTimeoutAndDeletionDisarms)
{
    int n = 0;
    auto *t = new trv::Timer;
    t->setSingleShot(true);
    t->onTimeout = [&] { ++n; };
    t->start(1000);
    clock->advance(800);
    t->start(1000);
    clock->advance(800);
    EXPECT_EQ(n, 0);
    clock->advance(200);
    EXPECT_EQ(n, 1);
    t->start(10);
    delete t;
    clock->advance(100);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(clock->pendingTimers(), 0);
}

TEST_F(ClockTest, NowFollowsVirtualTimeAndSingleShotRunsOnce)
{
    const QDateTime start = clock->now();
    int n = 0;
    QObject ctx;
    trv::singleShot(500, &ctx, [&] { ++n; });
    clock->advance(3000);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(start.msecsTo(clock->now()), 3000);
}

TEST_F(ClockTest, CachedDateTextsEqualDirectFormattingAcrossSecondsAndMidnight)
{
    // The bus monitor's per-word time and date come from caches keyed on
    // the second and the day; walked in steps that cross seconds, minutes,
    // midnight, a month and a year end, both in order and back and forth.
    trv::DateText time(QStringLiteral("hh:mm:ss"), trv::DateText::Resolution::Second);
    trv::DateText date(QStringLiteral("yyyy/MM/dd"), trv::DateText::Resolution::Day);
    trv::DateText day(QStringLiteral("yyyy-MM-dd"), trv::DateText::Resolution::Day);
    clock->setNow(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58, 700)));
    std::vector<qint64> steps(40, 150);
    steps.insert(steps.end(), {999, 1, 1000, -1, -700, 86'400'000, -86'400'000, 1, 0, 3'600'000});
    for (qint64 step : steps) {
        if (step >= 0)
            clock->advance(step);
        else
            clock->setNow(clock->now().addMSecs(step));
        const QDateTime t = trv::clock().now();
        ASSERT_EQ(time.of(t), t.toString(QStringLiteral("hh:mm:ss"))) << t.toString(Qt::ISODateWithMs).toStdString();
        ASSERT_EQ(date.of(t), t.toString(QStringLiteral("yyyy/MM/dd")));
        ASSERT_EQ(day.of(t), t.toString(QStringLiteral("yyyy-MM-dd")));
    }
    EXPECT_EQ(trv::clock().now(), QDateTime(QDate(2027, 1, 1), QTime(1, 0, 6)));
}

// The window thread waits in a nested loop (an editor's lines read on a
// worker) while its timers fall due: each time-out runs once the wait is
// over, at most once per timer, and not at all when the timer was stopped
// or started again meanwhile (the new start runs at its own time).
TEST_F(ClockTest, ATimeoutThatFallsDueInANestedWaitRunsWhenTheWaitIsOver)
{
    struct Case {
        const char *name;
        bool singleShot;
        int interval;
        qint64 inTheWait;                          // virtual time passed while waiting
        std::function<void(trv::Timer &)> meanwhile; // also while waiting
        int afterTheWait;                          // time-outs run right after it
        int atTheEnd;                              // after 10 s more
    };
    const std::vector<Case> cases = {
        {"single shot", true, 900, 1000, {}, 1, 1},
        {"repeating, due three times", false, 300, 1000, {}, 1, 1 + 33},
        {"not due yet", true, 900, 500, {}, 0, 1},
        {"stopped meanwhile", true, 900, 1000, [](trv::Timer &t) { t.stop(); }, 0, 0},
        {"started again meanwhile", true, 900, 1000, [](trv::Timer &t) { t.start(2000); }, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        trv::Timer t;
        t.setSingleShot(c.singleShot);
        t.setInterval(c.interval);
        int n = 0;
        std::optional<bool> inAWait;
        t.onTimeout = [&] {
            ++n;
            inAWait = trv::NestedWait::Active();
        };
        t.start();
        {
            trv::NestedWait waiting;
            clock->advance(c.inTheWait);
            if (c.meanwhile)
                c.meanwhile(t);
            clock->advance(0);
            EXPECT_EQ(n, 0) << "ran inside the wait";
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(n, c.afterTheWait);
        clock->advance(10000 - c.inTheWait % c.interval);
        EXPECT_EQ(n, c.atTheEnd);
        if (inAWait) {
            EXPECT_FALSE(*inAWait);
        }
        t.stop();
    }
}
