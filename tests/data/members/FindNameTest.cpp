// Naming a run of action lines by what they switch.
#include "data/uFindName.h"
#include "platform/dataset/DataSet.h"

#include <gtest/gtest.h>
#include <memory>

using trv::DataSet;
using trv::FieldDef;

namespace {

// One row of the lines data set, with the fields in the order appendRecord expects.
struct Line {
    // The kind of line. The cases below use 16 for Reset, 32 for Toggle, 96 for Timer, 128 for
    // Dimmer, 208 for Select and 224 for Data.
    int function;
    // Matters when hasFlank is passed as true; otherwise differing values are ignored.
    int flank;
    // The line's number, whose meaning depends on function: a data value, a dimmer value or a
    // command.
    int aad;
    const char *actionId;
    const char *aname;
    const char *dataName;
};

// Both data sets live in memory. members is filled once per test and is searched for the target of
// a line; lines is refilled for each case.
class FindName : public ::testing::Test {
protected:
    void SetUp() override
    {
        members.setFieldDefs({FieldDef::string(QStringLiteral("MEMBERID"), 20), FieldDef::integer(QStringLiteral("MEMBERTYPE")),
                              FieldDef::string(QStringLiteral("STRVAL1"), 20), FieldDef::string(QStringLiteral("STRVAL2"), 20),
                              FieldDef::string(QStringLiteral("STRVAL3"), 20), FieldDef::string(QStringLiteral("STRVAL4"), 20),
                              FieldDef::string(QStringLiteral("STRVAL5"), 20), FieldDef::string(QStringLiteral("STRVAL6"), 20),
                              FieldDef::string(QStringLiteral("STRVAL7"), 20), FieldDef::string(QStringLiteral("STRVAL8"), 20)});
        members.createDataSet();
        // A record may give fewer values than there are fields. In the tests below, type 7 acts as
        // the temperature sensor and type 16 as the audio device.
        members.appendRecord({QStringLiteral("LAMP"), 1});
        members.appendRecord({QStringLiteral("TEMP"), 7});
        // STRVAL1 supplies the text for command 1. STRVAL2 is empty, so command 2 is expected to
        // give the line's own ANAME.
        members.appendRecord({QStringLiteral("QAX"), 16, QStringLiteral("Radio"), QString()});
        members.appendRecord({QStringLiteral("DIM"), 2});
        lines.setFieldDefs({FieldDef::integer(QStringLiteral("FUNCTION")), FieldDef::integer(QStringLiteral("FLANK")),
                            FieldDef::integer(QStringLiteral("AAD")), FieldDef::string(QStringLiteral("ACTIONID"), 20),
                            FieldDef::string(QStringLiteral("ANAME"), 40), FieldDef::string(QStringLiteral("DATANAME"), 40)});
    }
    QString name(std::initializer_list<Line> rows, bool hasFlank = false)
    {
        // The helper is called several times in one test, so the rows of the previous call are
        // dropped before the set is created again.
        if (lines.active())
            lines.close();
        lines.createDataSet();
        for (const Line &l : rows)
            lines.appendRecord({l.function, l.flank, l.aad, QLatin1String(l.actionId), QLatin1String(l.aname),
                                QLatin1String(l.dataName)});
        // Appending leaves the cursor on the last row, and the naming starts from the current row.
        lines.first();
        return TFindName::GiveAName(lines, hasFlank, &members);
    }
    DataSet members{QStringLiteral("cdsMembers")};
    DataSet lines{QStringLiteral("cdsSWC")};
};

TEST_F(FindName, SwitchingLines)
{
    struct Case {
        // A vector owns its rows. An initializer_list kept in a struct would refer to an array
        // that is already gone.
        std::vector<Line> rows;
        bool hasFlank;
        const char *name;
        const char *id;
    };
    // The Reset and Toggle cases differ in one thing at a time. With hasFlank, equal flanks let
    // the toggled Lamp win and flanks 0 and 1 keep Reset A; without hasFlank the same 0 and 1 give
    // Lamp. A second line of 48 is no Toggle, so Reset A stays.
    const std::vector<Case> cases = {
        {{{0, 0, 0, "", "", ""}}, false, "", ""},
        {{{48, 0, 5, "LAMP", "Lamp", ""}}, false, "Lamp", "LAMP"},
        // Reset then Toggle: the toggled target names the line.
        {{{16, 0, 5, "A", "Reset A", ""}, {32, 0, 6, "LAMP", "Lamp", ""}}, true, "Lamp", "LAMP"},
        {{{16, 0, 5, "A", "Reset A", ""}, {32, 1, 6, "LAMP", "Lamp", ""}}, true, "Reset A", "A"},
        {{{16, 0, 5, "A", "Reset A", ""}, {32, 1, 6, "LAMP", "Lamp", ""}}, false, "Lamp", "LAMP"},
        {{{16, 0, 5, "A", "Reset A", ""}, {48, 0, 6, "LAMP", "Lamp", ""}}, false, "Reset A", "A"},
        // A settings line followed by switching lines: the first of them.
        {{{192, 0, 0, "", "x", ""}, {0, 0, 0, "", "", ""}, {96, 0, 1, "LAMP", "Lamp", ""}}, false, "Lamp", "LAMP"},
        {{{192, 0, 0, "", "x", ""}, {0, 0, 0, "", "", ""}, {64, 0, 0, "", "", ""}, {224, 0, 0, "", "", ""}},
         false, "**", ""},
        // Fewer rows than the steps: the last row is read again.
        {{{192, 0, 0, "", "x", ""}}, false, "**", ""},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        if (lines.active())
            lines.close();
        lines.createDataSet();
        for (const Line &l : c.rows)
            lines.appendRecord({l.function, l.flank, l.aad, QLatin1String(l.actionId), QLatin1String(l.aname),
                                QLatin1String(l.dataName)});
        lines.first();
        EXPECT_EQ(TFindName::GiveAName(lines, c.hasFlank, &members), QLatin1String(c.name)) << i;
        // GiveAName also sets the global FoundActionID, which the next call overwrites, so it is
        // checked right after the name.
        EXPECT_EQ(FoundActionID, QLatin1String(c.id)) << i;
    }
}

TEST_F(FindName, DataLines)
{
    // Data 63, Select, Dimmer to 220: the Select line's target names it.
    EXPECT_EQ(name({{224, 0, 63, "DATAW", "", ""}, {208, 0, 4, "DIM", "Dimmer hal", ""}, {128, 0, 220, "X", "Stop", ""}}),
              QStringLiteral("Dimmer hal"));
    // The id comes from the same line as the name, here the Select line in the middle.
    EXPECT_EQ(FoundActionID, QStringLiteral("DIM"));
    // Any other data value: the Dimmer line itself.
    EXPECT_EQ(name({{224, 0, 10, "DATAW", "", ""}, {208, 0, 4, "DIM", "Dimmer hal", ""}, {128, 0, 220, "X", "Stop", ""}}),
              QStringLiteral("Stop"));
    // The rows differ from the first case in the data value alone, 10 instead of 63, and that
    // moves both name and id to the third line.
    EXPECT_EQ(FoundActionID, QStringLiteral("X"));
    // A data word to a temperature sensor: its name and the data word's name.
    EXPECT_EQ(name({{224, 0, 40, "DATAW", "", "20 graden"}, {208, 0, 4, "TEMP", "Thermo", ""}, {0, 0, 0, "", "", ""}}),
              QStringLiteral("Thermo: 20 graden"));
    // Name and id part ways here: the text starts with the sensor's name, but the id is that of
    // the data word.
    EXPECT_EQ(FoundActionID, QStringLiteral("DATAW"));
    // Data then Timer: the timer line.
    EXPECT_EQ(name({{224, 0, 5, "DATAW", "", ""}, {96, 0, 4, "LAMP", "Lamp", ""}}), QStringLiteral("Lamp"));
    // With 48 in place of the Timer's 96, the second line is not accepted, so the result is "**"
    // and the id is cleared.
    EXPECT_EQ(name({{224, 0, 5, "DATAW", "", ""}, {48, 0, 4, "LAMP", "Lamp", ""}}), QStringLiteral("**"));
    EXPECT_TRUE(FoundActionID.isEmpty());
}

TEST_F(FindName, MiscCommandsToAudio)
{
    struct Case {
        int command;
        const char *text;
    };
    // 0, 9 and 10 have fixed texts, while 1 and 2 depend on the device's fields and the line's
    // name. 12 has no text, so "**" follows the device name.
    const Case cases[] = {{0, "Stop"}, {1, "Radio"}, {2, "Misc"}, {9, "Vol +"}, {10, "Vol -"}, {12, "**"}};
    for (const Case &c : cases) {
        // The command travels in aad of the first row, and the second row selects the device.
        EXPECT_EQ(name({{64, 0, c.command, "MISCW", "Misc", ""}, {208, 0, 3, "QAX", "Keuken audio", ""}}),
                  QStringLiteral("Keuken audio: ") + QLatin1String(c.text))
            << c.command;
        EXPECT_EQ(FoundActionID, QStringLiteral("QAX"));
    }
    // A Select to a member that is no audio device names nothing.
    EXPECT_EQ(name({{64, 0, 1, "MISCW", "Misc", ""}, {208, 0, 3, "LAMP", "Lamp", ""}}), QStringLiteral("**"));
    // The id is set although no name was found, so an id that is not empty does not prove that
    // there is a name.
    EXPECT_EQ(FoundActionID, QStringLiteral("LAMP"));
}

TEST_F(FindName, EmptyOrClosedLinesNameNothing)
{
    // The fixture defines the fields but does not open the set, so this call gets a closed one.
    EXPECT_EQ(TFindName::GiveAName(lines, false, &members), QStringLiteral("**"));
    lines.createDataSet();
    // Now the set is open but has no rows. That differs from a single row of zeros, which gives an
    // empty name instead of "**".
    EXPECT_EQ(TFindName::GiveAName(lines, false, &members), QStringLiteral("**"));
    EXPECT_TRUE(FoundActionID.isEmpty());
}

} // namespace
