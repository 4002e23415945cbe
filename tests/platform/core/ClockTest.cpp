#include "platform/core/Clock.h"
#include "platform/core/DateText.h"

#include <gtest/gtest.h>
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
