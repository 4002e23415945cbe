/*
 * Converts between table rows and switch points by fixed-stride arithmetic and keeps no state;
 * LineOf, PointOfHit and LastOfHalf build on PointOf, so a row it rejects counts as no line.
 */
#include "editors/switchpoints/SwitchPointMap.h"

#include <cmath>

namespace switchpoint {

namespace {
constexpr int kFirstLevelRow = 4;
constexpr int kStride = 11; // nine rows of a switch point and two spare rows
} // namespace

int LevelRow(int point)
{
    return kFirstLevelRow + kStride * (point - 1);
}

int PointOf(int actionNr)
{
    // Integer division rounds towards zero, so without this test row 3 would count as switch point
    // 1.
    if (actionNr < kFirstLevelRow)
        return 0;
    const int point = (actionNr - kFirstLevelRow) / kStride + 1;
    if (point > kPoints || actionNr > LevelRow(point) + kLines)
        return 0;
    return point;
}

int LineOf(int actionNr)
{
    const int point = PointOf(actionNr);
    return point ? actionNr - LevelRow(point) : 0;
}

int PointOfHit(int actionNr, int shown)
{
    return LineOf(actionNr) > 0 ? PointOf(actionNr) : shown;
}

bool LastOfHalf(int actionNr)
{
    const int line = LineOf(actionNr);
    return line == 4 || line == 8;
}

QString LightIntervalText(int value)
{
    const int seconds = int(std::lround(10.0 + (value - 1) * 665.0 / 254.0));
    // Value 20 gives "60 sec.", value 21 gives "1:02 min.".
    if (seconds < 61)
        return QString::number(seconds) + QStringLiteral(" sec.");
    return QString::asprintf("%d:%.2d min.", seconds / 60, seconds % 60);
}

} // namespace switchpoint
