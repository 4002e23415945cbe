// The functions a clicked member is offered, per member type and request,
// with the captions that follow the member; the targets that are refused;
// and the room the caller's lines leave for functions of two or three lines.
#include "PickerFixture.h"
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"

#include "platform/dataset/RowAccess.h"

using namespace trv::test;

namespace {

// One row of the table below. The rows fill it by position, so a case on another line must also
// spell out both captions, the table and the member before it; a field added in the middle would
// shift the values of the rows that do so.
struct TPanelCase {
    const char *name;
    const char *target;
    TPickRequest request;
    TPickOptions options;
    // Compared as a list, so the order of the buttons counts as well as which ones are there.
    QStringList shown;
    // Checked for each row, even one whose list has no such button: the group control 254 offers
    // neither reset nor set, yet both captions must read "Reset" and "Set".
    const char *resetCaption = "Reset";
    const char *setCaption = "Set";
    const char *table = "PQN";
    const char *member = "IN";
    int line = 3;
};

// What a relay is still offered when one line is left. btnSwitch writes two lines, an open and a
// close, so rows with more room append it.
const QStringList kRelay{"btnToggle", "btnReset", "btnSet", "btnTimer", "btnGarageDoor"};
// Appended for a relay whose PARAM4 is set. The direct-current buttons fill two lines, so the
// whole group goes when one line is left.
const QStringList kShutter{"btnRol", "btnRolUp", "btnRolDown"};

const TPanelCase kPanels[] = {
    {"relay", "R1", TPickRequest::Line, {}, kRelay + QStringList{"btnSwitch"}},
    {"relay from a relay line: no switch", "R1", TPickRequest::Line, {}, kRelay, "Reset", "Set", "SWC", "HOST", 30},
    {"relay marked as shutter", "RS", TPickRequest::Line, {}, kRelay + QStringList{"btnSwitch"} + kShutter},
    {"shutter relay on one line", "RS", TPickRequest::Line, {.SelectOneLine = true}, kRelay},
    {"shutter relay on the last line", "RS", TPickRequest::Line, {}, kRelay, "Reset", "Set", "PQN", "IN", 8},
    {"paired relay on one line: switched as one relay", "RP1", TPickRequest::Line, {.SelectOneLine = true}, kRelay},
    {"paired relay on the last line", "RP1", TPickRequest::Line, {}, kRelay, "Reset", "Set", "PQN", "IN", 8},
    {"dimmer 13", "D13", TPickRequest::Line, {}, {"btnToggle", "btnReset", "btnSet", "btnDim", "btnDimPct"}},
    {"dimmer 16", "D16", TPickRequest::Line, {},
     {"btnToggle", "btnReset", "btnSet", "btnDim", "btnDimPct", "btnDimUp", "btnDimDn"}},
    {"dimmer 16 on one line", "D16", TPickRequest::Line, {.SelectOneLine = true}, {"btnToggle", "btnReset", "btnSet"}},
    {"dimmer 16 two lines from the end", "D16", TPickRequest::Line, {},
     {"btnToggle", "btnReset", "btnSet", "btnDim", "btnDimPct"}, "Reset", "Set", "PQN", "IN", 7},
    {"group control 254", "G254", TPickRequest::Line, {}, {"btnDimUp", "btnDimDn"}},
    {"group control 254 on one line", "G254", TPickRequest::Line, {.SelectOneLine = true}, {}},
    {"legacy dimmer channel", "G14", TPickRequest::Line, {}, {"btnDim", "btnDimPct"}},
    {"software member", "V", TPickRequest::Line, {}, kRelay + QStringList{"btnSwitch"}},
    {"step machine", "LOOP", TPickRequest::Line, {}, {"btnReset", "btnSet", "btnMisc"}, "Stop Loop",
     "Start Loop (Standaard)"},
    {"motion detector", "MVD", TPickRequest::Line, {}, {"btnReset", "btnSet"}, "Automatisch (Reset)",
     "Manueel aan (Set)"},
    {"temperature display", "QPT", TPickRequest::Line, {}, {"btnReset", "btnSet", "btnTempDisp"}, "Preset1 (Reset)",
     "Preset2 (Set)"},
    {"music display", "QPM", TPickRequest::Line, {}, {"btnReset", "btnMusDisp"}, "Uitschakelen (Reset)"},
    {"audio interface", "QNV", TPickRequest::Line, {}, {"btnReset", "btnMusic"}, "Uitschakelen (Reset)"},
    {"audio interface on one line", "QNV", TPickRequest::Line, {.SelectOneLine = true}, {"btnReset"},
     "Uitschakelen (Reset)"},
    {"DMX", "DMX", TPickRequest::Line, {}, {"btnToggle", "btnReset", "btnSet", "btnDMX"}},
    {"relay module with its shutter bit", "SWQ", TPickRequest::Line, {},
     {"btnToggle", "btnReset", "btnSet", "btnGarageDoor", "btnSwitch", "btnRol", "btnRolUp", "btnRolDown"}},
    {"relay module without", "SWQ1", TPickRequest::Line, {},
     {"btnToggle", "btnReset", "btnSet", "btnGarageDoor", "btnSwitch"}},
    {"two-relay module with its shutter bit", "PW2", TPickRequest::Line, {},
     {"btnToggle", "btnReset", "btnSet", "btnGarageDoor", "btnSwitch", "btnRol", "btnRolUp", "btnRolDown"}},
    {"RGBW", "RGBW", TPickRequest::Line, {}, {"btnToggle", "btnReset", "btnSet", "btnSwitch", "btnDim", "btnRGBW"}},
    {"Vintrelais", "P1", TPickRequest::Line, {},
     {"btnToggle", "btnReset", "btnSet", "btnDataTimer", "btnSwitch", "btnRol", "btnRolUp", "btnRolDown"}},
    {"Vintrelais on one line", "P1", TPickRequest::Line, {.SelectOneLine = true}, {"btnToggle", "btnReset", "btnSet"}},
    {"touchscreen on one line: no button", "HQI", TPickRequest::Line, {.SelectOneLine = true}, {}},
    {"player on one line: no button", "NUVO", TPickRequest::Line, {.SelectOneLine = true}, {}},
    {"a type without functions", "AN10V", TPickRequest::Line, {}, {}},
    {"reset or set of a relay", "R1", TPickRequest::SelectSetReset, {}, {"btnReset", "btnSet"}},
    {"reset or set of a relay module", "SWQ", TPickRequest::SelectSetReset, {}, {"btnReset", "btnSet"}},
    {"legacy input: its output on the first line", "R1", TPickRequest::Line, {},
     kRelay + QStringList{"btnSwitch", "btnLed"}, "Reset", "Set", "INOLD", "OLDIN", 1},
    {"legacy input: no output further down", "R1", TPickRequest::Line, {}, kRelay + QStringList{"btnSwitch"}, "Reset",
     "Set", "INOLD", "OLDIN", 2},
};

class Panels : public PickerFixture {
protected:
    std::vector<TMemberRow> Members() const override
    {
        // Extends the fixture's list instead of replacing it, since the cases click its members
        // too. The number pairs 6, 8 and 6, 9 continue after its last one there, 6, 7.
        auto m = PickerFixture::Members();
        m.push_back({"AN10V", 6, 8, 33, "AN10V_165", "Analoog"});
        // Unlike QTH, which has STRVAL1 = 'Dag', this thermostat carries no preset names of its
        // own, so its captions have to come from the project.
        m.push_back({"QTHE", 6, 9, 7, "QTH_51", "Thermostaat zonder namen"});
        return m;
    }
    // Opens the picker and clicks the target; the captions and buttons are
    // then those of the functions tab.
    void clickFor(const TPanelCase &c)
    {
        // A fatal assertion leaves this helper and not the test that called it, so callers wrap
        // the call in ASSERT_NO_FATAL_FAILURE. The 0 is the selection permission.
        ASSERT_TRUE(PickFor(QString::fromLatin1(c.table), QString::fromLatin1(c.member), c.line, c.request, 0,
                            c.options));
        ASSERT_TRUE(pick.Choose(QString::fromLatin1(c.target))) << "not listed";
    }
};

} // namespace

TEST_F(Panels, EachTypeAndRequestOffersItsFunctions)
{
    for (const TPanelCase &c : kPanels) {
        SCOPED_TRACE(c.name);
        // Stops the test when the picker did not open or the target was not listed; the checks
        // below would otherwise read a panel that belongs to no choice.
        ASSERT_NO_FATAL_FAILURE(clickFor(c));
        // Holds for the rows with an empty list too: a member without functions still leads to the
        // functions tab.
        EXPECT_TRUE(pick.OnFunctions());
        EXPECT_EQ(pick.Functions(), c.shown);
        EXPECT_EQ(pick.Caption(QStringLiteral("btnReset")), QString::fromUtf8(c.resetCaption));
        EXPECT_EQ(pick.Caption(QStringLiteral("btnSet")), QString::fromUtf8(c.setCaption));
        // Nothing is written until a function is chosen.
        const TPickedLine l = Stored(QString::fromLatin1(c.table), QString::fromLatin1(c.member), c.line);
        // PickFor has already posted ON_OFF and FLANK on this line, so only the target and the
        // function can show that the click itself wrote nothing.
        EXPECT_EQ(l.actionId, QString());
        EXPECT_EQ(l.function, 0);
        pick.Close();
    }
}

// A caption takes the thermostat's own preset name first and the project's text after that. The
// air conditioner goes another way: its line gives a preset number and HVQPRESET the description.
TEST_F(Panels, CaptionsOfThermostatsNameTheirPresets)
{
    const QString preset1 = trv::currentText(DataModuleKVS->cdsProjS, QStringLiteral("PRESET1"));
    const QString preset2 = trv::currentText(DataModuleKVS->cdsProjS, QStringLiteral("PRESET2"));
    // With an empty project text the expected caption would shrink to the bare prefix, and the
    // fallback could no longer be told from a missing name.
    ASSERT_FALSE(preset1.isEmpty());
    ASSERT_FALSE(preset2.isEmpty());
    // The air conditioner's lines 6 and 7 name presets 2 and 5; only 2 is described.
    Db().exec(QStringLiteral("UPDATE HVQ SET DATAAD = 2 WHERE ACTIONNR = 6"));
    Db().exec(QStringLiteral("UPDATE HVQ SET DATAAD = 5 WHERE ACTIONNR = 7"));
    Db().exec(QStringLiteral("INSERT INTO HVQPRESET (MEMBERID, PRESETNR, DESCR) VALUES ('HVQ', 2, 'Comfort')"));
    // Neither line names preset 3, so "Eco" showing up in a caption would mean that the wrong
    // description was looked up.
    Db().exec(QStringLiteral("INSERT INTO HVQPRESET (MEMBERID, PRESETNR, DESCR) VALUES ('HVQ', 3, 'Eco')"));
    const struct {
        const char *target;
        QString reset, set;
    } cases[] = {
        {"QTH", QStringLiteral("Reset - Dag"), QStringLiteral("Set - ") + preset2},
        {"QTHE", QStringLiteral("Reset - ") + preset1, QStringLiteral("Set - ") + preset2},
        {"HVQ", QStringLiteral("Reset - Comfort"), QStringLiteral("Set")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target);
        ASSERT_TRUE(PickFor(QStringLiteral("PQN"), QStringLiteral("IN"), 3));
        ASSERT_TRUE(pick.Choose(QString::fromLatin1(c.target)));
        EXPECT_EQ(pick.Functions(), (QStringList{"btnReset", "btnSet", "btnTSM"}));
        EXPECT_EQ(pick.Caption(QStringLiteral("btnReset")), c.reset);
        EXPECT_EQ(pick.Caption(QStringLiteral("btnSet")), c.set);
        pick.Close();
    }
    // An air conditioner without its preset lines keeps the bare prefixes.
    Db().exec(QStringLiteral("DELETE FROM HVQ"));
    TOpenDataSets::HVQOpen();
    LogCapture log;
    ASSERT_TRUE(PickFor(QStringLiteral("PQN"), QStringLiteral("IN"), 3));
    ASSERT_TRUE(pick.Choose(QStringLiteral("HVQ")));
    EXPECT_EQ(pick.Caption(QStringLiteral("btnReset")), QStringLiteral("Reset - "));
    EXPECT_EQ(pick.Caption(QStringLiteral("btnSet")), QStringLiteral("Set - "));
    EXPECT_TRUE(log.contains(QStringLiteral("TframeInsertMember.PanFunctionsShow/Locate fail: HVQ")));
}

// Inputs, sensors, displays and the like cannot be switched: the choice is
// refused with a message and the picker shows its members again, its
// request unchanged, nothing written.
TEST_F(Panels, UnsuitableTargetsAreRefused)
{
    // The message depends on the request: OPT4 is refused under both, each time with other words.
    // QTH and DMX are refused only for a reset or set, as an ordinary line does offer them
    // functions.
    const struct {
        const char *target;
        TPickRequest request;
        const char *message;
    } cases[] = {
        {"OPT4", TPickRequest::SelectSetReset, "Deze keuze kan hier niet gebruikt worden"},
        {"QTH", TPickRequest::SelectSetReset, "Deze keuze kan hier niet gebruikt worden"},
        {"DMX", TPickRequest::SelectSetReset, "Deze keuze kan hier niet gebruikt worden"},
        {"OPT4", TPickRequest::Line, "Dit type member hier niet geselecteerd worden."},
        {"AKQ", TPickRequest::Line, "Dit type member hier niet geselecteerd worden."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + c.message);
        // The prompts pile up over the cases; cleared here, the list must hold exactly this case's
        // one message.
        prompts->shown.clear();
        ASSERT_TRUE(PickFor(QStringLiteral("PQN"), QStringLiteral("IN"), 3, c.request));
        // Read while the picker is open but before the choice, so that the comparison below covers
        // just the refusal and the return to the members.
        const int retrect = TMainNavigation::Instance()->RetrectRight;
        // A refused target is still listed and clickable, so Choose succeeds; the refusal shows in
        // the prompt and in the tab.
        ASSERT_TRUE(pick.Choose(QString::fromLatin1(c.target)));
        EXPECT_EQ(prompts->shown, QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(pick.IsOpen());
        EXPECT_TRUE(pick.OnMembers());
        EXPECT_EQ(pick->SelectSetReset, c.request == TPickRequest::SelectSetReset);
        // Shown again, it still gives the panel its width from before.
        EXPECT_EQ(TMainNavigation::Instance()->RetrectRight, retrect);
        EXPECT_EQ(Stored(QStringLiteral("PQN"), QStringLiteral("IN"), 3).actionId, QString());
        pick.Close();
    }
}

TEST_F(Panels, AdvancedImageShowsEveryFunctionThatFits)
{
    // MVD by itself gets only btnReset and btnSet, so whatever else appears comes from the image.
    ASSERT_TRUE(PickFor(QStringLiteral("PQN"), QStringLiteral("IN"), 3));
    ASSERT_TRUE(pick.Choose(QStringLiteral("MVD")));
    ASSERT_TRUE(pick.Press(QStringLiteral("imgShowAllFunctions")));
    QStringList every = pick.Functions();
    // Counts the buttons shown when room is no limit; a function button added to the picker or
    // removed from it changes this number.
    EXPECT_EQ(every.size(), 26);
    EXPECT_FALSE(every.contains(QStringLiteral("btnRGBW")));
    pick.Close();
    // Two lines from the end, the three-line functions stay hidden.
    ASSERT_TRUE(PickFor(QStringLiteral("PQN"), QStringLiteral("IN"), 7));
    ASSERT_TRUE(pick.Choose(QStringLiteral("MVD")));
    ASSERT_TRUE(pick.Press(QStringLiteral("imgShowAllFunctions")));
    every = pick.Functions();
    for (const char *three : {"btnDimUp", "btnDimDn", "btnMasterSlave", "btnFollow"})
        EXPECT_FALSE(every.contains(QLatin1String(three))) << three;
    EXPECT_TRUE(every.contains(QStringLiteral("btnSwitch")));
}

// The input editor's output line offers "Uitgang/Led" for any target.
TEST_F(Panels, TheInputEditorsOutputLineOffersTheOutput)
{
    // Captured by reference, so the later change to 2 reaches the installed callback. The callback
    // is static and would outlive this variable; TearDown resets it.
    int retLine = 1;
    TframeInsertMember::PQNRetLine = [&] { return retLine; };
    ASSERT_TRUE(PickFor(QStringLiteral("PQN"), QStringLiteral("IN"), 3));
    ASSERT_TRUE(pick.Choose(QStringLiteral("MVD")));
    EXPECT_EQ(pick.Functions(), (QStringList{"btnReset", "btnSet", "btnLed"}));
    pick.Close();
    // The picked line stays 3 in both rounds, so the value from the callback alone makes btnLed
    // come and go.
    retLine = 2;
    ASSERT_TRUE(PickFor(QStringLiteral("PQN"), QStringLiteral("IN"), 3));
    ASSERT_TRUE(pick.Choose(QStringLiteral("MVD")));
    EXPECT_EQ(pick.Functions(), (QStringList{"btnReset", "btnSet"}));
}

// A paired relay on one line writes nothing at once: its partner line
// would be the caller's next line.
TEST_F(Panels, APairedRelayOnOneLineLeavesTheNextLineAlone)
{
    // Gives the caller's next line a content of its own, so that a partner line written over it
    // would show.
    Db().exec(QStringLiteral("UPDATE PQN SET ACTIONID = 'R2', \"FUNCTION\" = 48, ON_OFF = -1 WHERE ACTIONNR = 4"));
    TOpenDataSets::PQNOpen();
    ASSERT_TRUE(PickFor(QStringLiteral("PQN"), QStringLiteral("IN"), 3, TPickRequest::Line, 0, {.SelectOneLine = true}));
    ASSERT_TRUE(pick.Choose(QStringLiteral("RP1")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnSet")));
    const TPickedLine three = Stored(QStringLiteral("PQN"), QStringLiteral("IN"), 3);
    const TPickedLine four = Stored(QStringLiteral("PQN"), QStringLiteral("IN"), 4);
    // The line holds the clicked relay itself with the function of btnSet, 48, and not its partner
    // RP2, which takes the first line of a two-line write.
    EXPECT_EQ(three.actionId, QStringLiteral("RP1"));
    EXPECT_EQ(three.function, 48);
    EXPECT_EQ(four.actionId, QStringLiteral("R2"));
    EXPECT_EQ(four.function, 48);
}
