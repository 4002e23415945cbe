#pragma once
// The memory of a legacy push-button board (member type 222, "in_"), one
// table for the editor and its tests.
//
//   switch s (1..8), register r (1..5): the row of table InOld with
//   ACTIONNR 2 + 10(s-1) + 2(r-1); that number is the action's target
//   line, and from firmware 20 on the line after it is its flank line.
//   Switch 1 covers lines 2..11, switch 8 lines 72..81.
//
// Firmware below 20 is programmed with three words per action instead of
// lines: (address, 0xF0 + switch - 1), the target word, then (128 + the
// flank code, 16 group + register - 1).
//
// The flank choices, the FLANK each stores and its code in either protocol
// (any other FLANK codes 0 in both):
//
//   item  text                    FLANK  old  line
//   0     Loslaten                0      1    1
//   1     Indrukken               1      2    2
//   2     Indrukken en loslaten   2      0    0
//   3     Kort drukken            3      0    4
//   4     Lang drukken            4      0    12
//   5     Uitgang                 9      64   64
//   6     Invers volgen           10     71   71
namespace inold {

constexpr int Switches = 8;
constexpr int Registers = 5;
constexpr int FirstLineVersion = 20; // from this firmware on: line by line

// The target line of switch s, register r.
constexpr int ActionLine(int s, int r) { return 2 + 10 * (s - 1) + 2 * (r - 1); }

// The switch whose lines hold actionNr (a where-used hit); 0 outside 2..81.
constexpr int SwitchOfLine(int actionNr)
{
    return actionNr >= ActionLine(1, 1) && actionNr <= ActionLine(Switches, Registers) + 1 ? (actionNr - 2) / 10 + 1 : 0;
}

struct TFlankChoice {
    const char *text;
    int flank;
    int oldCode;
    int lineCode;
};
inline constexpr TFlankChoice FlankChoices[] = {
    {"Loslaten", 0, 1, 1},
    {"Indrukken", 1, 2, 2},
    {"Indrukken en loslaten", 2, 0, 0},
    {"Kort drukken", 3, 0, 4},
    {"Lang drukken", 4, 0, 12},
    {"Uitgang", 9, 64, 64},
    {"Invers volgen", 10, 71, 71},
};
constexpr int FlankChoiceCount = int(sizeof FlankChoices / sizeof FlankChoices[0]);

// The code of a FLANK in the old (three-word) or the line protocol.
constexpr int FlankCode(int flank, bool lineProtocol)
{
    for (const TFlankChoice &c : FlankChoices)
        if (c.flank == flank)
            return lineProtocol ? c.lineCode : c.oldCode;
    return 0;
}

// The short and long press codes carry the board's press timing.
constexpr bool IsTimedCode(int code) { return code == 4 || code == 12; }

} // namespace inold
