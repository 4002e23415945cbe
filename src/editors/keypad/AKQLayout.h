#pragma once
// The code keyboard's rows (table AKQ, member types 6 AKQ, 61 AKJ and 10
// XKP) as its editor reads and writes them. Rows 3 to 127 are the module's
// lines of the same number (bank 0); a display-text row is 200 + p, p the
// text's first position in the module's memory bank 1.
//
//   row(s)      line / bank 1    meaning
//   (none)      line 2           self-erase timer, 1..255 steps of 10 s
//                                (the member's MODINFO1)
//   3-6         3-6              actions of output 1 ("Uitgang1")
//   7-10        7-10             output 2
//   11-14       11-14            output 3
//   15-18       15-18            output 4
//   19-22       19-22            the bell button ("Belknop (*)")
//   23-112      23-112           user codes: code k at row
//                                c = 23 + stride (k - 1); row c the code
//                                ("DATAW", the digits as typed), row c + 1
//                                the name ("DATAW", DATANAME the name,
//                                DATAAD the settings byte); firmware 41 and
//                                below: stride 3, 30 codes (row c + 2
//                                unused); 42 and above: stride 2, 45 codes
//   113-116     113-116          XKP: the door contact is activated
//   117-120     117-120          XKP: the door-lock timer runs out
//   123         123              master code ("DATAW", DATANAME the whole
//                                code; the module gets its first four)
//   216, 220    bank 1, 16 / 20  welcome screen, line 1 / line 2
//   224, 228    bank 1, 24 / 28  output 1 texts
//   232, 236    bank 1, 32 / 36  output 2 texts
//   240, 244    bank 1, 40 / 44  output 3 texts
//   248, 252    bank 1, 48 / 52  output 4 texts
//   264, 268    bank 1, 64 / 68  bell texts
//
// A text row holds at most 8 characters; line 2 of a screen is 4 rows on.
#include <QString>

namespace akq {

constexpr int TimerLine = 2;
constexpr int FirstCodeRow = 23;
constexpr int MasterCodeRow = 123;
constexpr int DoorContactRow = 113, DoorTimerRow = 117; // four rows each
constexpr int TextBank = 1;
constexpr int TextLength = 8;

// The firmware number of a member: the last two characters of its VERSION,
// 41 when they are not a number.
int Firmware(const QString &version);
// Rows per code (3 up to firmware 41, else 2) and the number of codes (30 or 45).
int CodeStride(int firmware);
int CodeCount(int firmware);
// The code row and the name row of code k (from 1).
int CodeRow(int firmware, int k);
int NameRow(int firmware, int k);

// Settings byte of a code (DATAAD of its name row): bit i is box i + 1.
struct TCodeSetting {
    const char *box;
    const char *caption;
    int value;
};
constexpr int CodeSettingCount = 7;
extern const TCodeSetting CodeSettings[CodeSettingCount];
constexpr int SelfErases = 16;

// The screens of the outputs tab, in radio-button order.
enum class TScreen { Output1, Output2, Output3, Output4, Bell, Welcome };
constexpr int ScreenCount = 6;
struct TScreenRow {
    TScreen screen;
    const char *radio;      // component name
    const char *caption;
    int firstAction;        // its four action rows from here; 0: none
    int textRow;            // the row of its first text line
    const char *default1;   // shown while its text rows are empty
    const char *default2;
};
const TScreenRow &Screen(TScreen s);
// The screen whose action rows hold row (3..22); none: -1.
int ScreenOfActionRow(int row);

// The timer's text while it is set: value x 10 "sec." up to 6, above
// that "m:ss min.".
QString TimerText(int value);
// The answer to "is the self-erase timer running?" with the timer set to
// value: empty when it is not running, else what the editor shows.
QString RunningTimerText(int value, int answer);

} // namespace akq
