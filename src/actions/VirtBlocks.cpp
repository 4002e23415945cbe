/*
 * Computes the line layout of virtual control blocks and the values and texts that go with it.
 * BlockRanges is the base: rows, controlled count, trigger line and the way back from a line to
 * its input are all derived from it, so a layout change belongs there. The remaining functions
 * translate flank numbers and timer values independently of the layout.
 */
#include "actions/VirtBlocks.h"

namespace virt {

namespace {
constexpr int FirstExtendedVersion = 24;
// A PQN-type block of four rows starts here: 19 for input 3, then 8 lines on.
int pqnBase(int input) { return 19 + 8 * (input - 3); }
// The extension of inputs 7 and 8 on version 24 and later.
int extensionBase(int input) { return 69 + 8 * (input - 7); }
// A legacy block of five rows: 22 for input 3, then 10 lines on.
int legacyBase(int input) { return 22 + 10 * (input - 3); }
bool validInput(int input) { return input >= 3 && input <= 8; }
} // namespace

THost HostOf(int memberType)
{
    switch (memberType) {
    case 3:
    case 21:
    case 24: return THost::PQN;
    case 222: return THost::Legacy;
    default: return THost::None;
    }
}

bool Extended(int versionNr) { return versionNr >= FirstExtendedVersion; }

QList<QPair<int, int>> BlockRanges(THost h, int versionNr, int input, bool timer)
{
    if (!validInput(input))
        return {};
    switch (h) {
    // The timer case comes first, so for input 8 it wins over the extended block whatever the
    // version. Without it, input 8 on version 24 gives 59-66 and 77-84.
    case THost::PQN:
        if (timer && input == 8)
            return {{59, 59}};
        if (input >= 7 && Extended(versionNr))
            return {{pqnBase(input), pqnBase(input) + 7}, {extensionBase(input), extensionBase(input) + 7}};
        return {{pqnBase(input), pqnBase(input) + 7}};
    case THost::Legacy: return {{legacyBase(input), legacyBase(input) + 9}};
    case THost::None: break;
    }
    return {};
}

QList<int> BlockRows(THost h, int versionNr, int input, bool timer)
{
    QList<int> rows;
    // Steps by two to skip the flank lines: the range 19-26 gives rows 19, 21, 23 and 25.
    for (const auto &r : BlockRanges(h, versionNr, input, timer))
        for (int nr = r.first; nr <= r.second; nr += 2)
            rows << nr;
    return rows;
}

int ControlledRows(THost h, int versionNr, int input, bool timer)
{
    const int rows = int(BlockRows(h, versionNr, input, timer).size());
    return rows > 0 ? rows - 1 : 0;
}

int TriggerLine(THost h, int input)
{
    // Version 0 is enough here, as an extension only adds a range after the first one. Input 7 on
    // a PQN host gives 51 either way.
    const QList<int> rows = BlockRows(h, 0, input);
    return rows.isEmpty() ? 0 : rows.first();
}

int InputOfLine(THost h, int actionNr)
{
    // Searches with the extended layout so that extension lines are found too. A flank line also
    // leads to its input: 70 lies in 69-76 and gives 7.
    for (int input = 3; input <= 8; ++input)
        for (const auto &r : BlockRanges(h, FirstExtendedVersion, input))
            if (actionNr >= r.first && actionNr <= r.second)
                return input;
    return 0;
}

int FlankItem(int flank)
{
    switch (flank) {
    case 0:
    case 1:
    case 2: return flank;
    case 7: return 1;
    case 8: return 0;
    default: return -1;
    }
}

int TriggerItem(int flank) { return flank == 9 ? 0 : flank == 10 ? 1 : -1; }

int FlankByte(int flank, bool on)
{
    if (!on)
        return 0;
    if (flank == 9)
        return 192;
    if (flank == 10)
        return 196;
    // A row that is on with flank 0 gives 129, so it stays distinct from the 0 of a row that is
    // off; an unknown flank also gives 0.
    return flank >= 0 && flank <= 8 ? 129 + flank : 0;
}

int LegacyFlankByte(int flank)
{
    // At most one of the two parts is nonzero: flank 0 gives 129, flank 9 gives 192 and flank 10
    // gives 199. Other flanks, 2 included, leave 128.
    const int f = flank == 0 ? 1 : flank == 1 ? 2 : 0;
    const int s = flank == 9 ? 64 : flank == 10 ? 71 : 0;
    return 128 + f + s;
}

bool LegacyThreeWords(int versionNr) { return versionNr < 20; }

QString TimerText(int value, bool minutes)
{
    // Exactly 60 still reads as "60 min."; from 61 on the value is split, with the remainder
    // padded to two digits, so 61 minutes become "1:01 uur".
    if (value < 61)
        return QString::number(value) + (minutes ? QStringLiteral(" min.") : QStringLiteral(" sec."));
    return QString::asprintf(minutes ? "%d:%.2d uur" : "%d:%.2d min.", value / 60, value % 60);
}

QString TimerLow(bool minutes) { return minutes ? QStringLiteral("1 min.") : QStringLiteral("1 sec."); }

// The highest value, 255, is 4 x 60 + 15.
QString TimerHigh(bool minutes) { return minutes ? QStringLiteral("4:15 uur") : QStringLiteral("4:15 min."); }

} // namespace virt
