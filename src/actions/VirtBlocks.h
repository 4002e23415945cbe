#pragma once
// The blocks of an input module that virtual control uses, as data: which
// action lines make up the block of input n (3 to 8) on each kind of host,
// how a found line leads back to its input, and the words that program a
// block's row. The editor (frVirtSturing.h) and its tests share them.
//
// Each row of a block occupies two module lines: the action at ACTIONNR and
// its flank at ACTIONNR + 1. Row 1 is the trigger (the member the module
// follows, flank 9 "Volgen" or 10 "Invers volgen"); the other rows are the
// controlled rows (flank 0, 1 or 2).
//
//   host                             input   rows (ACTIONNR)              controlled
//   PQN, PB6X6L, OPT4                3 - 6   19-25, 27-33, 35-41, 43-49   3
//   the same, version below 24       7, 8    51-57, 59-65                 3
//   the same, version 24 or later    7, 8    51-57 + 69-75, 59-65 + 77-83 7
//   legacy input ("in_")             3 - 8   22-30, 32-40, ..., 72-80     4
//   software timer (PARAM1 set)      8       59                           0
//
// Pure functions; any thread.
#include <QList>
#include <QPair>
#include <QString>

namespace virt {

enum class THost { None, PQN, Legacy };

// PQN, PB6X6L and OPT4 (member types 3, 21, 24) are PQN-type hosts; a
// legacy input module (type 222) is Legacy.
THost HostOf(int memberType);

// The closed line ranges the block's filter takes (each row's flank line
// included), in line order; empty outside 3 to 8 or for THost::None.
QList<QPair<int, int>> BlockRanges(THost h, int versionNr, int input, bool timer = false);
// The rows' ACTIONNRs in line order.
QList<int> BlockRows(THost h, int versionNr, int input, bool timer = false);
// Controlled rows the block holds (rows - 1).
int ControlledRows(THost h, int versionNr, int input, bool timer = false);
// The trigger's line (the block's first row); 0 outside 3 to 8.
int TriggerLine(THost h, int input);
// Whether a PQN-type host of this version has the extended blocks 7 and 8.
bool Extended(int versionNr);

// The input whose block holds a module line (a where-used result); 0 when
// no block holds it.
int InputOfLine(THost h, int actionNr);

// The item of a controlled row's flank choice: 0, 1, 2 as they are, 7
// shows item 1 and 8 item 0; -1 for anything else.
int FlankItem(int flank);
// The item of the trigger's choice: 9 "Volgen" 0, 10 "Invers volgen" 1;
// -1 for any other flank (shown as a fault).
int TriggerItem(int flank);

// The flank word's low byte through the Program word: 129 + flank for 0
// to 8, 192 for 9, 196 for 10; 0 for a row that is off.
int FlankByte(int flank, bool on);
// The legacy three-word protocol's flank byte: 128 + f + s (f = 1 for
// flank 0, 2 for flank 1; s = 64 for flank 9, 71 for flank 10).
int LegacyFlankByte(int flank);
// Whether a legacy host of this version takes the three-word protocol.
bool LegacyThreeWords(int versionNr);

// The software timer's texts: a value of 1 to 255 in minutes or seconds
// ("45 min.", "3:20 uur", "1:15 min."), and its range labels.
QString TimerText(int value, bool minutes);
QString TimerLow(bool minutes);
QString TimerHigh(bool minutes);

} // namespace virt
