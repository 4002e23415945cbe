// The clock's pure tables: the days texts of the switch list, the BCD
// coding of the clock words, the switch a module line belongs to (the
// search jump) and the day lists of the months.
#include "editors/rtc/RTCSwitches.h"

#include <gtest/gtest.h>

using namespace rtc;

// Checks pure functions of the rtc namespace by tables of input and expected output, so no module,
// database or editor is needed. VariantOf turns a version text into the TVariant that DaysText and
// SwitchOfLine take as their first argument; one day number or line therefore gives different
// results per variant. The other functions depend on their arguments alone.
TEST(RTCSwitches, DaysTexts)
{
    const TVariant masks = VariantOf(QStringLiteral("RTC_83"));
    const TVariant codes = VariantOf(QStringLiteral("RTC_81"));
    struct Case {
        const TVariant &v;
        int dow;
        const char *text;
    };
    // In the mask variant bit 0 is Monday and bit 6 Sunday: 65 = 1 + 64 gives "ma,zo", and 96 = 32
    // + 64 gives "Weekend". The code variant takes the number as a list position, and 11 and -1
    // fall outside it and give an empty text.
    const Case cases[] = {
        {masks, 96, "Weekend"},        {masks, 127, "Alle dagen"},   {masks, 0, "Nooit"},
        {masks, 65, "ma,zo"},          {masks, 5, "ma,wo"},          {masks, 64, "Elke zondag"},
        {masks, 1, "Elke maandag"},    {masks, 62, "di,wo,do,vr,za"}, {masks, 256 + 96, "Weekend"}, // the low byte counts
        {codes, 0, "Alle dagen"},      {codes, 3, "Woensdag"},       {codes, 10, "Za - zo"},
        {codes, 11, ""},               {codes, -1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dow);
        EXPECT_EQ(DaysText(c.v, c.dow), QString::fromUtf8(c.text));
    }
}

TEST(RTCSwitches, VariantsByVersion)
{
    struct Case {
        const char *version;
        int switches;
        bool dayCodes, pulse, condition;
    };
    // "RTC_9" stands for a version with no entry of its own: it gets the 20-switch variant with a
    // condition line.
    const Case cases[] = {{"RTC_81", 24, true, true, false},
                          {"RTC_82", 24, true, true, false},
                          {"RTC_83", 20, false, false, true},
                          {"RTC_84", 20, false, false, true},
                          {"RTC_9", 20, false, false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        const TVariant v = VariantOf(QString::fromLatin1(c.version));
        EXPECT_EQ(v.switches, c.switches);
        EXPECT_EQ(v.dayCodes, c.dayCodes);
        EXPECT_EQ(v.pulseOption, c.pulse);
        EXPECT_EQ(v.conditionLine, c.condition);
    }
}

TEST(RTCSwitches, ToBcd)
{
    const std::pair<int, int> cases[] = {{7, 7}, {10, 0x10}, {59, 0x59}, {0, 0}, {23, 0x23}, {31, 0x31}, {12, 0x12}};
    for (const auto &[in, out] : cases)
        EXPECT_EQ(ToBcd(in), out) << in;
}

TEST(RTCSwitches, TheSwitchOfAModuleLine)
{
    const TVariant v24 = VariantOf(QStringLiteral("RTC_81"));
    const TVariant v20 = VariantOf(QStringLiteral("RTC_83"));
    struct Case {
        const TVariant &v;
        int line, sw;
    };
    const Case cases[] = {
        {v24, 6, 1},   {v24, 10, 1},  {v24, 11, 2},  {v24, 121, 24}, {v24, 125, 24}, {v24, 5, 0}, {v24, 126, 0},
        {v20, 6, 1},   {v20, 105, 20}, {v20, 106, 1}, {v20, 108, 3},  {v20, 125, 20}, {v20, 2, 0}, {v20, 126, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SwitchOfLine(c.v, c.line), c.sw) << c.line;
}

TEST(RTCSwitches, TheLinesOfASwitch)
{
    const TSwitchLines first = SwitchLines(1), third = SwitchLines(3), last = SwitchLines(24);
    EXPECT_EQ((std::vector<int>{first.first, first.second, first.time, first.days, first.month, first.condition}),
              (std::vector<int>{6, 7, 8, 9, 10, 106}));
    EXPECT_EQ((std::vector<int>{third.first, third.second, third.time, third.days, third.month, third.condition}),
              (std::vector<int>{16, 17, 18, 19, 20, 108}));
    EXPECT_EQ(last.month, 125);
}

TEST(RTCSwitches, DayListsOfTheMonths)
{
    struct Case {
        int month, year, days;
    };
    // February needs the year, as 2028 is a leap year. Month 0 gets all 31 days.
    const Case cases[] = {{2, 2028, 29}, {2, 2027, 28}, {4, 2027, 30}, {12, 2027, 31}, {0, 2027, 31}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.month);
        const QStringList items = DayItems(c.month, c.year);
        // The extra item is "Elke dag" at index 0, which makes an item's index equal its day
        // number.
        ASSERT_EQ(items.size(), c.days + 1);
        EXPECT_EQ(items.first(), QStringLiteral("Elke dag"));
        EXPECT_EQ(items.at(1), QStringLiteral("1"));
        EXPECT_EQ(items.last(), QString::number(c.days));
    }
    EXPECT_EQ(MonthItems().at(2), QStringLiteral("februari"));
    EXPECT_EQ(DayCodeItems().last(), QStringLiteral("Za / Zo"));
}
