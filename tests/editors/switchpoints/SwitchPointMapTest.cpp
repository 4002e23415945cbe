// The switch points' place in the module memory, the search jump, the
// one-line rows and the light sensor's interval scale.
#include "editors/switchpoints/SwitchPointMap.h"

#include <gtest/gtest.h>

using namespace switchpoint;

TEST(SwitchPointMap, EachPointOwnsItsLevelRowAndTheEightLinesAfterIt)
{
    // Written out rather than computed, so the map is checked against fixed rows. They lie 11
    // apart: the level row, eight lines and two rows of no point. Point 3 has its level row at 26,
    // its lines at 27 to 34, and 35 and 36 free.
    const int levelRows[] = {4, 15, 26, 37, 48, 59, 70, 81};
    for (int n = 1; n <= kPoints; ++n) {
        SCOPED_TRACE(n);
        const int b = levelRows[n - 1];
        EXPECT_EQ(LevelRow(n), b);
        EXPECT_EQ(PointOf(b), n);
        EXPECT_EQ(LineOf(b), 0);
        for (int line = 1; line <= kLines; ++line) {
            EXPECT_EQ(PointOf(b + line), n);
            EXPECT_EQ(LineOf(b + line), line);
        }
        // The two rows after a point belong to none.
        EXPECT_EQ(PointOf(b + 9), 0);
        EXPECT_EQ(PointOf(b + 10), 0);
    }
    // Rows below the first level row (4) and past point 8's last line (81 + 8 = 89).
    for (int nr : {0, 2, 3, 90, 127})
        EXPECT_EQ(PointOf(nr), 0) << nr;
}

TEST(SwitchPointMap, ASearchHitOnALineOpensItsPointAndOtherRowsKeepTheShownOne)
{
    struct Case {
        int hit, shown, point;
    };
    const Case cases[] = {
        {60, 1, 6}, {5, 3, 1}, {12, 3, 1}, {16, 1, 2}, {34, 1, 3}, {82, 1, 8}, {89, 2, 8},
        {4, 3, 3},  {15, 5, 5}, {81, 2, 2}, // level rows
        {13, 4, 4}, {14, 4, 4}, {90, 7, 7}, {2, 6, 6}, {127, 6, 6},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PointOfHit(c.hit, c.shown), c.point) << c.hit;
}

TEST(SwitchPointMap, OnlyTheLastLineOfEachHalfIsAOneLineRow)
{
    const std::vector<int> oneLine = {8, 12, 19, 23, 30, 34, 41, 45, 52, 56, 63, 67, 74, 78, 85, 89};
    std::vector<int> found;
    for (int nr = 0; nr <= 127; ++nr)
        if (LastOfHalf(nr))
            found.push_back(nr);
    EXPECT_EQ(found, oneLine);
}

TEST(SwitchPointMap, TheLightIntervalRisesFromTenSecondsToElevenMinutes)
{
    struct Case {
        int value;
        const char *text;
    };
    // Exactly a minute still reads in seconds; the min:sec form starts at value 21.
    const Case cases[] = {{1, "10 sec."}, {6, "23 sec."}, {7, "26 sec."}, {20, "60 sec."}, {21, "1:02 min."},
                          {128, "5:43 min."}, {255, "11:15 min."}};
    for (const Case &c : cases)
        EXPECT_EQ(LightIntervalText(c.value), QString::fromLatin1(c.text)) << c.value;
    // Rising: every step as long as the one before it or longer.
    auto seconds = [](int v) {
        // Reads the text back into seconds: "5:43 min." gives 5 * 60 + 43 = 343.
        const QString t = LightIntervalText(v);
        if (t.endsWith(QStringLiteral(" sec.")))
            return t.section(QLatin1Char(' '), 0, 0).toInt();
        const QString mmss = t.section(QLatin1Char(' '), 0, 0);
        return mmss.section(QLatin1Char(':'), 0, 0).toInt() * 60 + mmss.section(QLatin1Char(':'), 1, 1).toInt();
    };
    // Strictly greater, so no two neighbouring values may show the same text.
    for (int v = 2; v <= 255; ++v)
        EXPECT_GT(seconds(v), seconds(v - 1)) << v;
}
