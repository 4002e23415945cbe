// The upload of a member into its module, against the fake bus over TCP:
// per member type, the programming steps that go out after the version
// check, and what the fake module's memory holds afterwards.
#include "bus/uSoftToMod.h"
#include "platform/dataset/DataSet.h"

#include "support/BusScreenHarness.h"

#include <QLabel>
#include <QPushButton>
#include <deque>
#include <functional>
#include <optional>

using namespace trv::test;

namespace {

// A programming step as the module takes it: (lsb, msb) at line, bank.
struct S {
    int line;
    int lsb;
    int msb;
    // Travels as the second byte of a step's closing word. Only the text steps use bank 1, so it
    // defaults to 0 and the other steps are written with three values.
    int bank = 0;
    bool operator==(const S &o) const { return line == o.line && lsb == o.lsb && msb == o.msb && bank == o.bank; }
};
using Steps = std::vector<S>;

// googletest finds this by argument lookup and uses it when a comparison fails, so a wrong step
// reads as (9,51)@3, with /1 behind it when it goes to bank 1.
void PrintTo(const S &s, std::ostream *os)
{
    *os << "(" << s.lsb << "," << s.msb << ")@" << s.line;
    if (s.bank)
        *os << "/" << s.bank;
}

// An 8-character text from position on: four steps.
Steps T(int position, const QString &text, int bank = 0)
{
    // Longer text is cut and shorter text is padded with spaces, so an empty text still yields
    // four steps that blank its lines.
    const QString t = text.left(8).leftJustified(8, QLatin1Char(' '));
    Steps out;
    for (int i = 0; i < 4; ++i)
        out.push_back({position + i, t[2 * i].unicode(), t[2 * i + 1].unicode(), bank});
    return out;
}

// A four-digit code at a line (digit 0 goes as 11).
S C(int line, const char *code)
{
    // Two digits are packed into each byte, the first in the low half. For "1024" the digits are
    // 1, 11, 2 and 4, which gives lsb 1 + 16 * 11 = 177 and msb 2 + 16 * 4 = 66. The code must
    // have at least four characters.
    auto d = [&](int i) { return code[i] == '0' ? 11 : code[i] - '0'; };
    return {line, d(0) + 16 * d(1), d(2) + 16 * d(3)};
}

// The two operators let a case chain whole runs and single steps in sending order. The left side
// is taken by value, so the operands themselves stay unchanged.
Steps operator+(Steps a, const Steps &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Steps operator+(Steps a, const S &b)
{
    a.push_back(b);
    return a;
}

// Strings that must outlive the fixture tables.
const char *keep(const QString &s)
{
    // The row tables hold bare char pointers. The store is static and only grows, and a deque
    // leaves its existing elements in place on push_back, so a pointer handed out earlier stays
    // valid.
    static std::deque<QByteArray> store;
    store.push_back(s.toUtf8());
    return store.back().constData();
}

// The member under test sits at 2.17 (its Program word is (17, 242)); its
// lines target T1 at 3.9 and T2 at 4.12.
constexpr int kGroup = 2, kAddress = 17;

// Mind the field order: the bank comes first here, while it comes last in S.
struct TMem {
    int bank;
    int line;
    int lsb;
    int msb;
};

// One member type and version with its rows in the project and the traffic they must give. A case
// fills in either steps or words; as soon as words is not empty, steps is not looked at.
struct TUploadCase {
    const char *name;
    int type;
    const char *version;
    int firmware;
    // Further column settings for the member's own row; null when the case needs none.
    const char *memberSet;
    // A function rather than a list, so the rows are built when the fixture asks for them.
    std::function<std::vector<TLineRow>()> rows;
    Steps steps;                             // after the version question
    // Spot checks, not the whole memory. Where a line is programmed twice, the value expected here
    // is the last one sent.
    std::vector<TMem> memory = {};           // lines of the module afterwards
    std::optional<trv::PromptButton> clock = {}; // the answer to the clock's question
    TWords words = {};                       // instead of steps: the raw words
};

// Row 2, the odd rows 3 to 65 and row 67. Row 67 has to stay the last one, because the extended
// case replaces r.back() with its own blocking address.
std::vector<TLineRow> pqnRows(const char *table)
{
    // The 34 rows of an input module made before the extended layout.
    std::vector<TLineRow> r{{table, "M", 2}};
    for (int nr = 3; nr <= 65; nr += 2) {
        if (nr == 3)
            r.push_back({table, "M", 3, "T1", 48, -1, "FLANK = 1"});
        else if (nr == 5)
            r.push_back({table, "M", 5, "T2", 16, -1, "FLANK = 9"});
        else if (nr == 7)
            r.push_back({table, "M", 7, "T2", 16, 0, "FLANK = 9"}); // off: empty line, no flank
        else
            r.push_back({table, "M", nr});
    }
    r.push_back({table, "M", 67});
    return r;
}

Steps pqnPairs(int last)
{
    Steps s;
    for (int nr = 3; nr <= last; nr += 2) {
        if (nr == 67)
            continue; // the blocking address comes on its own
        // T1 is 3.9 and its function 48 is added to the group: (9, 3 + 48). FLANK = 1 gives 128 +
        // 2 = 130 on the line after it, FLANK = 9 on row 5 gives 128 + 64 = 192. Row 7 has a
        // target too but is off, so it falls under the zeros below.
        if (nr == 3)
            s = s + S{3, 9, 3 + 48} + S{4, 128 + 2, 0};
        else if (nr == 5)
            s = s + S{5, 12, 4 + 16} + S{6, 128 + 64, 0};
        else
            s = s + S{nr, 0, 0} + S{nr + 1, 0, 0};
    }
    return s;
}

// Two rows per switch, one for each register, both carrying the number of the switch's first line.
// Switch 1 is on and has a full time; switch 21 is off but has a target and a time, to show what
// an off switch still sends.
std::vector<TLineRow> clockRows()
{
    std::vector<TLineRow> r;
    for (int s = 1; s <= 24; ++s) {
        // Five lines per switch: switch 1 starts at 6, switch 21 at 106, and switch 24 ends at
        // 125.
        const int nr = 6 + 5 * (s - 1);
        for (int reg = 1; reg <= 2; ++reg) {
            const char *set = keep(QStringLiteral("SWITCH = %1, REGISTER = %2").arg(s).arg(reg));
            if (s == 1 && reg == 1)
                r.push_back({"RTC", "M", nr, "T1", 48, -1,
                             "SWITCH = 1, REGISTER = 1, \"MIN\" = 30, HRS = 7, DOW = 8, \"DAY\" = 0, MON = 0, FLANK = 1"});
            else if (s == 1)
                r.push_back({"RTC", "M", nr, "T2", 16, -1, set});
            else if (s == 21 && reg == 1)
                r.push_back({"RTC", "M", nr, "T2", 32, 0, "SWITCH = 21, REGISTER = 1, \"MIN\" = 15, HRS = 22, DOW = 3, \"DAY\" = 4, MON = 5"});
            else
                r.push_back({"RTC", "M", nr, nullptr, 0, 0, set});
        }
    }
    // The clock's own rows share numbers with switches 21 to 24; they carry
    // values of their own that must not reach the switches' lines.
    for (int nr = 106; nr <= 125; ++nr)
        r.push_back({"RTC", "M", nr, "T1", 48, -1, "SWITCH = 255, REGISTER = 255, \"MIN\" = 59, HRS = 23, DOW = 9, \"DAY\" = 9, MON = 9"});
    return r;
}

// The five lines of a switch are the targets of registers 1 and 2, then minute and hour, weekday
// and day, and month.
Steps clockSteps()
{
    Steps s;
    for (int sw = 1; sw <= 24; ++sw) {
        const int nr = 6 + 5 * (sw - 1);
        // Switch 1 is on with FLANK = 1, which puts 64 and 128 on top of hour 7: 199. Switch 21 is
        // off and sets no flank, so its hour stays a plain 22, yet its target (12, 4 + 32) goes
        // out all the same.
        if (sw == 1)
            s = s + S{6, 9, 51} + S{7, 12, 20} + S{8, 30, 7 + 64 + 128} + S{9, 8, 0} + S{10, 0, 0};
        else if (sw == 21)
            s = s + S{106, 12, 36} + S{107, 0, 0} + S{108, 15, 22} + S{109, 3, 4} + S{110, 5, 0};
        else
            for (int i = 0; i < 5; ++i)
                s.push_back({nr + i, 0, 0});
    }
    return s;
}

// Rows 32 to 40 have no target member but an address and group of their own, and they are off.
// Their steps must carry those numbers regardless.
std::vector<TLineRow> dmxRows()
{
    std::vector<TLineRow> r;
    for (int nr = 0; nr <= 40; ++nr) {
        if (nr == 5)
            r.push_back({"DMX", "M", 5, "T1", 48, -1});
        else if (nr >= 32)
            r.push_back({"DMX", "M", nr, nullptr, 16, 0, keep(QStringLiteral("DATAAD = %1, DATAGR = 1").arg(nr))});
        else
            r.push_back({"DMX", "M", nr});
    }
    return r;
}

Steps dmxSteps()
{
    Steps s;
    // From row 32 on the step is the row's own address with group 1 plus function 16, so row 40
    // gives (40, 17).
    for (int nr = 0; nr <= 40; ++nr)
        s.push_back(nr == 5 ? S{5, 9, 51} : nr >= 32 ? S{nr, nr, 17} : S{nr, 0, 0});
    return s + S{2, 2, 3} + S{3, 4, 5} + S{4, 1, 6};
}

// Rows 6 to 12 own a flank line as well, rows from 14 on do not. The names come in two sets of
// eight, from 1033 and from 1041.
std::vector<TLineRow> touchscreenRows()
{
    std::vector<TLineRow> r{{"HQI", "M", 6, "T1", 48, -1, "FLANK = 1"},
                            {"HQI", "M", 8, "T1", 48, 0, "FLANK = 1"},
                            {"HQI", "M", 10, "T2", 16, -1, "FLANK = 0"},
                            {"HQI", "M", 12},
                            {"HQI", "M", 14, "T2", 32, -1}};
    for (int nr : {23, 32, 41, 50, 59, 68, 77})
        r.push_back({"HQI", "M", nr});
    r.push_back({"HQI", "M", 80, "T1", 48, -1});
    r.push_back({"HQI", "M", 90});
    r.push_back({"HQI", "M", 91, "T2", 16, -1});
    const char *names[] = {"Welkom", "Thuis", "x3", "x4", "x5", "x6", "x7", "x8",
                           "Licht", "Aan", "y3", "y4", "y5", "y6", "y7", "y8"};
    // Only the first two names of each set are expected in the module. The fillers x3 to x8 and y3
    // to y8 are there to show up if they are sent by mistake.
    for (int i = 0; i < 16; ++i)
        r.push_back({"HQI", "M", 1033 + i, nullptr, 0, 0, keep(QStringLiteral("DATANAME = '%1'").arg(QLatin1String(names[i])))});
    return r;
}

Steps touchscreenSteps()
{
    Steps s{{6, 9, 51}, {7, 130, 0}, {8, 0, 0}, {9, 0, 0}, {10, 12, 20}, {11, 129, 0}, {12, 0, 0}, {13, 0, 0}, {14, 12, 36}};
    for (int nr : {23, 32, 41, 50, 59, 68, 77})
        s.push_back({nr, 0, 0});
    s = s + S{80, 9, 51} + S{90, 0, 0} + S{91, 12, 20};
    s = s + S{2, 1, 2} + S{3, 3, 4} + S{4, 5, 6} + S{5, 7, 0} + S{81, 8, 0} + S{82, 9, 10} + S{83, 11, 12}
        + S{84, 13, 14} + S{85, 15, 16};
    // Rows 1033, 1034, 1041 and 1042 end up in bank 1 at 33, 37, 41 and 45, four lines apart
    // because a text takes four steps. They follow the settings.
    return s + T(33, "Welkom", 1) + T(37, "Thuis", 1) + T(41, "Licht", 1) + T(45, "Aan", 1);
}

// Each value equals its own number, so a step shows directly which setting landed in which byte.
const char *kModInfo16 = "MODINFO1 = 1, MODINFO2 = 2, MODINFO3 = 3, MODINFO4 = 4, MODINFO5 = 5, MODINFO6 = 6, MODINFO7 = 7, "
                         "MODINFO8 = 8, MODINFO9 = 9, MODINFO10 = 10, MODINFO11 = 11, MODINFO12 = 12, MODINFO13 = 13, "
                         "MODINFO14 = 14, MODINFO15 = 15, MODINFO16 = 16";

std::vector<TUploadCase> Cases()
{
    const S noParams{0, 0, 0};
    std::vector<TUploadCase> c;
    c.push_back({"Relay_12_rows", 1, "SWC_4", 4, "MODINFO1 = 5, MODINFO2 = 6, MODINFO3 = 7, PARAM1 = -1",
                 [] {
                     std::vector<TLineRow> r{{"SWC", "M", 3, "T1", 48, -1}, {"SWC", "M", 4, "T2", 16, -1},
                                             {"SWC", "M", 5, "T1", 48, 0}};
                     for (int nr = 6; nr <= 14; ++nr)
                         r.push_back({"SWC", "M", nr});
                     return r;
                 },
                 Steps{{3, 9, 51}, {4, 12, 20}, {5, 0, 0}, {6, 0, 0}, {7, 0, 0}, {8, 0, 0}, {9, 0, 0}, {10, 0, 0},
                       {11, 0, 0}, {12, 0, 0}, {13, 0, 0}, {14, 0, 0}, {2, 5, 0}, {6, 6, 7}, {0, 1, 0}},
                 {{0, 3, 9, 51}, {0, 2, 5, 0}, {0, 6, 6, 7}, {0, 0, 1, 0}}});
    // Without any rows the settings and the parameters must still go out.
    c.push_back({"Relay_without_rows", 1, "SWC_4", 4, "MODINFO1 = 5, MODINFO2 = 6, MODINFO3 = 7", [] { return std::vector<TLineRow>{}; },
                 Steps{{2, 5, 0}, {6, 6, 7}, noParams}, {{0, 2, 5, 0}}});
    c.push_back({"Input_21_of_34_rows", 3, "PQN_21", 21, "MODINFO1 = 3, MODINFO2 = 4, MODINFO5 = 5",
                 [] { return pqnRows("PQN"); },
                 pqnPairs(65) + S{67, 253, 15} + S{2, 3, 4} + S{68, 5, 0} + noParams,
                 {{0, 4, 130, 0}, {0, 67, 253, 15}, {0, 68, 5, 0}}});
    // The rows here are those of the old layout; the test's hook appends the extension during the
    // upload. The blocking address goes out as 4 + 48 although its row has function 16.
    c.push_back({"Input_24_of_34_rows_extended", 24, "OPT4_24", 24, "MODINFO1 = 3, MODINFO2 = 4, MODINFO5 = 5",
                 [] {
                     auto r = pqnRows("PQN");
                     r.back() = {"PQN", "M", 67, "T2", 16, -1}; // the blocking address
                     return r;
                 },
                 [] {
                     // The extension (rows 69 to 83, 85 to 127, row 85 targeting T1)
                     // is walked with the rest.
                     Steps s = pqnPairs(83);
                     // Row 85 has function 32, so T1 becomes (9, 3 + 32). From here on a row fills
                     // a single line, hence steps of one instead of two.
                     s = s + S{85, 9, 35};
                     for (int nr = 86; nr <= 127; ++nr)
                         s.push_back({nr, 0, 0});
                     return s + S{67, 12, 4 + 48} + S{2, 3, 4} + S{68, 5, 0} + S{0, 0, 0};
                 }(),
                 {{0, 85, 9, 35}, {0, 67, 12, 52}}});
    c.push_back({"Clock_82_yes", 12, "RTC_82", 82, "MODINFO1 = 9", clockRows, clockSteps() + S{2, 9, 0} + noParams,
                 {{0, 106, 12, 36}, {0, 108, 15, 22}, {0, 121, 0, 0}, {0, 125, 0, 0}}, trv::PromptButton::Yes});
    // After No neither the switches nor the MODINFO1 step goes out, only the parameters.
    c.push_back({"Clock_82_no", 12, "RTC_82", 82, "MODINFO1 = 9", clockRows, Steps{noParams}, {}, trv::PromptButton::No});
    // The same rows under version 81: no switch lines are sent, just the setting and the
    // parameters.
    c.push_back({"Clock_81_yes", 12, "RTC_81", 81, "MODINFO1 = 9", clockRows, Steps{{2, 9, 0}, noParams}, {{0, 2, 9, 0}},
                 trv::PromptButton::Yes});
    c.push_back({"Dmx_rows_0_to_40", 18, "DMX_200", 200,
                 "MODINFO1 = 1, MODINFO2 = 2, MODINFO3 = 3, MODINFO4 = 4, MODINFO5 = 5, MODINFO6 = 6", dmxRows,
                 dmxSteps() + noParams, {{0, 32, 32, 17}, {0, 40, 40, 17}}});
    c.push_back({"Wind_sensor_111", 13, "ANQ_111", 111, "MODINFO1 = 1, MODINFO2 = 2, MODINFO3 = 3, MODINFO4 = 4, MODINFO5 = 5",
                 [] {
                     return std::vector<TLineRow>{{"ANQ", "M", 2}, {"ANQ", "M", 3}, {"ANQ", "M", 4, "T1", 48, -1}, {"ANQ", "M", 5}};
                 },
                 Steps{{2, 0, 0}, {3, 0, 0}, {4, 9, 51}, {5, 0, 0}, {2, 5, 0}, {4, 1, 2}, noParams},
                 {{0, 2, 5, 0}, {0, 3, 0, 0}, {0, 4, 1, 2}}});
    c.push_back({"Touchscreen_texts", 29, "HQI_131", 131, kModInfo16, touchscreenRows, touchscreenSteps() + noParams,
                 {{1, 33, 'W', 'e'}, {1, 36, ' ', ' '}, {1, 37, 'T', 'h'}, {1, 41, 'L', 'i'}, {0, 85, 15, 16}}});
    c.push_back({"Thermostat_display_texts", 8, "QPT_61", 61, "MODINFO1 = 3",
                 [] {
                     return std::vector<TLineRow>{{"QPT", "M", 16, nullptr, 0, 0, "DATANAME = ' Nacht. '"},
                                                  {"QPT", "M", 17, nullptr, 0, 0, "DATANAME = 'Nacht2'"},
                                                  {"QPT", "M", 20, nullptr, 0, 0, "DATANAME = '  Dag.  '"},
                                                  {"QPT", "M", 21}};
                 },
                 T(16, " Nacht. ") + T(20, "Nacht2") + T(20, "  Dag.  ") + T(24, "") + S{4, 3, 0} + noParams,
                 {{0, 16, ' ', 'N'}, {0, 21, 'D', 'a'}, {0, 4, 3, 0}}});
    // Row 8's target is sent first and then replaced by MODINFO3 and 4 on the same line. The texts
    // of rows 112 and 113 must not go out.
    c.push_back({"Music_display_texts", 9, "QPM_71", 71,
                 "MODINFO1 = 11, MODINFO2 = 12, MODINFO3 = 13, MODINFO4 = 14, MODINFO5 = 15, MODINFO6 = 16, MODINFO7 = 17, "
                 "MODINFO8 = 18, MODINFO9 = 19, MODINFO10 = 20",
                 [] {
                     return std::vector<TLineRow>{{"QPM", "M", 8, "T1", 48, -1},
                                                  {"QPM", "M", 16, nullptr, 0, 0, "DATANAME = 'KANAAL 1'"},
                                                  {"QPM", "M", 17, nullptr, 0, 0, "DATANAME = 'Woonkmr'"},
                                                  {"QPM", "M", 24, "T2", 16, -1},
                                                  {"QPM", "M", 25},
                                                  {"QPM", "M", 112, nullptr, 0, 0, "DATANAME = ' Muziek '"},
                                                  {"QPM", "M", 113, nullptr, 0, 0, "DATANAME = 'Korvanel'"},
                                                  {"QPM", "M", 120, "T1", 32, -1}};
                 },
                 Steps{{8, 9, 51}} + T(16, "KANAAL 1") + T(20, "Woonkmr") + S{24, 12, 20} + S{25, 0, 0} + S{120, 9, 35}
                     + S{3, 11, 12} + S{8, 13, 14} + S{9, 15, 16} + S{10, 17, 18} + S{11, 19, 20} + noParams,
                 {{0, 16, 'K', 'A'}, {0, 20, 'W', 'o'}, {0, 8, 13, 14}}});
    // In this version the codes sit on rows 23, 26, 110 and 123, with a number on the row after
    // the first three. Rows 25 and 112 hold both a code and a number and must send nothing. Rows
    // 216, 220 and 256 are texts for bank 1 at their number minus 200; the empty one sends spaces.
    c.push_back({"Code_keyboard_41", 6, "AKQ_41", 41, "MODINFO1 = 30",
                 [] {
                     return std::vector<TLineRow>{{"AKQ", "M", 3, "T1", 48, -1},
                                                  {"AKQ", "M", 22},
                                                  {"AKQ", "M", 23, nullptr, 0, 0, "DATANAME = '1024'"},
                                                  {"AKQ", "M", 24, nullptr, 0, 0, "DATAAD = 21"},
                                                  {"AKQ", "M", 25, nullptr, 0, 0, "DATANAME = '9999', DATAAD = 9"},
                                                  {"AKQ", "M", 26, nullptr, 0, 0, "DATANAME = '5678'"},
                                                  {"AKQ", "M", 27, nullptr, 0, 0, "DATAAD = 5"},
                                                  {"AKQ", "M", 110, nullptr, 0, 0, "DATANAME = '0000'"},
                                                  {"AKQ", "M", 111, nullptr, 0, 0, "DATAAD = 3"},
                                                  {"AKQ", "M", 112, nullptr, 0, 0, "DATANAME = '7777', DATAAD = 99"},
                                                  {"AKQ", "M", 113, "T2", 16, -1},
                                                  {"AKQ", "M", 123, nullptr, 0, 0, "DATANAME = '3871'"},
                                                  {"AKQ", "M", 216, nullptr, 0, 0, "DATANAME = 'Welkom'"},
                                                  {"AKQ", "M", 220, nullptr, 0, 0, "DATANAME = 'Klavier'"},
                                                  {"AKQ", "M", 256}};
                 },
                 Steps{{3, 9, 51}, {22, 0, 0}, C(23, "1024"), {24, 21, 0}, C(26, "5678"), {27, 5, 0}, C(110, "0000"),
                       {111, 3, 0}, {113, 12, 20}, C(123, "3871")}
                     + T(16, "Welkom", 1) + T(20, "Klavier", 1) + T(56, "", 1) + S{2, 30, 0} + noParams,
                 {{0, 23, 177, 66}, {0, 110, 187, 187}, {1, 16, 'W', 'e'}}});
    c.push_back({"Code_keyboard_42", 6, "AKQ_42", 42, "MODINFO1 = 30",
                 [] {
                     return std::vector<TLineRow>{{"AKQ", "M", 23, nullptr, 0, 0, "DATANAME = '1024'"},
                                                  {"AKQ", "M", 24, nullptr, 0, 0, "DATAAD = 21"},
                                                  {"AKQ", "M", 25, nullptr, 0, 0, "DATANAME = '5678'"},
                                                  {"AKQ", "M", 26, nullptr, 0, 0, "DATAAD = 5"},
                                                  {"AKQ", "M", 111, nullptr, 0, 0, "DATANAME = '4321'"},
                                                  {"AKQ", "M", 112, nullptr, 0, 0, "DATAAD = 7"},
                                                  {"AKQ", "M", 123, nullptr, 0, 0, "DATANAME = '3871'"}};
                 },
                 Steps{C(23, "1024"), {24, 21, 0}, C(25, "5678"), {26, 5, 0}, C(111, "4321"), {112, 7, 0}, C(123, "3871"),
                       {2, 30, 0}, noParams},
                 {{0, 25, 101, 135}, {0, 112, 7, 0}}});
    // Row 5 is off and still sends its target, unlike the relay's rows.
    c.push_back({"Sensor_every_row_whatever_on", 11, "PHQ_91", 91, "MODINFO17 = 60",
                 [] { return std::vector<TLineRow>{{"PHQ", "M", 5, "T1", 48, 0}, {"PHQ", "M", 6, "T2", 16, -1}}; },
                 Steps{{5, 9, 51}, {6, 12, 20}, {2, 60, 0}, noParams}, {{0, 2, 60, 0}}});
    // Only MODINFO9 is raised by one, from 4 to 5; MODINFO10 to 12 go out as they are.
    c.push_back({"Climate_settings_plus_one", 31, "HCQ_55", 55, "MODINFO9 = 4, MODINFO10 = 5, MODINFO11 = 6, MODINFO12 = 7",
                 [] { return std::vector<TLineRow>{{"HCQ", "M", 24, "T1", 48, -1}}; },
                 Steps{{24, 9, 51}, {2, 5, 5}, {3, 6, 7}, noParams}, {{0, 2, 5, 5}}});
    // FLANK = 4 adds both module settings to its line: 12 + 200 + 128 = 340, which wraps to 84 in
    // a byte, with MODINFO2 beside it. FLANK = 1 gives 130 and FLANK = 6 just 128. Row 6 is off:
    // its target is cleared and 128 remains.
    c.push_back({"Push_buttons_1_2", 222, "in_1.2", 2, "MODINFO1 = 200, MODINFO2 = 7",
                 [] {
                     return std::vector<TLineRow>{{"INOLD", "M", 2, "T1", 48, -1, "FLANK = 4"},
                                                  {"INOLD", "M", 4, "T2", 16, -1, "FLANK = 1"},
                                                  {"INOLD", "M", 6, "T2", 16, 0, "FLANK = 1"},
                                                  {"INOLD", "M", 8, "T1", 48, -1, "FLANK = 6"}};
                 },
                 Steps{{2, 9, 51}, {3, (12 + 200 + 128) % 256, 7}, {4, 12, 20}, {5, 130, 0}, {6, 0, 0}, {7, 128, 0},
                       {8, 9, 51}, {9, 128, 0}, noParams},
                 {{0, 3, 84, 7}}});
    // These are raw words because the switch, not the group, sets the first word: switch 1 gives
    // 240 and switch 2 gives 241, which StepsOf would reject. The closing word ends in 31 +
    // register, so register 4 gives 35, and the row number is not sent. The off row loses its
    // target but keeps its flank byte 192. The parameters use the normal 242.
    c.push_back({"Push_buttons_1_1", 222, "in_1.1", 1, nullptr,
                 [] {
                     return std::vector<TLineRow>{{"INOLD", "M", 2, "T1", 48, -1, "SWITCH = 1, REGISTER = 1, FLANK = 0"},
                                                  {"INOLD", "M", 16, "T2", 16, 0, "SWITCH = 2, REGISTER = 3, FLANK = 9"},
                                                  {"INOLD", "M", 18, "T2", 16, -1, "SWITCH = 2, REGISTER = 4, FLANK = 10"}};
                 },
                 {},
                 {},
                 std::nullopt,
                 TWords{{17, 240}, {9, 51}, {129, 32}, {17, 241}, {0, 0}, {192, 34}, {17, 241}, {12, 20}, {199, 35},
                        {17, 242}, {0, 0}, {0, 0}}});
    return c;
}

// The harness is already a googletest fixture, so only the parameter interface is added;
// TestWithParam would bring in the Test base a second time.
class Upload : public BusScreenHarness, public ::testing::WithParamInterface<TUploadCase> {
protected:
    std::vector<TMemberRow> Members() const override
    {
        // The targets must exist as members with exactly these addresses, since the expected bytes
        // are computed from 3.9 and 4.12.
        const TUploadCase &c = GetParam();
        return {{"M", kGroup, kAddress, c.type, c.version, nullptr, c.memberSet},
                {"T1", 3, 9, 1, "SWC_4"},
                {"T2", 4, 12, 1, "SWC_4"}};
    }
    std::vector<TLineRow> Rows() const override { return GetParam().rows(); }
};

// The steps in words (each the member's Program word, the data word and
// the closing word); a word out of step fails the test.
Steps StepsOf(const TWords &w)
{
    Steps out;
    for (size_t i = 0; i < w.size(); i += 3) {
        // An EXPECT, because the ASSERT macros cannot be used in a function that returns a value.
        // The loop goes on, so each misplaced Program word is reported.
        EXPECT_EQ(w[i], (std::pair<std::uint8_t, std::uint8_t>(kAddress, 240 + kGroup))) << "word " << i;
        // Stops before reading past the end; the complete steps found so far are still returned
        // and compared.
        if (i + 2 >= w.size()) {
            ADD_FAILURE() << "a step cut short at word " << i;
            break;
        }
        out.push_back({w[i + 2].first, w[i + 1].first, w[i + 1].second, w[i + 2].second});
    }
    return out;
}

} // namespace

TEST_P(Upload, SendsTheMembersStepsAndTheModuleHoldsThem)
{
    const TUploadCase &c = GetParam();
    ASSERT_TRUE(connectTcp());
    // The module must report the firmware that belongs to the version in the project, or the
    // upload stops after the version question. Only the two push-button versions start with an i.
    module(kGroup, kAddress, c.firmware, c.version[0] == 'i' ? 7 : 0);
    int extended = 0;
    // Runs for both input cases and appends the same rows each time, but only version 24 may send
    // them; for version 21 the expected steps still end at the old layout.
    TMemberCreationHooks::ExtendPQNDataSet = [&](const QString &id) {
        ++extended;
        EXPECT_EQ(id, QStringLiteral("M"));
        // The extended layout as member management appends it: inputs 7
        // and 8's further registers, then the free lines (85 targets T1).
        trv::DataSet &t = *dm->cdsPQN;
        auto add = [&](int nr, const QString &target, int function, int onOff) {
            t.append();
            t.fieldByName(QStringLiteral("MEMBERID")).setValue(QStringLiteral("M"));
            t.fieldByName(QStringLiteral("ACTIONNR")).setValue(nr);
            t.fieldByName(QStringLiteral("ON_OFF")).setValue(onOff);
            // A free row keeps its target and function fields unset instead of getting empty
            // values.
            if (!target.isEmpty()) {
                t.fieldByName(QStringLiteral("ACTIONID")).setValue(target);
                t.fieldByName(QStringLiteral("FUNCTION")).setValue(function);
            }
            t.post();
        };
        for (int nr = 69; nr <= 83; nr += 2)
            add(nr, QString(), 0, 0);
        for (int nr = 85; nr <= 127; ++nr)
            add(nr, nr == 85 ? QStringLiteral("T1") : QString(), 32, nr == 85 ? -1 : 0);
    };
    // Queued before the start button is clicked, because the question is answered from this list
    // while the upload runs.
    if (c.clock)
        prompts->buttonAnswers.push_back(*c.clock);
    select(QStringLiteral("M"));

    TSoftToMod dlg;
    dlg.FormActivate();
    ASSERT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.lblSelectedMember->text(), QStringLiteral("2.17 M"));
    EXPECT_EQ(dlg.lblAnswerMember->text(), TSoftToMod::NotCheckedText());
    dlg.btnStart->click();
    ASSERT_TRUE(waitFor([&] { return dlg.Succeedded(); }));

    // Two words for the version question and three per step: the twelve-row relay has 15 steps, so
    // 47 words.
    const size_t expected = 2 + (c.words.empty() ? 3 * c.steps.size() : c.words.size());
    TWords words = sent(expected);
    // Must stop the test here, as the next lines index the first two words and erase them.
    ASSERT_GE(words.size(), 2u);
    EXPECT_EQ(words[0], (std::pair<std::uint8_t, std::uint8_t>(15, 0xE0))) << "the version question";
    EXPECT_EQ(words[1], (std::pair<std::uint8_t, std::uint8_t>(kAddress, 0xD0 + kGroup)));
    words.erase(words.begin(), words.begin() + 2);
    if (c.words.empty())
        EXPECT_EQ(StepsOf(words), c.steps);
    else
        EXPECT_EQ(words, c.words);
    // The count hangs on the case's name: a new case whose name starts with Input is expected to
    // extend its rows once, any other not at all.
    EXPECT_EQ(extended, QString::fromUtf8(c.name).startsWith(QLatin1String("Input")) ? 1 : 0);

    const auto memory = bus.memorySnapshot(kGroup, kAddress);
    for (const TMem &m : c.memory) {
        const auto b = memory.find(m.bank);
        // ASSERT, since the iterator is dereferenced right after; a bank or line that was never
        // programmed ends the test with its number.
        ASSERT_NE(b, memory.end()) << "bank " << m.bank;
        const auto l = b->second.find(m.line);
        ASSERT_NE(l, b->second.end()) << "line " << m.line;
        EXPECT_EQ(l->second, (std::pair<std::uint8_t, std::uint8_t>(m.lsb, m.msb))) << "line " << m.line << " bank " << m.bank;
    }
    EXPECT_EQ(dlg.lblAnswerMember->text(), QString(TSoftToMod::StartedText()).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    // No prompt may appear except the clock's question, once, and only in a case that has an
    // answer for it.
    EXPECT_TRUE(prompts->shown.isEmpty() || (c.clock && prompts->shown == QStringList{TSoftToMod::ClockQuestion()}))
        << prompts->shown.join(QLatin1Char('|')).toStdString();
    // The dialog closes by itself.
    Advance(TSoftToMod::ProgressMs);
    EXPECT_FALSE(dlg.isVisible());
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(PerType, Upload, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TUploadCase> &i) { return std::string(i.param.name); });
