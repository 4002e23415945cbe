#pragma once
// The memory of a push-button input module (PQN, PB6X6L, OPT4) and the rows
// of table PQN that describe it, one table for the editor and its tests.
//
//   line      content                                   rows of table PQN
//   2         press timer, pulse count (MODINFO1, 2)    SWITCH 9, REGISTER 9
//   3 .. 66   connection n (1..8), action r (1..4):     SWITCH n, REGISTER r,
//             target line 3 + 8(n-1) + 2(r-1),          at the target line
//             flank line right after it
//   67        block address                             SWITCH 10, REGISTER 10
//   69 .. 84  second set of connections 7 and 8         SWITCH 7, 8, REGISTER 5..8
//   85 .. 95  not used by the editor                    one row a line
//   96 .. 127 multi-push slot k (1..8 presses):         one row a line, no flank
//             lines 96 + 4(k-1) .. 99 + 4(k-1)          line
//
// The editor shows connections 1 to 6 (FilterNr 1..6), the block address on
// the details page (FilterNr 10) and the slots on the multi-push page
// (FilterNr 11..18).
namespace pqn {

constexpr int TimerLine = 2;
constexpr int BlockLine = 67;
constexpr int BlockSwitch = 10;
constexpr int Connections = 8;        // in the memory
constexpr int ShownConnections = 6;   // on tiles
constexpr int ActionsPerSection = 4;
constexpr int DetailsSection = 10;    // FilterNr of the details page
constexpr int FirstSlotSection = 11;  // FilterNr of slot 1 ("1 x")
constexpr int Slots = 8;

// The target line of action r (1..4) of connection n (1..8).
constexpr int ActionLine(int n, int r) { return 3 + 8 * (n - 1) + 2 * (r - 1); }
// Its flank line.
constexpr int FlankLine(int n, int r) { return ActionLine(n, r) + 1; }
// The lines of connection n's section (its four actions with their flanks).
constexpr int ConnectionFirst(int n) { return ActionLine(n, 1); }
constexpr int ConnectionLast(int n) { return FlankLine(n, 4); }
// The lines of multi-push slot k (1..8).
constexpr int SlotFirst(int k) { return 96 + 4 * (k - 1); }
constexpr int SlotLast(int k) { return SlotFirst(k) + 3; }

// The lines of a section: connection 1..8, slot 11..18; false for another.
constexpr bool SectionLines(int filterNr, int &first, int &last)
{
    if (filterNr >= 1 && filterNr <= Connections) {
        first = ConnectionFirst(filterNr);
        last = ConnectionLast(filterNr);
        return true;
    }
    if (filterNr >= FirstSlotSection && filterNr < FirstSlotSection + Slots) {
        first = SlotFirst(filterNr - FirstSlotSection + 1);
        last = SlotLast(filterNr - FirstSlotSection + 1);
        return true;
    }
    return false;
}

// The section a where-used hit at line actionNr opens: the connection tile
// 1..6, the details page (10) or a slot (11..18); 0 for a line no page
// shows (line 2, connections 7 and 8, 68..95).
constexpr int SectionOfLine(int actionNr)
{
    for (int n = 1; n <= ShownConnections; ++n)
        if (actionNr >= ConnectionFirst(n) && actionNr <= ConnectionLast(n))
            return n;
    if (actionNr == BlockLine)
        return DetailsSection;
    for (int k = 1; k <= Slots; ++k)
        if (actionNr >= SlotFirst(k) && actionNr <= SlotLast(k))
            return FirstSlotSection + k - 1;
    return 0;
}

} // namespace pqn
