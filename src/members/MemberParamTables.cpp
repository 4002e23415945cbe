/*
 * Works out a member's parameter layout by laying rules over each other in a fixed order.
 * ParamLayout starts from an empty layout, takes the banner and ticks from the member, then
 * applies the button row and the caption rows of its type. The box relays and type 228 follow with
 * bits that the caption table does not hold. The rules on the VERSION prefix come after the tables
 * because they overrule them, and the released switch comes last because it overrules every
 * enabled state. The tables are constant, so the result depends only on the arguments and the
 * member type data.
 */
#include "members/MemberParamTables.h"

#include "data/TRV_CStuff.h"
#include "platform/core/Prompt.h"

#include <vector>

namespace {

// ---- buttons per member type ------------------------------------------------

enum TButtonRule {
    brAlways,
    brPQNVersion, // A and P only for a VERSION that ends in "23" or "24"
    brLinkParams, // P only while a bus link is open
    brBoxOnly,    // the row counts only for BOXNR 1 to 4
};

// One row serves all the types it lists. The four flags and the letters in tests are what the row
// offers at most; rule can still take some of it away for a particular version, link state or box
// number.
struct TButtonRow {
    std::vector<int> types;
    bool readOut, address, params, reboot;
    const char *tests; // T S R(s) ? (status) M (timer) D (dimmer)
    bool versionButton;
    TButtonRule rule;
};

// "T" toggle, "S" set, "R" reset, "?" status, "M" timer, "D" dimmer.
const std::vector<TButtonRow> &ButtonRows()
{
    // Built at the first call and shared afterwards. ParamLayout stops at the first row that lists
    // the type, so a type belongs in one row only; a second row for it would not be read.
    static const std::vector<TButtonRow> rows = {
        {{1, 20}, true, true, true, true, "TSR?M", true, brAlways},
        {{2}, true, true, true, true, "TSRD?", true, brAlways},
        {{3, 21, 24}, true, true, true, true, "", true, brPQNVersion},
        {{4}, false, false, false, false, "TSRM", false, brAlways},
        {{5}, true, false, true, true, "TSR", true, brAlways},
        {{6, 10}, true, false, true, true, "", true, brAlways},
        {{7}, true, false, true, true, "R?", true, brAlways},
        {{8, 9}, true, false, true, true, "SR", true, brAlways},
        {{11}, true, false, true, true, "", true, brAlways},
        {{12, 27}, true, true, true, true, "", true, brAlways},
        {{13}, true, false, true, true, "", true, brAlways},
        {{15, 16, 22}, true, false, false, true, "R", true, brAlways},
        {{17}, true, true, true, true, "TSR", true, brAlways},
        {{18}, true, true, true, true, "TSR", true, brAlways},
        {{26}, false, false, false, false, "", false, brAlways},
        {{28}, true, false, false, true, "", true, brAlways},
        {{29}, true, false, true, true, "SR", true, brAlways},
        {{31, 34}, false, true, true, true, "SR?", true, brLinkParams},
        {{32, 321, 322, 323}, true, false, true, true, "TSR?M", true, brBoxOnly},
        {{33}, true, true, true, true, "", true, brAlways},
        {{121, 123}, true, true, true, true, "TSRD?", true, brAlways},
        {{219}, false, true, true, true, "D", true, brAlways},
        {{223}, false, false, true, true, "", true, brAlways},
        {{228}, false, true, true, true, "TSR?", true, brAlways},
        {{229}, false, false, false, false, "TSR", false, brAlways},
    };
    return rows;
}

// ---- captions per member type -----------------------------------------------

enum TCond {
    cAlways,
    cEndsWith,    // VERSION ends in text
    cNumAbove,    // the version number is above n
    cNumBelow,    // the version number is below n
};

// The condition decides which of the other two members counts: text for cEndsWith, n for the two
// number conditions. bit counts from 1, as PARAM1 does.
struct TCaption {
    int bit;
    const char *caption;
    TCond cond = cAlways;
    const char *text = nullptr;
    int n = 0;
};

// A row condition has a text but no number: ParamLayout passes 0 for it, so a number condition
// here would compare with 0. Limits on the version number belong to the single bits.
struct TCaptionRow {
    std::vector<int> types;
    std::vector<TCaption> bits;
    TCond rowCond = cAlways; // all bits of the row only under this condition
    const char *rowText = nullptr;
};

const std::vector<TCaptionRow> &CaptionRows()
{
    // Unlike the button rows, a type may stand in several rows here, since all matching rows are
    // applied; types 3, 21 and 24 use that for two version endings. For type 2 the limits "above
    // 13" and "below 14" meet without a gap: version 13 offers bit 1, version 14 offers bits 8, 9
    // and 10 instead, and a VERSION without a number offers none of these four.
    static const std::vector<TCaptionRow> rows = {
        {{1, 20},
         {{1, "Aan bij opstart"},
          {2, "Contact invers"},
          {3, "Relaistimer in minuten"},
          {4, "Reset timer actief (Rolluik)"},
          {5, "Ventilatorsturing actief"},
          {6, "Ventilatorsturing set"},
          {9, "And functie gebruiken"},
          {10, "Or functie gebruiken"},
          {11, "Loop functie gebruiken"},
          {7, "Berging functie (timer)", cEndsWith, "4"}}},
        {{2},
         {{2, "Relais sturing activeren"},
          {3, "Sfeer enkel aan"},
          {4, "Memofunctie gebruiken"},
          {5, "Sferen uitschakelen"},
          {6, "Sfeeracties gebruiken"},
          {7, "Niet reageren op groepsreset"},
          {8, "SfeerStatus verzenden (Master)", cNumAbove, nullptr, 13},
          {9, "Nachtfunctie activeren", cNumAbove, nullptr, 13},
          {10, "Kort drukken bij op/af dimmen = aan/uit", cNumAbove, nullptr, 13},
          {1, "Status zenden", cNumBelow, nullptr, 14}}},
        {{3, 21, 24}, {{1, "Timer op 8 actief"}, {2, "Timer op 8 in minuten"}}, cEndsWith, "23"},
        {{3, 21, 24}, {{1, "Timer op 8 actief"}, {2, "Timer op 8 in minuten"}}, cEndsWith, "24"},
        {{5}, {{1, "Voorwaarden gebruiken"}, {2, "Supergevoelig"}, {3, "Tijd in minuten"}}},
        {{7},
         {{1, "Alarm waardes gebruiken(min - max)"},
          {2, "Extra vermogen inschakelen"},
          {3, "Extra vermogen in minuten"},
          {4, "Meetwaarde altijd verzenden"},
          {9, "Preset 1 bij opstart"},
          {10, "Preset 2 bij opstart"},
          {11, "Preset 3 bij opstart"},
          {12, "Preset 4 bij opstart"}}},
        {{8, 9}, {{1, "BackLight continu"}}},
        {{11, 33}, {{1, "Altijd sturen"}}},
        {{13},
         {{1, "Autom. Openen"},
          {2, "Controleadres", cEndsWith, "111"},
          {8, "Continu zenden", cEndsWith, "111"}}},
        {{17},
         {{1, "Voorwaarden gebruiken"}, {2, "Ingang volgen"}, {3, "Tijd in minuten"}, {4, "Contact inverteren"}}},
        {{18},
         {{1, "Status zenden"},
          {2, "Sferen uitschakelen"},
          {3, "Sfeer enkel aan"},
          {4, "Groepsreset niet gebruiken"},
          {5, "4e kanaal verzenden"},
          {6, "Stuuradres verzenden"},
          {7, "Enkele loops continu"},
          {8, "Serie loops continu"},
          {9, "Loop 1 tijden in minuten"},
          {10, "Loop 2 tijden in minuten"},
          {11, "Loop 3 tijden in minuten"},
          {12, "Loop 4 tijden in minuten"},
          {13, "Sfeertoestand verzenden"},
          {14, "Synchronisatie Master", cNumAbove, nullptr, 203},
          {15, "Synchronisatie Slave", cNumAbove, nullptr, 203},
          {16, ".", cNumAbove, nullptr, 203}}},
        {{29},
         {{5, "Knopscherm 1 NIET gebruiken"},
          {6, "Knopscherm 2 NIET gebruiken"},
          {7, "Thermostaatscherm NIET gebruiken"},
          {8, "Muziekscherm NIET gebruiken"}}},
        {{31}, {{1, "Voorwaarden gebruiken"}, {2, "Altijd zenden"}, {3, "MasterMode", cEndsWith, "56"}}},
        {{34}, {{1, "Voorwaarden gebruiken"}, {2, "Slave mode mogelijk"}}},
        {{121, 123},
         {{3, "Sfeer enkel aan"},
          {4, "Memofunctie gebruiken"},
          {5, "Sferen uitschakelen"},
          {6, "Sfeeracties gebruiken"},
          {7, "Niet reageren op groepsreset"},
          {8, "SfeerStatus verzenden (Master)"},
          {10, "Kort drukken bij op/af dimmen = aan/uit"}}},
        {{219},
         {{1, "Kanaal 1"},
          {2, "Kanaal 2"},
          {3, "Kanaal 3"},
          {4, "Kanaal 4"},
          {5, "Kanaal 5"},
          {6, "Stijglijn 2"},
          {7, "Stijglijn 3"},
          {8, "Set/Reset actief"},
          {9, "Sfeer aan/uit"},
          {10, "Memo aan"}}},
        {{223},
         {{1, "Indruk/los"},
          {2, "Groep RC5"},
          {3, "RC5 bus"},
          {12, "16"},
          {13, "8"},
          {14, "4"},
          {15, "2"},
          {16, "1"}}},
    };
    return rows;
}

// The legacy relay (P_1): every bit has a caption, some stay disabled.
constexpr const char *kP1Captions[16] = {"Uit bij opstart", "M/S_S/R",     "Refresh aan", "Niet invers",
                                         "M/S_T off",       "Reserve",     "GroepsSet",   "GroepsReset",
                                         "And actief",      "Or actief",   "Inp actief",  "Cyclus actief",
                                         "Klok actief",     "Verberg klok", "Input af",   "Reserve"};
// Counted from 0, so the false entries are bits 6, 11 and 16; they keep their captions but cannot
// be changed.
constexpr bool kP1Enabled[16] = {true, true, true, true, true, false, true, true,
                                 true, true, false, true, true, true, true, false};

// The shutter relays of a box (SWQ, RFJ): the relay b of the box has three bits.
constexpr int kBoxRelayTypes[] = {32, 323};

bool contains(const std::vector<int> &l, int v)
{
    for (int x : l)
        if (x == v)
            return true;
    return false;
}

// Keeps the text beside the number because endings and prefixes are tested on the text. Check
// hasNumber before comparing, or the marker for "no number" would be compared as if it were a
// version.
struct TVersion {
    QString text;
    int number = ZavCStuff::NoVersionNr;
    bool hasNumber() const { return number != ZavCStuff::NoVersionNr; }
};

// Tests one table condition. cEndsWith compares characters, not numbers: the ending "4" accepts
// "1.14" as well as "1.24", but not "1.15". Both number conditions are false without a number, so
// cNumBelow is not simply the opposite of cNumAbove.
bool holds(TCond c, const char *text, int n, const TVersion &v)
{
    switch (c) {
    case cAlways: return true;
    case cEndsWith: return v.text.endsWith(QLatin1String(text));
    case cNumAbove: return v.hasNumber() && v.number > n;
    case cNumBelow: return v.hasNumber() && v.number < n;
    }
    return false;
}

// Gives a bit its caption and enables it in one go, so a bit no rule names stays a disabled ".". A
// later call for the same bit replaces the caption, which the version rules rely on.
void setBit(TParamLayout &l, int bit, const QString &caption)
{
    // Bits count from 1 and the arrays from 0; a number outside 1 to 16 is ignored instead of
    // writing past the arrays.
    if (bit < 1 || bit > 16)
        return;
    l.Captions[bit - 1] = caption;
    l.Enabled[bit - 1] = true;
}

} // namespace

QString SelectableBannerText(int selectable)
{
    const QString code = ZavCStuff::instance().GetSelectableInfo(selectable);
    // The higher limit has to be tested first, as the test for 1 and above would catch these codes
    // too: 100 gives the second text, 101 this one. ParamLayout picks the banner colour by the
    // same limits, so change both together.
    if (selectable > 100)
        return trv::promptText(QStringLiteral("Deze Member is gekoppeld aan een andere, nl.: %1\rZe wordt dus NOOIT meer bij "
                                              "de selectie weer gegeven. Je maakt een FOUT als je ze toch nog elders "
                                              "gebruikt!"))
            .arg(trv::promptText(code));
    if (selectable >= 1)
        return trv::promptText(QStringLiteral("Deze Member wordt automatisch aangestuurd door een andere, nl.: %1. en wordt "
                                              "dus standaard niet meer bij de selectie weer gegeven."))
            .arg(trv::promptText(code));
    return {};
}

TParamLayout ParamLayout(const TParamMember &m, bool released)
{
    // Starts with all buttons off but VersionButton on. A type without a button row keeps that
    // state, apart from what the version rules add.
    TParamLayout l;
    l.Captions.fill(QStringLiteral("."));
    const TVersion v{m.Version, ZavCStuff::VersionNrFromText(m.Version)};

    // The selection banner.
    l.Banner = m.Selectable > 100 ? TSelectableBanner::Red
        : m.Selectable >= 1       ? TSelectableBanner::Orange
                                  : TSelectableBanner::None;
    l.BannerText = SelectableBannerText(m.Selectable);

    // The boxes show the stored bits.
    for (int i = 0; i < 16; ++i)
        l.Checked[i] = m.Params[i];

    l.RolLink = contains({1, 20, 21, 32, 228, 229, 321, 322, 323}, m.MemberType);

    // Buttons of the type.
    for (const TButtonRow &r : ButtonRows()) {
        if (!contains(r.types, m.MemberType))
            continue;
        // Set before the box check, so a box relay with a box number outside 1 to 4 still gets its
        // version button although the other buttons stay off.
        l.VersionButton = r.versionButton;
        if (r.rule == brBoxOnly && (m.BoxNr < 1 || m.BoxNr > 4))
            break;
        const bool pqnVersion = v.text.endsWith(QLatin1String("23")) || v.text.endsWith(QLatin1String("24"));
        // Reading out needs an open link for every type, whereas the test buttons and the reboot
        // are offered without one.
        l.Buttons[pbModToSoft] = r.readOut && m.LinkOpen;
        l.Buttons[pbAddressIt] = r.address && (r.rule != brPQNVersion || pqnVersion);
        // Each rule limits only its own types: a brPQNVersion row needs the right version ending,
        // a brLinkParams row needs the link, and for other rows the flag alone decides.
        l.Buttons[pbSendParameters] = r.params && (r.rule != brPQNVersion || pqnVersion)
            && (r.rule != brLinkParams || m.LinkOpen);
        l.Buttons[pbSendReboot] = r.reboot;
        // Each letter switches one button and its place in the string does not matter: "TSR?M"
        // turns on all test buttons but the dimmer, an empty string none.
        const QString tests = QLatin1String(r.tests);
        l.Buttons[pbSendToggle] = tests.contains(QLatin1Char('T'));
        l.Buttons[pbSendSet] = tests.contains(QLatin1Char('S'));
        l.Buttons[pbSendReset] = tests.contains(QLatin1Char('R'));
        l.Buttons[pbSendStatus] = tests.contains(QLatin1Char('?'));
        l.Buttons[pbSendTimer] = tests.contains(QLatin1Char('M'));
        l.Buttons[pbSendDimmer] = tests.contains(QLatin1Char('D'));
        break;
    }

    // Captions of the type.
    for (const TCaptionRow &r : CaptionRows()) {
        // Goes on to the next row instead of stopping, because a later row of the same type may be
        // the one whose condition holds.
        if (!contains(r.types, m.MemberType) || !holds(r.rowCond, r.rowText, 0, v))
            continue;
        for (const TCaption &c : r.bits)
            if (holds(c.cond, c.text, c.n, v))
                setBit(l, c.bit, QString::fromUtf8(c.caption));
    }
    for (int t : kBoxRelayTypes)
        if (m.MemberType == t && m.BoxNr >= 1 && m.BoxNr <= 4) {
            // Each box number takes three bits four apart: box 2 gets bits 2, 6 and 10, box 4 gets
            // 4, 8 and 12. The four boxes therefore never share a bit, and bits 13 to 16 stay
            // unused.
            setBit(l, m.BoxNr, QStringLiteral("Reset timer actief (Rolluik)"));
            setBit(l, m.BoxNr + 4, QStringLiteral("Berging functie (timer)"));
            setBit(l, m.BoxNr + 8, QStringLiteral("Relaistimer in minuten"));
        }
    // This type has no row in the caption table; its captions and enabled states are all written
    // here, without setBit, because a captioned bit may be disabled.
    if (m.MemberType == 228) {
        for (int i = 0; i < 16; ++i) {
            l.Captions[i] = QString::fromUtf8(kP1Captions[i]);
            l.Enabled[i] = kP1Enabled[i];
        }
        // Bit 15 is shown ticked whatever is stored.
        l.Checked[14] = true;
        // And, Or and the cycle exclude each other.
        if (m.Params[8])
            l.Enabled[9] = l.Enabled[11] = false;
        // With only bit 10 stored, bits 9 and 12 are disabled while bit 10 itself stays enabled,
        // so that it can be cleared to free the others.
        if (m.Params[9])
            l.Enabled[8] = l.Enabled[11] = false;
        if (m.Params[11])
            l.Enabled[8] = l.Enabled[9] = false;
    }

    // Version rules, for every member.
    if (v.text.startsWith(QLatin1String("SDim"))) {
        l.Buttons[pbSendDimmer] = true;
        l.VersionButton = false;
        // Only adds the status button; at other addresses the button keeps what the type's row
        // gave it.
        if (m.Address >= 221 && m.Address <= 228)
            l.Buttons[pbSendStatus] = true;
    }
    // Legacy input modules, by the number of their VERSION whether it was
    // written "in_1.27" or "in_27".
    if (v.text.startsWith(QLatin1String("in_")) && v.hasNumber()) {
        // Numbers 1 to 19 add just the reboot, 21 to 27 also the parameters and two bits. Number
        // 20 and those above 27 fall in neither range and keep the layout of their type.
        if (v.number >= 1 && v.number <= 19) {
            l.Buttons[pbSendReboot] = true;
        } else if (v.number >= 21 && v.number <= 27) {
            l.Buttons[pbSendParameters] = true;
            l.Buttons[pbSendReboot] = true;
            // Replaces what the type's row gave these two bits: a type 1 member loses "Aan bij
            // opstart" on bit 1 here, while its bits from 3 on keep their captions.
            setBit(l, 1, QStringLiteral("Herhaling"));
            setBit(l, 2, QStringLiteral("Teller"));
        }
    }

    // Has to come after all the rules, since each of them may enable bits again. Captions, ticks
    // and buttons stay as worked out.
    if (released)
        l.Enabled.fill(false);
    return l;
}
