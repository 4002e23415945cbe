// The register map: the role of a line of every table, by its number, the
// row's function and switch and its owner's pins, AND/OR names, step
// machine and clock.
#include "members/RegisterMap.h"

#include "support/QtPrinters.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

using regmap::TClockRow;

// The lookups a rule may need, answered from the case's own tables.
struct FakeLookups : regmap::TLineLookups {
    QHash<QString, QString> stepNames;        // "table/owner/line" -> name
    // The line in the key is the first one of a time switch, not the line under test: 11 is seeded
    // for switch 2 and 6 for switch 1, which fits 1 + 5 * switch.
    QHash<QString, TClockRow> clockRows;      // "owner/line" -> register-1 row
    // A key that was not seeded gives an empty string and adds nothing to the hash, so a wrong
    // table, owner or start line shows up as an empty detail in the comparison.
    QString StepMachineName(const QString &table, const QString &ownerId, int startLine) override
    {
        return stepNames.value(table + '/' + ownerId + '/' + QString::number(startLine));
    }
    // No row has to differ from a row of zeros, as a zero day or hour is a value of its own. Hence
    // the test with contains() and the nullopt, where value() alone would return a default row.
    std::optional<TClockRow> ClockRow(const QString &ownerId, int line) override
    {
        const QString k = ownerId + '/' + QString::number(line);
        // Switch 24 takes this path: no row is seeded for it, and its case expects the bare "Act
        // 24: " as role instead of no location.
        if (!clockRows.contains(k))
            return std::nullopt;
        return clockRows.value(k);
    }
};

// One line of a table with what Locate must say about it. The last two fields have defaults
// because only the clock cases set them; the other rows stop after the key.
struct Case {
    const char *table;
    int line;
    int function;
    int pins;           // the owner's PINS
    const char *role;   // nullptr: no location
    // The variable part that goes with the role, such as the AND text or the name of the step
    // machine; empty for roles that stand alone.
    const char *detail;
    // Can differ from the table: AND lines of SWC give "AndLogic", and virtual lines of PQN give
    // "VirtSturing".
    const char *key;
    int switchNr = 0;
    const char *version = "X_1";
};

constexpr const char *kNone = nullptr;

const Case kCases[] = {
    // Inputs: LED or input by the row's function; the inputs a variant lacks are virtual control.
    {"PQN", 3, 0, 2, "LED op aansl. 1", "", "PQN"},
    {"PQN", 21, 0, 6, "LED op aansl. 3", "", "PQN"},
    {"PQN", 21, 16, 6, "Ingang aansl. 3", "", "PQN"},
    {"PQN", 21, 0, 4, "LED op aansl. 3", "", "PQN"},
    {"PQN", 21, 0, 2, "Virt commando", "", "VirtSturing"},
    {"PQN", 19, 48, 2, "Virt. sturing", "", "VirtSturing"},
    {"PQN", 27, 0, 2, "Virt. sturing", "", "VirtSturing"},
    {"PQN", 34, 0, 2, "Virt commando", "", "VirtSturing"},
    {"PQN", 35, 0, 4, "Virt. sturing", "", "VirtSturing"},
    {"PQN", 36, 0, 4, "Virt commando", "", "VirtSturing"},
    {"PQN", 35, 0, 6, "LED op aansl. 5", "", "PQN"},
    {"PQN", 36, 0, 2, "Virt commando", "", "VirtSturing"},
    {"PQN", 43, 0, 4, "Virt. sturing", "", "VirtSturing"},
    {"PQN", 50, 32, 6, "Ingang aansl. 6", "", "PQN"},
    {"PQN", 51, 0, 6, "Virt. sturing", "", "VirtSturing"},
    {"PQN", 58, 0, 6, "Virt commando", "", "VirtSturing"},
    {"PQN", 59, 0, 6, "Virt. sturing", "", "VirtSturing"},
    {"PQN", 69, 0, 6, "Virt commando", "", "VirtSturing"},
    {"PQN", 84, 0, 6, "Virt commando", "", "VirtSturing"},
    {"PQN", 84, 0, 2, "Virt commando", "", "VirtSturing"},
    {"PQN", 67, 0, 6, "Blokkeeradres", "", "PQN"},
    {"PQN", 2, 0, 6, kNone, "", ""},
    {"PQN", 68, 0, 6, kNone, "", ""},
    {"PQN", 85, 0, 2, kNone, "", ""},
    {"PQN", 95, 0, 6, kNone, "", ""},
    {"PQN", 96, 0, 2, "1x Pulsen", "", "PQN"},
    {"PQN", 99, 0, 4, "1x Pulsen", "", "PQN"},
    {"PQN", 100, 0, 6, "2x Pulsen", "", "PQN"},
    {"PQN", 127, 0, 6, "8x Pulsen", "", "PQN"},
    {"PQN", 128, 0, 6, kNone, "", ""},
    // Relay: slaves, AND and OR with their names, the step machine with its name.
    {"SWC", 2, 0, 0, kNone, "", ""},
    {"SWC", 3, 0, 0, "Ventilatorsturing", "", "SWC"},
    {"SWC", 4, 0, 0, "Slave bij Set", "", "SWC"},
    {"SWC", 5, 0, 0, "Slave bij Reset", "", "SWC"},
    {"SWC", 13, 0, 0, kNone, "", ""},
    {"SWC", 14, 0, 0, "And voorw: ", "Licht EN", "AndLogic"},
    {"SWC", 19, 0, 0, "And voorw: ", "Licht EN", "AndLogic"},
    {"SWC", 25, 0, 0, "Or voorw: ", "Licht OF", "OrLogic"},
    {"SWC", 26, 0, 0, "And waar: ", "Licht EN", "AndLogic"},
    {"SWC", 33, 0, 0, "And onwaar: ", "Licht EN", "AndLogic"},
    {"SWC", 34, 0, 0, "Or waar: ", "Licht OF", "OrLogic"},
    {"SWC", 41, 0, 0, "Or onwaar: ", "Licht OF", "OrLogic"},
    {"SWC", 42, 0, 0, "Start St.Automaat: ", "Trap", "StLogic"},
    {"SWC", 43, 0, 0, "Actie in St.Automaat: ", "Trap", "StLogic"},
    {"SWC", 123, 0, 0, "Actie in St.Automaat: ", "Trap", "StLogic"},
    // Status module: toggles with their Set and Reset reactions.
    {"QSX", 16, 0, 0, "Statuslijst", "", "QSX"},
    {"QSX", 47, 0, 0, "Statuslijst", "", "QSX"},
    {"QSX", 48, 0, 0, "Toggle 1 Actie", "", "QSX"},
    {"QSX", 51, 0, 0, "Toggle 4 Actie", "", "QSX"},
    {"QSX", 52, 0, 0, kNone, "", ""},
    {"QSX", 63, 0, 0, kNone, "", ""},
    {"QSX", 64, 0, 0, "Toggle 1 Reactie bij Set", "", "QSX"},
    {"QSX", 70, 0, 0, "Toggle 1 Reactie bij Reset", "", "QSX"},
    {"QSX", 76, 0, 0, "Toggle 2 Reactie bij Set", "", "QSX"},
    {"QSX", 106, 0, 0, "Toggle 4 Reactie bij Reset", "", "QSX"},
    {"QSX", 111, 0, 0, "Toggle 4 Reactie bij Reset", "", "QSX"},
    {"QSX", 112, 0, 0, "Reeks bij opstart", "", "QSX"},
    {"QSX", 117, 0, 0, "Reeks bij opstart", "", "QSX"},
    {"QSX", 118, 0, 0, kNone, "", ""},
    // Legacy infra-red: channel of the line.
    {"OLDRC5", 2, 0, 0, "Indrukken kanaal: 0", "", "ir_"},
    {"OLDRC5", 65, 0, 0, "Indrukken kanaal: 63", "", "ir_"},
    {"OLDRC5", 66, 0, 0, "Loslatenkanaal: 0", "", "ir_"},
    {"OLDRC5", 127, 0, 0, "Loslatenkanaal: 61", "", "ir_"},
    {"OLDRC5", 1, 0, 0, kNone, "", ""},
    // Clock: every line of a time switch reads its register-1 row.
    {"RTC", 13, 0, 0, "Act 2: ma,di,wo,do,vr @ 7:5 (0/0) - On", "", "RTC", 2, "RTC_83"},
    {"RTC", 11, 0, 0, "Act 2: ma,di,wo,do,vr @ 7:5 (0/0) - On", "", "RTC", 2, "RTC_83"},
    {"RTC", 6, 0, 0, "Act 1: Ma t/m vr @ 22:30 (24/12) - Off", "", "RTC", 1, "RTC_81"},
    {"RTC", 10, 0, 0, "Act 1: Ma t/m vr @ 22:30 (24/12) - Off", "", "RTC", 1, "RTC_81"},
    {"RTC", 121, 0, 0, "Act 24: ", "", "RTC", 24, "RTC_83"},
    {"RTC", 107, 0, 0, kNone, "", "", 255, "RTC_83"},
    {"RTC", 5, 0, 0, kNone, "", "", 0, "RTC_83"},
    {"RTC", 126, 0, 0, kNone, "", "", 0, "RTC_83"},
    // Bell, legacy dimmer, climate and touchscreen.
    {"CJ8", 8, 0, 0, "Start Beltoon 1", "", "CJ8"},
    {"CJ8", 15, 0, 0, "Start Beltoon 8", "", "CJ8"},
    {"CJ8", 16, 0, 0, "Blokk. Beltoon 1", "", "CJ8"},
    {"CJ8", 23, 0, 0, "Blokk. Beltoon 8", "", "CJ8"},
    {"CJ8", 24, 0, 0, kNone, "", ""},
    {"OLDDIM", 3, 0, 0, "Sfeeractie 1", "", "ana_"},
    {"OLDDIM", 10, 0, 0, "Sfeeractie 8", "", "ana_"},
    {"OLDDIM", 2, 0, 0, kNone, "", ""},
    {"HCQ", 23, 0, 0, kNone, "", ""},
    {"HCQ", 24, 0, 0, "Verwarmen uit", "", "HCQ"},
    {"HCQ", 28, 0, 0, "Verwarmen -0.5°C", "", "HCQ"},
    {"HCQ", 36, 0, 0, "Verwarmen -1,5°C", "", "HCQ"},
    {"HCQ", 56, 0, 0, "Koelen -1,5°C", "", "HCQ"},
    {"HCQ", 64, 0, 0, kNone, "", ""},
    {"HCQ", 75, 0, 0, "Voorwaarde Hybernate", "", "HCQ"},
    {"HQI", 6, 0, 0, "Drukknop 1, scherm 1", "", "HQI"},
    {"HQI", 13, 0, 0, "Drukknop 1, scherm 1", "", "HQI"},
    {"HQI", 14, 0, 0, "Led drukknop 1, scherm 1", "", "HQI"},
    {"HQI", 15, 0, 0, "Drukknop 2, scherm 1", "", "HQI"},
    {"HQI", 42, 0, 0, "Drukknop 1, scherm 2", "", "HQI"},
    {"HQI", 77, 0, 0, "Led drukknop 4, scherm 2", "", "HQI"},
    {"HQI", 78, 0, 0, kNone, "", ""},
    {"HQI", 122, 0, 0, kNone, "", ""},
    {"HQI", 125, 0, 0, "Codeklavier uitgang 1", "", "HQI"},
    {"HQI", 1005, 0, 0, kNone, "", ""},
    // The rest, one or two lines each.
    {"SWQ", 8, 0, 0, "Slave van relais 1", "", "SWQ"},
    {"SWQ", 15, 0, 0, "Slave van relais 4", "", "SWQ"},
    {"GLW1K", 9, 0, 0, "Sfeer actieadres2", "", "GLW1K"},
    {"GLW1K", 11, 0, 0, kNone, "", ""},
    {"MVD", 12, 0, 0, "Interne voorw", "", "MVD"},
    {"VSN", 8, 0, 0, "Stop detectie", "", "VSN"},
    {"PHQ", 4, 0, 0, kNone, "", ""},
    {"PHQ", 5, 0, 0, "Meetp 1: (Lichter)", "", "PHQ"},
    {"PHQ", 12, 0, 0, "Meetp 1: (Donkerder)", "", "PHQ"},
    {"PHQ", 13, 0, 0, kNone, "", ""},
    {"PHQ", 82, 0, 0, "Meetp 8: (Lichter)", "", "PHQ"},
    {"PHQ", 89, 0, 0, "Meetp 8: (Donkerder)", "", "PHQ"},
    {"QTH", 39, 0, 0, "Stop max alarm", "", "QTH"},
    {"HVQ", 14, 0, 0, "Modbus Error adres", "", "HVQ"},
    {"HVQ", 7, 0, 0, kNone, "", ""},
    {"QPT", 3, 0, 0, "Te volgen relais", "", "QPT"},
    {"QPM", 24, 0, 0, "Gestuurd door kan1", "", "QPM"},
    {"QPM", 109, 0, 0, "Gestuurd door kan8", "", "QPM"},
    {"QPM", 26, 0, 0, kNone, "", ""},
    {"AKQ", 3, 0, 0, "Uitgang 1", "", "AKQ"},
    {"AKQ", 18, 0, 0, "Uitgang 4", "", "AKQ"},
    {"AKQ", 22, 0, 0, "Uitgang bel", "", "AKQ"},
    {"AKQ", 113, 0, 0, kNone, "", ""},
    {"AQP", 8, 0, 0, "Uitgang 1 ", "", "AQP"},
    {"AQP", 23, 0, 0, "Uitgang 4 ", "", "AQP"},
    {"AQP", 24, 0, 0, "Belknop: ", "", "AQP"},
    {"AQP", 41, 0, 0, "Stuuradres Backlight nacht", "", "AQP"},
    {"AQPC", 0, 0, 0, "Voorwaarde bij code 0", "", "AQP"},
    {"AQPC", 124, 0, 0, "Voorwaarde bij code 124", "", "AQP"},
    {"RGBW", 57, 0, 0, "", "", "RGBW"},
    {"DMX", 5, 0, 0, "Stuuradres", "", "DMX"},
    {"DMX", 32, 0, 0, kNone, "", ""},
    {"ANQ", 16, 0, 0, "Controleadres", "", "ANQ"},
    {"INOLD", 2, 0, 0, "Schakelaar 1", "", "in_"},
    {"INOLD", 81, 0, 0, "Schakelaar 8", "", "in_"},
    {"INOLD", 82, 0, 0, kNone, "", ""},
    {"OLDLOGIC", 12, 0, 0, "And voorw: ", "Licht EN", "AndLogic"},
    {"OLDLOGIC", 21, 0, 0, "Or onwaar: ", "Licht OF", "OrLogic"},
    {"OLDLOGIC", 22, 0, 0, kNone, "", ""},
    {"OLDLOGIC", 65, 0, 0, "Start Cyclus: ", "Cyclus kelder", "StLogic"},
    {"OLDLOGIC", 96, 0, 0, "Actie in Cyclus: ", "Cyclus kelder", "StLogic"},
    {"EXTMSG", 3, 0, 0, kNone, "", ""},
    {"EID", 2, 0, 0, kNone, "", ""},
    {"AN10V", 4, 0, 0, kNone, "", ""},
    {"MTSPEEDACT", 0, 0, 0, "Sneltoets Touch", "", "MTSpeedBut"},
};

} // namespace

// Runs every row of kCases against one set of lookups. The owner is always H1, since the seeded
// keys carry that id.
TEST(RegisterMap, RoleOfEveryKindOfLine)
{
    FakeLookups look;
    look.stepNames.insert(QStringLiteral("SWC/H1/42"), QStringLiteral("Trap"));
    look.stepNames.insert(QStringLiteral("OLDLOGIC/H1/65"), QStringLiteral("Cyclus kelder"));
    // Gives "ma,di,wo,do,vr @ 7:5 (0/0) - On": 31 is 1 + 2 + 4 + 8 + 16, Monday to Friday as day
    // bits. Hour and minute come out without leading zeros.
    look.clockRows.insert(QStringLiteral("H1/11"), TClockRow{31, 7, 5, 0, 0, true});
    // The cases that read this row have version RTC_81, where 8 is a code for "Ma t/m vr". As day
    // bits it would be Thursday alone.
    look.clockRows.insert(QStringLiteral("H1/6"), TClockRow{8, 22, 30, 24, 12, false});

    for (const Case &c : kCases) {
        // The table is looked up by its name for each case. The ASSERT after it ends the whole
        // test, as the pointer is dereferenced further on.
        const regmap::TTable *t = regmap::FindTable(QString::fromLatin1(c.table));
        ASSERT_NE(t, nullptr) << c.table;
        // A new owner per case, so that pins and version of one row cannot leak into the next. The
        // AND and OR texts are the same for all and show up only in lines that have such a role.
        regmap::TOwner owner;
        owner.memberId = QStringLiteral("H1");
        owner.pins = c.pins;
        owner.version = QString::fromLatin1(c.version);
        owner.andText = QStringLiteral("Licht EN");
        owner.orText = QStringLiteral("Licht OF");
        const std::optional<regmap::TLocation> loc =
            regmap::Locate(*t, regmap::TLine{c.line, c.function, c.switchNr}, owner, &look);
        // Names the failing row in the output, since all cases share the same EXPECT lines.
        const std::string where = std::string(c.table) + " line " + std::to_string(c.line) + " function "
            + std::to_string(c.function) + " pins " + std::to_string(c.pins);
        // The continue is needed: the checks below demand a location, which these rows must not
        // have. The message prints the role that was found, if there was one.
        if (!c.role) {
            EXPECT_FALSE(loc.has_value()) << where << " gave " << (loc ? loc->role.toStdString() : "");
            continue;
        }
        // Must be an ASSERT, as the next lines dereference the optional.
        ASSERT_TRUE(loc.has_value()) << where;
        // Read as UTF-8 because of the degree sign in the climate texts, which is outside ASCII.
        // The comparison is literal, so "-0.5" with a point and "-1,5" with a comma both have to
        // match as they stand.
        EXPECT_EQ(loc->role, QString::fromUtf8(c.role)) << where;
        EXPECT_EQ(loc->detail, QString::fromUtf8(c.detail)) << where;
        EXPECT_EQ(loc->editorKey, QString::fromLatin1(c.key)) << where;
    }
}

// The same number means different things by version: day bits for RTC_83 and RTC_84, a code for
// RTC_81 and RTC_82.
TEST(RegisterMap, ClockDayTexts)
{
    struct DayCase {
        const char *version;
        int dow;
        const char *text;
    };
    // Bits run from Monday = 1 to Sunday = 64, so 96 = 32 + 64 is the weekend and 65 is "ma,zo".
    // Only the low 8 bits count: 256 + 127 reads as 127. Bit 128 names no day, yet 255 is listed
    // day by day and not as "Alle dagen". Zero is "Nooit" in bits but "Alle dagen" as a code, and
    // codes from 11 on give an empty text.
    const DayCase cases[] = {
        {"RTC_83", 127, "Alle dagen"},   {"RTC_83", 1, "Elke maandag"}, {"RTC_83", 64, "Elke zondag"},
        {"RTC_83", 96, "Weekend"},       {"RTC_83", 0, "Nooit"},        {"RTC_83", 3, "ma,di"},
        {"RTC_84", 65, "ma,zo"},         {"RTC_83", 31, "ma,di,wo,do,vr"},
        {"RTC_83", 128, ""},             {"RTC_83", 255, "ma,di,wo,do,vr,za,zo"},
        {"RTC_83", 256 + 127, "Alle dagen"},
        {"RTC_81", 0, "Alle dagen"},     {"RTC_81", 8, "Ma t/m vr"},    {"RTC_82", 10, "Za - zo"},
        {"RTC_82", 11, ""},              {"RTC_82", 127, ""},
    };
    // Only EXPECT is used, so one wrong text does not hide the others; the message carries version
    // and number.
    for (const DayCase &c : cases)
        EXPECT_EQ(regmap::ClockDayText(QString::fromLatin1(c.version), c.dow), QString::fromUtf8(c.text))
            << c.version << " " << c.dow;
}

// Several types can share a table, such as 21 and 24 with PQN, so the mapping cannot be turned
// round to find a type.
TEST(RegisterMap, TableOfEachMemberType)
{
    struct TypeCase {
        int type;
        const char *table; // nullptr: the type has no action table
    };
    // The last four types pin the other outcome: TableOfMemberType returns nullptr for them, and
    // callers have to check for it.
    const TypeCase cases[] = {{1, "SWC"},      {20, "SWC"},    {2, "GLW1K"},     {21, "PQN"},   {24, "PQN"},
                              {10, "AKQ"},     {61, "AKQ"},    {62, "AQP"},      {321, "SWQ"},  {323, "SWQ"},
                              {123, "RGBW"},   {122, "EID"},   {219, "OLDDIM"},  {222, "INOLD"}, {228, "OLDLOGIC"},
                              {4, nullptr},    {19, nullptr},  {229, nullptr},   {266, nullptr}};
    for (const TypeCase &c : cases) {
        const regmap::TTable *t = regmap::TableOfMemberType(c.type);
        // The two outcomes need separate checks. In the else branch a missing table is turned into
        // an empty name, so the comparison fails with the type number instead of dereferencing a
        // null pointer.
        if (!c.table)
            EXPECT_EQ(t, nullptr) << c.type;
        else
            EXPECT_EQ(t ? t->table : QString(), QString::fromLatin1(c.table)) << c.type;
    }
}
