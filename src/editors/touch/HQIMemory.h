#pragma once
// The touchscreen display's rows and module memory, as data.
//
// Rows of table HQI (ACTIONNR) of one member; start(n) = 6 + 9 (n - 1):
//   start, +2, +4, +6   action lines 1 to 4 of button n (module lines
//                       ACTIONNR, the target, and ACTIONNR + 1, the flank,
//                       which has no row of its own)
//   start + 8           LED line of button n
//   120 121 122         thermostat: sensor, heating member, spare line
//   123                 music: the player
//   124 125, 126 127    keypad outputs 1 and 2, first and second line
//   1001 .. 1008        text of button n (DATANAME), its glyph (DATAAD)
//   1009 .. 1031        display texts (table below)
//   1032 + 4 (k - 1)    user code k: its name; the row after it its code
//                       and outputs; the two rows after those unused
//   78 .. 119, 1092 .. 1600 exist but are not used.
//
// Module memory, banks of 256 byte addresses; every write is the member's
// program word, a data word and the position word (address, bank). Action
// lines are bank 0 at their ACTIONNR. A text field of N words holds 2N
// characters, the word at a + 2j characters 2j + 1 (low byte) and 2j + 2.
//
//   rows          bank  address (step)             words  what
//   1001..1008    1     33 + 16 (n - 1)            8      button texts
//   1009..1012    1     161, 169, 177, 185         4      comfort presets 1-4
//   1013          1     193                        4      manual-mode text
//   1014..1015    1     209, 225                   8      music sources 1-2
//   1016..1021    2     0, 16, .. 80               8      music sources 3-8
//   1022          2     96                         8      music idle text
//   1023..1024    2     112, 128                   8      keypad outputs 1-2
//   1025..1027    2     144, 160, 176              8      keypad texts
//   1028..1031    3     0, 8, 16, 24               4      comfort presets 5-8
//   1033..1089/4  2     192 + 4 (k - 1)            2      user code k: the code
//                                                         word, then its outputs
//   DATAAD of 1001..1008  bank 1, 241 243 245 247  1      glyphs of buttons
//                         (low byte the odd button, high byte the even one)
//   bank 15 lines 0..6    the panel's settings (member fields)
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace hqi {

constexpr int Buttons = 8;
constexpr int ActionLines = 4; // per button; line 5 is the LED line
constexpr int LedLineNr = 5;

// The first row of button n (1..8): 6, 15, .., 69.
constexpr int ButtonStart(int n) { return 6 + 9 * (n - 1); }
// Line k (1..5) of button n; line 5 is the LED line.
constexpr int ButtonLine(int n, int k) { return ButtonStart(n) + 2 * (k - 1); }
// The text row of button n.
constexpr int ButtonTextRow(int n) { return 1000 + n; }
// The bank-1 address of the word with the glyphs of button n and its pair.
constexpr int GlyphPairAddress(int n) { return 241 + 2 * ((n - 1) / 2); }
constexpr int GlyphBank = 1;

// Text rows: preset n (1..8), the manual-mode text, music text s (1..8
// the sources, 9 the idle text), keypad texts, user code k (1..15).
constexpr int PresetRow(int n) { return n <= 4 ? 1008 + n : 1023 + n; }
constexpr int ManualRow = 1013;
constexpr int MusicTextRow(int s) { return 1013 + s; }
constexpr int OutputNameRow(int output) { return 1022 + output; }
constexpr int KeypadInvalidRow = 1025, KeypadIdleRow = 1026, KeypadChoiceRow = 1027;
constexpr int CodeSlots = 15;
constexpr int CodeNameRow(int k) { return 1032 + 4 * (k - 1); }
constexpr int CodeRow(int k) { return CodeNameRow(k) + 1; }
constexpr int CodeBank = 2;
constexpr int CodeAddress(int k) { return 192 + 4 * (k - 1); }
// Bank 15: the clock (lines 0..3) and the settings (4..6).
constexpr int SettingsBank = 15;

constexpr int ThermoSensorRow = 120, ThermoHeatRow = 121, ThermoSpareRow = 122, MusicPlayerRow = 123,
              KeypadFirstRow = 124, KeypadLastRow = 127;

// Where a row lives in the module.
struct TMemoryField {
    int bank = 0;
    int address = 0;
    int words = 0;       // text: 2 characters a word
    bool code = false;   // a user code's row: the code word at address, its outputs at address + 2
};
// The field of a text row (1001..1031) or of a user code's second row
// (1033, 1037, .., 1089); none for every other row.
std::optional<TMemoryField> MemoryField(int row);

// The data words of a text in a field of `words` words: cut to 2·words
// characters, padded with code 0, two characters a word (the first in the
// low byte), each character its low eight bits.
std::vector<std::pair<int, int>> TextWords(const QString &text, int words);

// The five pages of the editor, in tab order.
enum class TPage { Settings, Buttons, Thermo, Music, Keypad };

// The panel's screens, each shown by a data-select request to the member
// (function, clear False, group 0).
enum class TScreen { Menu, Buttons1to4, Buttons5to8, Thermostat, Music, Keypad, Clock, Sleep, Wake };
int ScreenCommand(TScreen screen);

// Where a where-used search result (an ACTIONNR) shows.
struct TSearchHit {
    TPage page = TPage::Buttons;
    int button = 0; // buttons page: the button
    int line = 0;   // buttons page: the line (1..5); 0 leaves RetLine
};
// 6..77 a button and, on one of its lines, that line; 120, 121 the
// thermostat; 123 the music page; 124..127 the keypad; none for the rest.
std::optional<TSearchHit> SearchHit(int actionNr);

} // namespace hqi
