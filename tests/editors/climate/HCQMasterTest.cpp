// The heating and cooling sensor as master of an air-conditioning
// interface (HVQ), word for word at the fake bus with the 2000 ms pauses on
// the manual clock: linking, unlinking, the cooling captions, the automatic
// release with and without a linked HVQ, the HVQ's line writer held while
// the editor posts its rows, and an HVQ gone or a link lost on the way.
#include "ClimateHarness.h"

#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "editors/climate/frHCQ.h"
#include "platform/dataset/DataSet.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

using namespace trv::test;

namespace {

// Tests of the sensor editor in its master role. Each test puts the member rows in the state it
// needs by SQL, opens H56, works the widgets and then compares three things: the words on the fake
// bus, the rows in the database and what the editor shows. Written() hands over the words sent
// since its last call, so the order of the calls is part of each test.
class HCQMaster : public ClimateHarness {
protected:
    TframeHCQ *open(const QString &member = QStringLiteral("H56")) { return OpenHCQPresets(member); }
    // The SQL goes past the open datasets, so the members are refreshed and HCQ is opened again.
    // Without that the editor would work on the rows as they were before the statement.
    void exec(const QString &sql)
    {
        Db().exec(sql);
        DataModuleKVS->cdsMembers->refresh();
        TOpenDataSets::Open(QStringLiteral("HCQ"));
    }
    // H56 linked to V1, as a link leaves them.
    void linked()
    {
        // The two rows name each other in SCREENID. The flag that goes with it differs by side:
        // PARAM3 at the sensor, PARAM2 at the HVQ, with -1 for on.
        exec(QStringLiteral("UPDATE MEMBERS SET SCREENID = 'V1', PARAM3 = -1 WHERE MEMBERID = 'H56'"));
        exec(QStringLiteral("UPDATE MEMBERS SET SCREENID = 'H56', PARAM2 = -1 WHERE MEMBERID = 'V1'"));
    }
    QString field(const char *member, const char *name) { return Column(QLatin1String(member), QLatin1String(name)).toString(); }
    // Goes from the outer tab to the inner one. The step is the index in tcCooling: in master mode
    // 0 is the stop of the release and 1 its start.
    static void showCooling(TframeHCQ *f, int step)
    {
        f->tcMain->setCurrentWidget(f->tiActions);
        f->tcActions->setCurrentWidget(f->tiCooling);
        f->tcCooling->setCurrentIndex(step);
    }
    // Records the HVQ line writer's calls with the hold flag they found.
    struct RecordingWriter {
        // The writer is shared by the whole process, so the destructor puts the saved one back.
        // The lambda holds this object's address: a recorder must stay where it was made, neither
        // copied nor moved, while it is installed.
        RecordingWriter()
        {
            saved = TDataModuleKVS::ModuleWriters().ProgramDB2Mod_HVQ;
            TDataModuleKVS::ModuleWriters().ProgramDB2Mod_HVQ = [this](const QString &, int line) {
                // Only the line and the hold flag are kept, and the saved writer is not called.
                // Words for an HVQ line that still reach the bus therefore come from elsewhere,
                // namely from the editor's own series.
                calls.push_back({line, DataModuleKVS->HoldBusProgramming});
                return QStringLiteral("OK");
            };
        }
        ~RecordingWriter() { TDataModuleKVS::ModuleWriters().ProgramDB2Mod_HVQ = saved; }
        std::function<QString(const QString &, int)> saved;
        std::vector<std::pair<int, bool>> calls;
    };
};

} // namespace

TEST_F(HCQMaster, LinkingSetsBothMembersAndSendsTheHVQsParametersTwoSecondsLater)
{
    TframeHCQ *f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->tcMasterMode->isVisibleTo(f));
    ASSERT_EQ(f->cbSlaves->count(), 2);
    EXPECT_EQ(f->cbSlaves->itemText(1), QStringLiteral("4.21 Airco slaapkamer"));
    f->cbMasterSlave->click();
    EXPECT_EQ(Written(), programStep(3, 11, 4, 0, 0));
    EXPECT_TRUE(f->tcMasterMode->isVisibleTo(f));
    EXPECT_TRUE(f->imgAddSlaveConnection->isVisibleTo(f));
    f->imgAddSlaveConnection->click();
    EXPECT_EQ(f->tcMasterMode->currentWidget(), f->tiSlaveChoice);

    // Choosing an entry is the whole action; no button confirms it. Both rows are already posted
    // while the pause still runs.
    f->cbSlaves->setCurrentIndex(0);
    // The sensor's parameter word at once; the HVQ's waits, the editor with it.
    EXPECT_EQ(Written(), programStep(3, 11, 4, 0, 0));
    EXPECT_EQ(field("H56", "SCREENID"), QStringLiteral("V1"));
    EXPECT_EQ(Column(QStringLiteral("H56"), QStringLiteral("PARAM3")).toInt(), -1);
    EXPECT_EQ(field("V1", "SCREENID"), QStringLiteral("H56"));
    EXPECT_EQ(Column(QStringLiteral("V1"), QStringLiteral("PARAM2")).toInt(), -1);
    EXPECT_TRUE(f->MasterSeries().Running());
    EXPECT_FALSE(f->isEnabled());
    // One millisecond short of the pause nothing may be sent; the next one brings the word. A
    // shorter or a longer pause fails here.
    Advance(1999);
    EXPECT_TRUE(Written().empty());
    Advance(1);
    EXPECT_EQ(Written(), programStep(4, 20, 2, 0, 0));
    // The word on the bus is not yet the end of the series. The editor is enabled and its closing
    // tab chosen only reliably once Running() is false, so the checks wait for that.
    ASSERT_TRUE(trv::test::waitFor([&] { return !f->MasterSeries().Running(); }, 3000));
    EXPECT_TRUE(f->isEnabled());

    // It ends on "Koelen" / "Start vrijgave", the other cooling steps hidden.
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiActions);
    EXPECT_EQ(f->tcActions->currentWidget(), f->tiCooling);
    EXPECT_EQ(f->tcCooling->currentIndex(), 1);
    EXPECT_EQ(f->tcCooling->tabText(1), QStringLiteral("Start vrijgave"));
    EXPECT_EQ(f->tcCooling->tabText(0), QStringLiteral("Stop vrijgave"));
    EXPECT_FALSE(f->tcCooling->isTabVisible(2));
    EXPECT_EQ(f->lblActionText->text(), QStringLiteral("Te verzenden waneer vrijgave koelen moet gestart worden:"));
    EXPECT_EQ(f->lblActionHeader->text(), QStringLiteral("Start vrijgave"));
    EXPECT_TRUE(f->btnAutoUnlockSlave->isVisibleTo(f));
    // A widget on a hidden tab page does not count as visible to the frame, so the Presets tab has
    // to be in front before the link images are judged.
    f->tcMain->setCurrentWidget(f->tiPresets);
    EXPECT_EQ(f->lblSlaveModule->text(), QStringLiteral("4.20 Airco living"));
    EXPECT_TRUE(f->imgDelSlaveConnection->isVisibleTo(f));
    EXPECT_FALSE(f->imgAddSlaveConnection->isVisibleTo(f));
}

TEST_F(HCQMaster, TheInterfacesStandByGroupAndAddressAndTheChosenOneIsLinked)
{
    // V1 moves behind V2: the list follows the addresses, not the rows.
    exec(QStringLiteral("UPDATE MEMBERS SET ADDRESS = 22 WHERE MEMBERID = 'V1'"));
    TframeHCQ *f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->cbSlaves->count(), 2);
    EXPECT_EQ(f->cbSlaves->itemText(0), QStringLiteral("4.21 Airco slaapkamer"));
    EXPECT_EQ(f->cbSlaves->itemText(1), QStringLiteral("4.22 Airco living"));
    f->cbMasterSlave->click();
    f->imgAddSlaveConnection->click();
    // Index 0 is now V2 at 4.21, as V1 went from 4.20 to 4.22. Taking the entry by row order would
    // link V1 instead.
    f->cbSlaves->setCurrentIndex(0);
    EXPECT_EQ(field("H56", "SCREENID"), QStringLiteral("V2"));
    EXPECT_EQ(field("V2", "SCREENID"), QStringLiteral("H56"));
    EXPECT_EQ(field("V1", "SCREENID"), QString());
    Advance(2000);
    ASSERT_TRUE(trv::test::waitFor([&] { return !f->MasterSeries().Running(); }, 3000));
}

TEST_F(HCQMaster, MasterModeOffShowsTheCoolingStepsAgainAndTheWarningNeedsAMaster)
{
    linked();
    TframeHCQ *f = open();
    ASSERT_NE(f, nullptr);
    showCooling(f, 0);
    EXPECT_EQ(f->lblActionHeader->text(), QStringLiteral("Stop vrijgave"));
    EXPECT_EQ(f->lblActionText->text(), QStringLiteral("Te verzenden waneer vrijgave koelen moet gestopt worden:"));
    f->tcMain->setCurrentWidget(f->tiPresets);
    f->cbMasterSlave->click();
    // Takes away the words of switching master mode off, which are not the subject here.
    Written();
    showCooling(f, 1);
    EXPECT_EQ(f->tcCooling->tabText(0), QStringLiteral("Uit"));
    EXPECT_EQ(f->tcCooling->tabText(1), QStringLiteral("-0.5°C"));
    for (int step = 2; step < 5; ++step)
        EXPECT_TRUE(f->tcCooling->isTabVisible(step));
    EXPECT_EQ(f->lblActionText->text(), QStringLiteral("Te verzenden bij een halve graad hoger dan het instelpunt:"));
    EXPECT_FALSE(f->btnAutoUnlockSlave->isVisibleTo(f));

    // "Elke meting verzenden" without a linked HVQ: the warning.
    exec(QStringLiteral("UPDATE MEMBERS SET SCREENID = NULL, PARAM2 = -1, PARAM3 = -1 WHERE MEMBERID = 'H56'"));
    f = open();
    EXPECT_TRUE(f->lblConnectionWarning->isVisibleTo(f));
    // linked() sets SCREENID and PARAM3 but leaves PARAM2 at -1, so the link alone makes the
    // warning go.
    linked();
    f = open();
    EXPECT_FALSE(f->lblConnectionWarning->isVisibleTo(f));
}

TEST_F(HCQMaster, UnlinkingEmptiesTheReleaseLinesAndTheHVQsSide)
{
    linked();
    exec(QStringLiteral("UPDATE HVQ SET ACTIONID = 'R1', \"FUNCTION\" = 48, ON_OFF = -1 WHERE MEMBERID = 'V1' AND ACTIONNR = 15"));
    exec(QStringLiteral("UPDATE HCQ SET ACTIONID = 'R1', \"FUNCTION\" = 48, ON_OFF = -1 WHERE MEMBERID = 'H56' AND ACTIONNR IN (44, 48, 51)"));
    RecordingWriter writer;
    TframeHCQ *f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->lblSlaveModule->text(), QStringLiteral("4.20 Airco living"));
    f->imgDelSlaveConnection->click();
    std::vector<TWord> hcq = programStep(3, 11, 0, 0, 0);
    for (int line = 44; line <= 51; ++line)
        hcq = hcq + programStep(3, 11, 0, 0, line);
    EXPECT_EQ(Written(), hcq);
    // StoredLine gives target, function and ON_OFF; an empty target leaves the leading space.
    for (int line : {44, 48, 51})
        EXPECT_EQ(StoredLine(QStringLiteral("HCQ"), QStringLiteral("H56"), line), QStringLiteral(" 0 0"));
    EXPECT_EQ(field("H56", "SCREENID"), QString());
    EXPECT_EQ(Column(QStringLiteral("H56"), QStringLiteral("PARAM3")).toInt(), 0);
    EXPECT_EQ(field("V1", "SCREENID"), QString());
    EXPECT_EQ(Column(QStringLiteral("V1"), QStringLiteral("PARAM2")).toInt(), 0);
    // Line 15 loses its target only; it goes out once, with the parameters, 2 s later.
    EXPECT_EQ(StoredLine(QStringLiteral("HVQ"), QStringLiteral("V1"), 15), QStringLiteral(" 48 -1"));
    Advance(2000);
    // The stored row keeps its 48, but without a target the line goes out as 0 0.
    EXPECT_EQ(Written(), programStep(4, 20, 0, 0, 0) + programStep(4, 20, 0, 0, 15));
    EXPECT_EQ(writer.calls, (std::vector<std::pair<int, bool>>{{15, true}}));
    ASSERT_TRUE(trv::test::waitFor([&] { return !f->MasterSeries().Running(); }, 3000));
    EXPECT_FALSE(f->cbMasterSlave->isChecked());
    EXPECT_FALSE(f->tcMasterMode->isVisibleTo(f));
}

TEST_F(HCQMaster, TheAutomaticReleaseSetsAndResetsOneNewSoftwareMember)
{
    struct Case {
        const char *name;
        bool withHVQ;
    };
    // Both rounds use the same database, so the end of the loop has to undo what the round made.
    for (const Case c : {Case{"with a linked HVQ", true}, Case{"without", false}}) {
        SCOPED_TRACE(c.name);
        if (c.withHVQ)
            linked();
        else
            exec(QStringLiteral("UPDATE MEMBERS SET SCREENID = NULL, PARAM3 = -1 WHERE MEMBERID = 'H56'"));
        RecordingWriter writer;
        TframeHCQ *f = open();
        ASSERT_NE(f, nullptr);
        showCooling(f, 1);
        ASSERT_TRUE(f->btnAutoUnlockSlave->isVisibleTo(f));
        f->btnAutoUnlockSlave->click();

        // The new member is found by its name. Exactly one row shows that the lines share one
        // member instead of each making its own.
        const auto made = Db().select(QStringLiteral("SELECT MEMBERID, \"GROUP\", ADDRESS, MEMBERTYPE, VERSION FROM MEMBERS WHERE NAME = 'Vrijgave HVQ'"));
        ASSERT_EQ(made.size(), 1u);
        const QString id = made[0].value(0).toString();
        EXPECT_EQ(made[0].value(1).toInt(), 10);
        EXPECT_EQ(made[0].value(3).toInt(), 4);
        EXPECT_EQ(made[0].value(4).toString(), QStringLiteral("VirtM"));
        const int address = made[0].value(2).toInt();
        // HCQ 48 Set, HCQ 44 Reset at once.
        EXPECT_EQ(Written(), programStep(3, 11, address, 0x3A, 48) + programStep(3, 11, address, 0x1A, 44));
        EXPECT_EQ(StoredLine(QStringLiteral("HCQ"), QStringLiteral("H56"), 48), id + QStringLiteral(" 48 -1"));
        EXPECT_EQ(StoredLine(QStringLiteral("HCQ"), QStringLiteral("H56"), 44), id + QStringLiteral(" 16 -1"));
        Advance(2000);
        if (c.withHVQ) {
            EXPECT_EQ(StoredLine(QStringLiteral("HVQ"), QStringLiteral("V1"), 15), id + QStringLiteral(" 48 -1"));
            EXPECT_EQ(Written(), programStep(4, 20, address, 0x3A, 15));
            EXPECT_EQ(writer.calls, (std::vector<std::pair<int, bool>>{{15, true}}));
        } else {
            EXPECT_TRUE(Written().empty());
            EXPECT_TRUE(writer.calls.empty());
        }
        ASSERT_TRUE(trv::test::waitFor([&] { return !f->MasterSeries().Running(); }, 3000));
        // The line is filled: the button goes.
        EXPECT_FALSE(f->btnAutoUnlockSlave->isVisibleTo(f));
        EXPECT_EQ(f->Line(1).lblDetail->text().contains(QStringLiteral("Vrijgave HVQ")), true);
        // The next round expects exactly one such member and a visible button, which needs empty
        // lines. The delete comes first because exec() then reloads the tables for both
        // statements.
        Db().exec(QStringLiteral("DELETE FROM MEMBERS WHERE NAME = 'Vrijgave HVQ'"));
        exec(QStringLiteral("UPDATE HCQ SET ACTIONID = NULL, \"FUNCTION\" = 0, ON_OFF = 0 WHERE MEMBERID = 'H56' AND ACTIONNR IN (44, 48)"));
    }
}

TEST_F(HCQMaster, AnHVQGoneIsLoggedAndUnlinkingStillClearsTheSensor)
{
    exec(QStringLiteral("UPDATE MEMBERS SET SCREENID = 'GONE', PARAM3 = -1 WHERE MEMBERID = 'H56'"));
    // The capture has to stand before the editor is opened, as the message comes while it fills.
    trv::test::LogCapture log;
    TframeHCQ *f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("TframeHCQ.Refill/Locate Master/Slave fail")));
    f->imgDelSlaveConnection->click();
    // Each program step is three words: one for the parameters and eight for the lines make 9
    // steps, 27 words.
    EXPECT_EQ(Written().size(), 3u * 9u); // parameters and lines 44..51
    EXPECT_EQ(field("H56", "SCREENID"), QString());
    Advance(2000);
    EXPECT_TRUE(Written().empty());
    EXPECT_TRUE(f->isEnabled());
}

TEST_F(HCQMaster, ALinkLostDuringThePauseIsReportedAndTheRowsStayAsPosted)
{
    TframeHCQ *f = open();
    ASSERT_NE(f, nullptr);
    trv::test::LogCapture log;
    f->cbSlaves->setCurrentIndex(1);
    EXPECT_EQ(Written(), programStep(3, 11, 4, 0, 0));
    // The link is cut inside the pause, after the sensor's word and before the HVQ's.
    bus.closeClients();
    // The program's side must have noticed the loss before the clock moves on, or the series could
    // still take the link for connected.
    ASSERT_TRUE(trv::test::waitFor([&] { return !link->tcpConnected(); }, 3000));
    Advance(2000);
    ASSERT_TRUE(trv::test::waitFor([&] { return !f->MasterSeries().Running(); }, 3000));
    EXPECT_TRUE(log.contains(QStringLiteral("the air-conditioning interface's words were not sent")));
    // The rows were posted before the pause and are not rolled back: the project holds the link
    // although the HVQ never received its word.
    EXPECT_EQ(field("V2", "SCREENID"), QStringLiteral("H56"));
    EXPECT_EQ(field("H56", "SCREENID"), QStringLiteral("V2"));
    EXPECT_TRUE(f->isEnabled());
    // Even so the series runs to its usual end, on the start of the release.
    EXPECT_EQ(f->tcCooling->currentIndex(), 1);
}
