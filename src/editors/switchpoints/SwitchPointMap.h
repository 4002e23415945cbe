#pragma once
// Where the eight switch points of a light sensor (PHQ) or an analogue
// input (AN10V) stand in the module's memory and in its action table, and
// the texts of its measuring interval.
//
//   switch point n (1..8)   level row b = 4 + 11 (n - 1)     (4, 15, 26, ... 81)
//   b                       the level word: ACTIONID "DATAW", DATAAD, DATAGR
//   b + 1 .. b + 4          lines 1..4 (rising: "Bij lichter" / "Bij lager dan")
//   b + 5 .. b + 8          lines 5..8 (falling: "Bij donkerder" / "Bij hoger of gelijk")
//   b + 9, b + 10           belong to no switch point
//   line 2                  the measuring interval (MODINFO17, 0)
//
// The last line of each half (b + 4, b + 8) takes only one-line functions.
#include <QString>

namespace switchpoint {

constexpr int kPoints = 8;
constexpr int kLines = 8;      // action lines per switch point
constexpr int kIntervalLine = 2;

// The level row b of switch point n (1..8).
int LevelRow(int point);
// The switch point whose rows (level row and lines) hold actionNr; 0 for
// none.
int PointOf(int actionNr);
// The switch point a where-used search hit opens: the point of a line;
// a level row or a row outside the points keeps shown.
int PointOfHit(int actionNr, int shown);
// The action line (1..8) actionNr is within its switch point; 0 for the
// level row and rows outside.
int LineOf(int actionNr);
// Whether the row is the last line of a half (one-line functions only).
bool LastOfHalf(int actionNr);

// The interval label of the light sensor: one rising scale from 10 s at 1
// to 11:15 min. at 255, t = round(10 + (v - 1) * 665 / 254) seconds;
// "t sec." below 61, "m:ss min." from there on.
QString LightIntervalText(int value);

} // namespace switchpoint
