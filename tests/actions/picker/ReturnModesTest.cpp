// Every way the picker writes the chosen member into the caller's lines:
// per function button and per request flag, the rows it leaves in the
// project database (FLANK only where the table has it), where the caller's
// cursor stands afterwards and whether the picker closed.
#include "PickerFixture.h"

#include "data/uOpenDataSets.h"

#include <QPushButton>
#include <map>

using namespace trv::test;

namespace {

// A line it must leave: flank -1 is not looked at (or the table has none);
// dataName null: the data fields are not looked at.
struct TWant {
    int nr;
    const char *actionId;
    int function;
    int onOff;
    int flank = -1;
    int dataGr = 0;
    int dataAd = 0;
    const char *dataName = nullptr;
};

struct TModeCase {
    const char *name;
    const char *table;
    const char *member;
    int line;
    TPickRequest request;
    TPickOptions options;
    const char *target;
    std::vector<const char *> presses; // pressed in order on the functions tab; none: written at once
    std::vector<TWant> want;
    int cursor;          // ACTIONNR of the caller's cursor afterwards
    bool closed;         // closed and the caller shown again
    int dataWordMode;    // 0: no data-word dialog; else the mode it was given
    const char *modVer;  // and its ModVer
    int modType;         // and its ModType
    bool callerOn = true; // the caller switched the line on before the pick
};

class ReturnModes : public PickerFixture {
protected:
    void SetUp() override
    {
        PickerFixture::SetUp();
        TframeInsertMember::ShowDataWord = [this](const TDataWordRequest &r) { dataWord.push_back(r); };
    }
    std::vector<TDataWordRequest> dataWord;
};

const TModeCase kModes[] = {
    {"toggle", "PQN", "IN", 3, TPickRequest::Line, {}, "R1", {"btnToggle"}, {{3, "R1", 32, -1, 1}}, 4, true, 0, "", 0},
    {"reset on an input line", "PQN", "IN", 3, TPickRequest::Line, {}, "R1", {"btnReset"}, {{3, "R1", 16, -1, 1}}, 4,
     true, 0, "", 0},
    // A Set condition of an AND or OR function is switched on by the picker.
    {"set on a condition line", "SWC", "HOST", 15, TPickRequest::Line, {}, "R1", {"btnSet"}, {{15, "R1", 48, -1}},
     15, true, 0, "", 0, false},
    {"reset on a condition line", "SWC", "HOST", 25, TPickRequest::Line, {}, "R1", {"btnReset"},
     {{25, "R1", 16, 0}}, 25, true, 0, "", 0, false},
    {"set on a relay line outside the conditions", "SWC", "HOST", 26, TPickRequest::Line, {}, "R1", {"btnSet"},
     {{26, "R1", 48, 0}}, 26, true, 0, "", 0, false},
    {"timer", "PQN", "IN", 3, TPickRequest::Line, {}, "R1", {"btnTimer"}, {{3, "R1", 96, -1, 1}}, 4, true, 0, "", 0},
    {"garage door", "PQN", "IN", 3, TPickRequest::Line, {}, "SWQ", {"btnGarageDoor"}, {{3, "SWQ", 96, -1, 1}}, 4,
     true, 0, "", 0},
    {"timer word of a Vintrelais", "PQN", "IN", 3, TPickRequest::Line, {}, "P1", {"btnDataTimer"},
     {{3, "", 224, -1, 1}, {4, "P1", 96, -1}}, 3, false, 2, "Timer", 0},
    {"loop continuously", "PQN", "IN", 3, TPickRequest::Line, {}, "LOOP", {"btnMisc"}, {{3, "LOOP", 64, -1, 1}}, 4,
     true, 0, "", 0},
    {"paired relay: both lines at once", "PQN", "IN", 3, TPickRequest::Line, {}, "RP1", {},
     {{3, "RP2", 16, -1, 1}, {4, "RP1", 32, -1}}, 5, true, 0, "", 0},
    {"paired relay in an automation", "PQN", "IN", 3, TPickRequest::Line, {.RolInAutomation = true}, "RP1", {},
     {{3, "RP2", 16, -1, 1}, {4, "RP1", 48, -1}}, 5, true, 0, "", 0},
    {"DC up", "PQN", "IN", 3, TPickRequest::Line, {}, "RS", {"btnRolUp"}, {{3, "", 48, -1}, {4, "RS", 48, -1}}, 5,
     true, 0, "", 0},
    {"DC down", "PQN", "IN", 3, TPickRequest::Line, {}, "RS", {"btnRolDown"}, {{3, "", 16, -1}, {4, "RS", 16, -1}}, 5,
     true, 0, "", 0},
    {"dimmer", "PQN", "IN", 3, TPickRequest::Line, {}, "D16", {"btnDim"},
     {{3, "D16", 128, -1, 1}, {4, "DATAW", 128, -1, -1, 3, 220, "Stop Dimmer"}}, 5, true, 0, "", 0},
    {"RGBW dims to its group's stop too", "PQN", "IN", 3, TPickRequest::Line, {}, "RGBW", {"btnDim"},
     {{3, "RGBW", 128, -1}, {4, "DATAW", 128, -1, -1, 6, 220, "Stop Dimmer"}}, 5, true, 0, "", 0},
    {"legacy dimmer channel stops at 22", "PQN", "IN", 3, TPickRequest::Line, {}, "G14", {"btnDim"},
     {{3, "G14", 128, -1}, {4, "DATAW", 128, -1, -1, 3, 22, "Stop Dimmer"}}, 5, true, 0, "", 0},
    {"dim percentage", "PQN", "IN", 3, TPickRequest::Line, {}, "D16", {"btnDimPct"},
     {{3, "", 224, -1}, {4, "D16", 96, -1}}, 3, false, 14, "", 0},
    {"dim up", "PQN", "IN", 3, TPickRequest::Line, {}, "D16", {"btnDimUp"},
     {{3, "DATAW", 224, -1, 1, 0, 62, "Op dimmen"}, {4, "D16", 208, -1, 1},
      {5, "DATAW", 128, -1, 0, 3, 220, "Stop Dimmer"}},
     5, true, 0, "", 0},
    {"dim down from the group control", "PQN", "IN", 3, TPickRequest::Line, {}, "G254", {"btnDimDn"},
     {{3, "DATAW", 224, -1, 1, 0, 63, "Neer dimmen"}, {4, "G254", 208, -1, 1},
      {5, "DATAW", 128, -1, 0, 3, 220, "Stop Dimmer"}},
     5, true, 0, "", 0},
    {"colour word of a DMX", "PQN", "IN", 3, TPickRequest::Line, {}, "DMX", {"btnDMX"},
     {{3, "", 224, -1, 1}, {4, "DMX", 96, -1, 1}}, 3, false, 3, "DMX", 18},
    {"colour word on a table without flank", "SWC", "HOST", 30, TPickRequest::Line, {}, "DMX", {"btnDMX"},
     {{30, "", 224, -1}, {31, "DMX", 96, -1}}, 30, false, 3, "DMX", 18},
    {"touchscreen at once", "PQN", "IN", 3, TPickRequest::Line, {}, "HQI", {},
     {{3, "", 224, -1}, {4, "HQI", 208, -1}}, 3, false, 3, "HQI", 29},
    {"thermostat sensor", "PQN", "IN", 3, TPickRequest::Line, {}, "QTH", {"btnTSM"},
     {{3, "", 224, -1}, {4, "QTH", 208, -1}}, 3, false, 3, "QTH", 7},
    {"amplifier", "PQN", "IN", 3, TPickRequest::Line, {}, "QNV", {"btnMusic"},
     {{3, "", 64, -1}, {4, "QNV", 208, -1}}, 3, false, 3, "QNV", 15},
    {"player at once", "PQN", "IN", 3, TPickRequest::Line, {}, "NUVO", {},
     {{3, "", 64, -1}, {4, "NUVO", 208, -1}}, 3, false, 3, "NuV", 26},
    {"music display", "PQN", "IN", 3, TPickRequest::Line, {}, "QPM", {"btnMusDisp"},
     {{3, "", 224, -1}, {4, "QPM", 208, -1}}, 3, false, 3, "QPM", 9},
    {"switch open and close", "PQN", "IN", 3, TPickRequest::Line, {}, "R1", {"btnSwitch"},
     {{3, "R1", 48, -1, 1}, {4, "R1", 16, -1}}, 5, true, 0, "", 0},
    {"master and slave", "PQN", "IN", 3, TPickRequest::Line, {}, "R1", {"imgShowAllFunctions", "btnMasterSlave"},
     {{3, "R1", 0, -1, 9}, {4, "R1", 48, -1, 7}, {5, "R1", 16, -1, 8}}, 6, true, 0, "", 0},
    {"master and slave on a legacy input", "INOLD", "OLDIN", 1, TPickRequest::Line, {}, "R1",
     {"imgShowAllFunctions", "btnMasterSlave"}, {{1, "R1", 0, -1, 9}, {2, "R1", 48, -1, 0}, {3, "R1", 16, -1, 1}}, 4,
     true, 0, "", 0},
    {"output of a legacy input", "INOLD", "OLDIN", 1, TPickRequest::Line, {}, "R1", {"btnLed"},
     {{1, "R1", 0, -1, 9}}, 2, true, 0, "", 0},
    {"a scene at once", "PQN", "IN", 3, TPickRequest::Line, {}, "G221", {}, {{3, "G221", 128, -1, 1}}, 4, true, 0,
     "", 0},
    {"the group stop at once", "PQN", "IN", 3, TPickRequest::Line, {}, "G220", {}, {{3, "G220", 128, -1, 1}}, 4,
     true, 0, "", 0},
    {"only set", "PQN", "IN", 3, TPickRequest::SelectSet, {}, "R1", {}, {{3, "R1", 48, -1, 1}}, 4, true, 0, "", 0},
    {"only an output", "PQN", "IN", 3, TPickRequest::SelectOnlyLed, {}, "R1", {}, {{3, "R1", 0, -1, 9}}, 4, true, 0,
     "", 0},
    {"a legacy logic condition", "OLDLOGIC", "P1", 66, TPickRequest::SelectOldLogicIN, {}, "R1", {},
     {{66, "R1", 128, -1}}, 67, true, 0, "", 0},
    {"reset or set only", "PQN", "IN", 3, TPickRequest::SelectSetReset, {}, "R1", {"btnSet"},
     {{3, "R1", 48, -1, 1}}, 4, true, 0, "", 0},
    {"the target only", "SWC", "HOST", 43, TPickRequest::GotoRetVal22, {}, "R2", {}, {{43, "R2", 0, -1}}, 43, true,
     0, "", 0},
};

} // namespace

TEST_F(ReturnModes, EachButtonAndRequestLeavesItsLinesAndCursor)
{
    for (const TModeCase &c : kModes) {
        SCOPED_TRACE(c.name);
        dataWord.clear();
        const int shownBefore = TframePickCaller::Activations;
        ASSERT_TRUE(PickFor(QString::fromLatin1(c.table), QString::fromLatin1(c.member), c.line, c.request, 0, c.options,
                            c.callerOn));
        // Each line the choice writes is posted once, whole: a table whose
        // posts program the module never gets a line without its target.
        trv::DataSet *lines = DataModuleKVS->SelDataSet;
        const trv::DataSet::Handler wasAfterPost = lines->afterPost;
        std::map<int, int> posts;
        lines->afterPost = [&](trv::DataSet &d) {
            ++posts[d.fieldByName(QStringLiteral("ACTIONNR")).asInteger()];
            if (wasAfterPost)
                wasAfterPost(d);
        };
        ASSERT_TRUE(pick.Choose(QString::fromLatin1(c.target))) << "not listed";
        for (const char *b : c.presses)
            ASSERT_TRUE(pick.Press(QString::fromLatin1(b))) << b << " not offered; offered: "
                                                           << pick.Functions().join(QLatin1Char(' ')).toStdString();
        // A choice that leads to the data-word dialog holds its lines: the
        // dialog writes its word into them, each line then posted once. Here
        // the dialog closes without a word; the lines get the picker's writes.
        const int cursorAtChoice = PickerDriver::CursorLine();
        const bool openAtChoice = pick.IsOpen();
        if (c.dataWordMode) {
            EXPECT_TRUE(posts.empty()) << "a line posted before the dialog wrote into it";
            ASSERT_EQ(dataWord.size(), 1u);
            EXPECT_EQ(dataWord[0].RetVal, c.dataWordMode);
            EXPECT_EQ(dataWord[0].ModVer, QString::fromLatin1(c.modVer));
            EXPECT_EQ(dataWord[0].ModType, c.modType);
            EXPECT_FALSE(pick->ReturnToForm);
            pick->CloseTheForm(); // the dialog's closing
            EXPECT_FALSE(pick.IsOpen());
        } else {
            EXPECT_TRUE(dataWord.empty());
        }
        lines->afterPost = wasAfterPost;
        EXPECT_EQ(posts.size(), c.want.size());
        for (const auto &[nr, n] : posts)
            EXPECT_EQ(n, 1) << "line " << nr << " posted " << n << " times";
        for (const TWant &w : c.want) {
            SCOPED_TRACE(w.nr);
            const TPickedLine l = Stored(QString::fromLatin1(c.table), QString::fromLatin1(c.member), w.nr);
            ASSERT_TRUE(l.found);
            EXPECT_EQ(l.actionId, QString::fromLatin1(w.actionId));
            EXPECT_EQ(l.function, w.function);
            EXPECT_EQ(l.onOff, w.onOff);
            if (w.flank >= 0) {
                EXPECT_EQ(l.flank, w.flank);
            }
            if (w.dataName) {
                EXPECT_EQ(l.dataName, QString::fromUtf8(w.dataName));
                EXPECT_EQ(l.dataGr, w.dataGr);
                EXPECT_EQ(l.dataAd, w.dataAd);
            }
        }
        EXPECT_EQ(cursorAtChoice, c.cursor);
        EXPECT_EQ(!openAtChoice, c.closed);
        if (!c.dataWordMode) {
            EXPECT_EQ(TframePickCaller::Activations > shownBefore, c.closed);
        }
        // Every request flag is gone after the close.
        EXPECT_EQ(pick->RetVal, 0);
        EXPECT_FALSE(pick->SelectSet || pick->SelectSetReset || pick->SelectOnlyLed || pick->SelectOldLogicIN
                     || pick->GotoRetVal22 || pick->RolInAutomation || pick->SetFollowing);
        // The next case starts from empty lines again.
        for (const char *t : {"PQN", "SWC", "INOLD", "OLDLOGIC"})
            Db().exec(QStringLiteral("UPDATE %1 SET ACTIONID = '', \"FUNCTION\" = 0, ON_OFF = 0, DATAGR = 0, DATAAD = 0,"
                                     " DATANAME = '' WHERE ACTIONNR <> 42")
                          .arg(QLatin1String(t)));
        for (const char *t : {"PQN", "INOLD"})
            Db().exec(QStringLiteral("UPDATE %1 SET FLANK = 0").arg(QLatin1String(t)));
        for (const char *t : {"PQN", "SWC", "InOld", "OldLogic"})
            TOpenDataSets::Open(QString::fromLatin1(t));
    }
}

// "Uitgang volgen": the first of three lines takes the output to follow,
// then the picker asks for the member that follows it.
TEST_F(ReturnModes, FollowingAnOutputTakesTwoChoices)
{
    ASSERT_TRUE(PickFor(QStringLiteral("PQN"), QStringLiteral("IN"), 3));
    ASSERT_TRUE(pick.Click(QStringLiteral("R1")));
    ASSERT_TRUE(pick.Press(QStringLiteral("imgShowAllFunctions")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnFollow")));
    EXPECT_EQ(prompts->shown, QStringList{QStringLiteral("Selecteer het adres dat moet volgen")});
    EXPECT_TRUE(pick.IsOpen());
    EXPECT_TRUE(pick.OnMembers());
    EXPECT_TRUE(pick->SetFollowing);
    EXPECT_EQ(PickerDriver::CursorLine(), 3);
    ASSERT_TRUE(pick.Click(QStringLiteral("R2")));
    const struct {
        int nr;
        const char *id;
        int function, flank;
    } want[] = {{3, "R1", 0, 9}, {4, "R2", 48, 7}, {5, "R2", 16, 8}};
    for (const auto &w : want) {
        const TPickedLine l = Stored(QStringLiteral("PQN"), QStringLiteral("IN"), w.nr);
        EXPECT_EQ(l.actionId, QLatin1String(w.id)) << w.nr;
        EXPECT_EQ(l.function, w.function) << w.nr;
        EXPECT_EQ(l.flank, w.flank) << w.nr;
        EXPECT_EQ(l.onOff, -1) << w.nr;
    }
    EXPECT_EQ(PickerDriver::CursorLine(), 6);
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_FALSE(pick->SetFollowing);
}

// A choice that writes two or three lines stores them together or not at
// all: the database refusing one of them (its second) leaves every line as
// it was in the database and on screen, and nothing counts as written; the
// same choice taken again stores them all.
TEST_F(ReturnModes, TheLinesOfOneChoiceAreStoredTogetherOrNotAtAll)
{
    struct TCase {
        const char *name, *target;
        std::vector<const char *> presses;
        std::vector<int> lines;
    };
    const TCase cases[] = {
        {"switch open and close", "R1", {"btnSwitch"}, {3, 4}},
        {"paired relay", "RP1", {}, {3, 4}},
        {"dim up", "D16", {"btnDimUp"}, {3, 4, 5}},
        {"master and slave", "R1", {"imgShowAllFunctions", "btnMasterSlave"}, {3, 4, 5}},
    };
    NoteWrites(QStringLiteral("PQN"));
    for (const TCase &c : cases) {
        for (const bool refuse : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (refuse ? ", refused" : ", taken"));
            ASSERT_TRUE(PickFor(QStringLiteral("PQN"), QStringLiteral("IN"), 3, TPickRequest::Line, 0, {}, true));
            std::vector<TPickedLine> before;
            for (int nr : c.lines)
                before.push_back(Stored(QStringLiteral("PQN"), QStringLiteral("IN"), nr));
            const int written = pick->LinesWritten();
            const int transactions = Storing(refuse, [&] {
                ASSERT_TRUE(pick.Choose(QString::fromLatin1(c.target))) << "not listed";
                for (const char *b : c.presses)
                    ASSERT_TRUE(pick.Press(QString::fromLatin1(b))) << b;
            }, 2);
            for (size_t i = 0; i < c.lines.size(); ++i) {
                const TPickedLine now = Stored(QStringLiteral("PQN"), QStringLiteral("IN"), c.lines[i]);
                if (refuse) {
                    EXPECT_EQ(now.actionId, before[i].actionId) << "line " << c.lines[i];
                    EXPECT_EQ(now.function, before[i].function) << "line " << c.lines[i];
                } else {
                    EXPECT_FALSE(now.actionId.isEmpty() && now.function == 0) << "line " << c.lines[i];
                }
            }
            EXPECT_EQ(transactions, refuse ? 0 : 1);
            EXPECT_EQ(pick->LinesWritten() == written, refuse);
            EXPECT_EQ(DataModuleKVS->cdsPQN->changeCount(), 0);
        }
        for (const char *t : {"PQN"})
            Db().exec(QStringLiteral("UPDATE %1 SET ACTIONID = '', \"FUNCTION\" = 0, ON_OFF = 0, DATAGR = 0, DATAAD = 0,"
                                     " DATANAME = '', FLANK = 0 WHERE ACTIONNR <> 42")
                          .arg(QLatin1String(t)));
        TOpenDataSets::Open(QStringLiteral("PQN"));
    }
}
