// The relay control module editor on a project database with its bus on the
// fake bus: each relay of a box with its own lines, timer line and timer
// questions, the box's bits in the box's first member, the programming
// series with its pause before the box word, a where-used search hit on a
// sibling's line, and a box whose first member or relay number is wrong.
#include "RelayHarness.h"
#include "bus/AskFlag.h"

#include "editors/relay/RelayTimerReadBack.h"
#include "editors/relay/ShutterLink.h"
#include "editors/relay/frSWQ.h"

#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "shell/MainNavigation.h"
#include "support/TestSupport.h"

#include <QSlider>
#include <QTest>

using namespace trv::test;

namespace {

// Checks the editor for relays that share a box: a relay keeps its own address, timer and pair of
// lines, while the minutes and storage bits of all four sit in the parameter word of the box's
// first member. The tests open one relay, act on it and compare which address received which
// words. Programming runs in two stages, so a test reads Written(), moves the clock by 400 ms with
// Advance() and reads again for the box word. The last tests use boxes with a missing first member
// or an impossible relay number.
class RelayModule : public RelayHarness {
protected:
    // A box B1..B4 at 6.1..6.4 (B1 keeps the bits), with a relay of another
    // box listed between B3 and B4; a relay whose box's first member is
    // gone; a relay numbered 7.
    std::vector<TMemberRow> Members() const override
    {
        auto m = RelayHarness::Members();
        m.push_back({"B1", 6, 1, 32, "SWQ_126", "Box relais 1", "BOXID = 'B1', BOXNR = 1, MODINFO1 = 10"});
        m.push_back({"B2", 6, 2, 32, "SWQ_126", "Box relais 2", "BOXID = 'B1', BOXNR = 2, MODINFO1 = 20"});
        m.push_back({"B3", 6, 3, 32, "SWQ_126", "Box relais 3", "BOXID = 'B1', BOXNR = 3, MODINFO1 = 10"});
        // Listed inside the other box on purpose: counting rows on from B1 would reach C1 instead
        // of relay 4, so a sibling has to be found by BOXID and BOXNR.
        m.push_back({"C1", 7, 1, 32, "SWQ_126", "Ander relais 1", "BOXID = 'C1', BOXNR = 1"});
        m.push_back({"B4", 6, 4, 32, "SWQ_126", "Box relais 4", "BOXID = 'B1', BOXNR = 4, MODINFO1 = 40"});
        // No member is called GONE, so this relay has nowhere to keep its box bits.
        m.push_back({"L2", 8, 2, 32, "SWQ_126", "Los relais", "BOXID = 'GONE', BOXNR = 2, MODINFO1 = 30"});
        m.push_back({"X7", 8, 7, 32, "SWQ_126", "Relais zeven", "BOXID = 'X7', BOXNR = 7, MODINFO1 = 30"});
        return m;
    }
    std::vector<TLineRow> Lines() const override
    {
        auto l = RelayHarness::Lines();
        for (const char *m : {"B1", "B2", "B3", "C1", "B4", "L2", "X7"})
            for (int n = 2; n <= 20; ++n)
                l.push_back({"SWQ", m, n, "", 0, 0});
        // B3's pair is 12 and 13, B4's begins at 14. The lines sit in the rows of the relay they
        // belong to, not in those of B1.
        setLineRow(l, {"SWQ", "B3", 12, "R2", 48, -1});
        setLineRow(l, {"SWQ", "B3", 13, "R2", 16, -1});
        setLineRow(l, {"SWQ", "B4", 14, "V", 48, -1});
        return l;
    }

    TframeSWQ *open(const QString &member)
    {
        return OpenEditor<TframeSWQ>(member, QStringLiteral("SWQ"), QStringLiteral("TframeSWQ"));
    }
    QString StoredSWQ(const QString &member, int nr)
    {
        const auto r = Db().select(QStringLiteral("SELECT ACTIONID, \"FUNCTION\", ON_OFF FROM SWQ WHERE MEMBERID = ? AND ACTIONNR = ?"),
                                   {member, nr});
        // Anything but exactly one row reads as "missing", so a lost or doubled row cannot pass
        // for an empty line, which reads " 0 0".
        if (r.size() != 1)
            return QStringLiteral("missing");
        return QStringLiteral("%1 %2 %3").arg(r[0].value(0).toString()).arg(r[0].value(1).toInt()).arg(r[0].value(2).toInt());
    }
};

} // namespace

TEST(BoxRelayTable, EachRelayHasItsLinesTimerLineQuestionsAndBits)
{
    const TBoxRelay rows[] = {{1, 8, 2, 2, 3, 9, 5}, {2, 10, 3, 4, 5, 10, 6}, {3, 12, 4, 6, 7, 11, 7}, {4, 14, 5, 8, 9, 12, 8}};
    for (const TBoxRelay &want : rows) {
        const TBoxRelay *r = BoxRelay(want.boxNr);
        ASSERT_NE(r, nullptr) << want.boxNr;
        EXPECT_EQ(r->setLine, want.setLine) << want.boxNr;
        EXPECT_EQ(r->timerLine, want.timerLine) << want.boxNr;
        EXPECT_EQ(r->secondsRequest, want.secondsRequest) << want.boxNr;
        EXPECT_EQ(r->minutesRequest, want.minutesRequest) << want.boxNr;
        EXPECT_EQ(r->minutesParam, want.minutesParam) << want.boxNr;
        EXPECT_EQ(r->storageParam, want.storageParam) << want.boxNr;
        EXPECT_EQ(BoxNrOfLine(want.setLine), want.boxNr);
        EXPECT_EQ(BoxNrOfLine(want.setLine + 1), want.boxNr);
    }
    for (int bad : {0, 5, 7, -1})
        EXPECT_EQ(BoxRelay(bad), nullptr) << bad;
    for (int line : {2, 7, 16, 40})
        EXPECT_EQ(BoxNrOfLine(line), 0) << line;
}

TEST_F(RelayModule, RelayThreeShowsItsLinesSendsItsTimerAndAsksItsOwnQuestions)
{
    AddModule(6, 3, {{6, {{20, 0xBF}}}, {7, {{3, 0xBF}}}});
    TframeSWQ *f = open(QStringLiteral("B3"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(DataModuleKVS->RetForm, QStringLiteral("SWQ"));
    EXPECT_EQ(DataModuleKVS->cdsSWQ->filter(), QStringLiteral("ActionNr >=12 and ActionNr <= 13"));
    EXPECT_EQ(f->Line(1).lblDetail->text(), QStringLiteral("(2.18) Relais living -> Set "));
    EXPECT_EQ(f->Line(2).lblDetail->text(), QStringLiteral("(2.18) Relais living -> Reset "));
    EXPECT_EQ(f->tbTimerVal->value(), 10);
    EXPECT_TRUE(Written().empty());

    // The timer goes to line 4.
    f->tbTimerVal->setFocus();
    QTest::keyClick(f->tbTimerVal, Qt::Key_Right);
    EXPECT_EQ(Written(), programStep(6, 3, 11, 0, 4));
    EXPECT_EQ(Column(QStringLiteral("B3"), QStringLiteral("MODINFO1")).toInt(), 11);
    // Back to 10, the value the minutes text below expects; the step this sends is dropped.
    QTest::keyClick(f->tbTimerVal, Qt::Key_Left);
    Written();

    // In minutes (PARAM11 of the box's first member): asked 7, then 6; a
    // timer of 10 with 3 minutes and 20 seconds left reads 2:20.
    f->cbparameter3->click();
    EXPECT_EQ(f->lblTimerVal->text(), QStringLiteral("10 minuten"));
    // PARAM11 is bit 10, so bit 2 of the high byte: 4. The word goes to 6.1, the box's first
    // member, although relay 6.3 is on screen.
    EXPECT_EQ(Written(), programStep(6, 1, 0, 4, 0));
    f->timer->btnAskTimer->click();
    ASSERT_TRUE(WaitDecoded(3, 0xBF));
    ASSERT_TRUE(WaitDecoded(20, 0xBF));
    EXPECT_EQ(f->timer->lblTimerResult->text(), QStringLiteral("2:20"));
    EXPECT_TRUE(f->timer->btnAskTimer->isEnabled());
    // The questions do go to the relay itself: address 3 with 0xD0 + group 6, minutes (7) before
    // seconds (6).
    EXPECT_EQ(Written(), (std::vector<TWord>{{7, 0xE0}, {3, 0xD6}, {6, 0xE0}, {3, 0xD6}}));
}

TEST_F(RelayModule, TheStorageFunctionOfRelayTwoIsABitOfTheBoxsFirstMember)
{
    TframeSWQ *f = open(QStringLiteral("B2"));
    ASSERT_NE(f, nullptr);
    f->cbparameter7->click();
    // PARAM6 of B1, in B1's parameter word, closed by (0, 0).
    EXPECT_EQ(Column(QStringLiteral("B1"), QStringLiteral("PARAM6")).toInt(), -1);
    // The shown relay's own PARAM6 must stay 0, as the bit belongs to the box.
    EXPECT_EQ(Column(QStringLiteral("B2"), QStringLiteral("PARAM6")).toInt(), 0);
    EXPECT_EQ(Written(), programStep(6, 1, 32, 0, 0));

    // The boxes show the box's bits, as the module takes them.
    open(QStringLiteral("B1"));
    // Going to B1 and back forces a fresh fill, so the tick comes from B1's stored bit and not
    // from the earlier click.
    open(QStringLiteral("B2"));
    EXPECT_TRUE(f->cbparameter7->isChecked());
    // This box stands for PARAM10 on relay 2, which was never set; the storage bit must not show
    // up in it.
    EXPECT_FALSE(f->cbparameter3->isChecked());
    f->cbparameter7->click();
    EXPECT_EQ(Column(QStringLiteral("B1"), QStringLiteral("PARAM6")).toInt(), 0);
    EXPECT_EQ(Written(), programStep(6, 1, 0, 0, 0));
}

TEST_F(RelayModule, ProgrammingSendsTimerAndLinesThenTheBoxWordFourHundredMillisecondsLater)
{
    TframeSWQ *f = open(QStringLiteral("B1"));
    ASSERT_NE(f, nullptr);
    f->cbparameter3->setChecked(true); // PARAM9 of B1 (itself)
    Written();
    f->header.imgProgSection->click();
    EXPECT_EQ(Written(), programStep(6, 1, 10, 0, 2) + programStep(6, 1, 0, 0, 8) + programStep(6, 1, 0, 0, 9));
    EXPECT_TRUE(f->Programming());
    // The form is locked during the pause, so no edit can slip in between the lines and the box
    // word.
    EXPECT_FALSE(f->isEnabled());
    Advance(399);
    quiet();
    EXPECT_TRUE(Written().empty());
    Advance(1);
    // PARAM9 is bit 8, the lowest bit of the high byte, hence (0, 1).
    EXPECT_EQ(Written(), programStep(6, 1, 0, 1, 0));
    EXPECT_FALSE(f->Programming());
    EXPECT_TRUE(f->isEnabled());
    EXPECT_EQ(Column(QStringLiteral("B1"), QStringLiteral("PARAM9")).toInt(), -1);
}

TEST_F(RelayModule, ASetTargetOnSlaveSetFillsSlaveResetAndProgramsTheRelay)
{
    TframeSWQ *f = open(QStringLiteral("B2"));
    ASSERT_NE(f, nullptr);
    f->Line(1).imgInsert->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_EQ(ZavCStuff::instance().SelPermission, 2);
    ASSERT_TRUE(pick.Choose(QStringLiteral("R2")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnSet")));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(StoredSWQ(QStringLiteral("B2"), 10), QStringLiteral("R2 48 -1"));
    // Row 11 was filled along with row 10: Set (48) on slave set brings Reset (16) on slave reset.
    EXPECT_EQ(StoredSWQ(QStringLiteral("B2"), 11), QStringLiteral("R2 16 -1"));
    // Timer (20) to line 3, the two lines; the box word after the pause.
    EXPECT_EQ(Written(), programStep(6, 2, 20, 0, 3) + programStep(6, 2, 18, 50, 10) + programStep(6, 2, 18, 18, 11));
    Advance(400);
    // The box word goes to 6.1, not to B2 at 6.2, and is sent even though no bit is set.
    EXPECT_EQ(Written(), programStep(6, 1, 0, 0, 0));
    EXPECT_EQ(f->Line(2).lblDetail->text(), QStringLiteral("(2.18) Relais living -> Reset "));
}

TEST_F(RelayModule, APickerClosedWithoutAChoiceSendsNothing)
{
    TframeSWQ *f = open(QStringLiteral("B2"));
    ASSERT_NE(f, nullptr);
    f->Line(2).imgInsert->click();
    ASSERT_TRUE(pick.IsOpen());
    pick.Close();
    EXPECT_EQ(StoredSWQ(QStringLiteral("B2"), 11), QStringLiteral(" 0 0"));
    // A cancelled pick must not start the series; otherwise the form would lock and send for
    // nothing.
    EXPECT_FALSE(f->Programming());
    EXPECT_TRUE(Written().empty());

    // The same for the shutter partner: the pairing closed without a choice.
    f->shutter->controls.imgInsert->click();
    ASSERT_TRUE(pick.IsOpen());
    pick.Close();
    EXPECT_FALSE(f->DoRefill);
    EXPECT_FALSE(f->Programming());
    EXPECT_TRUE(Written().empty());
}

TEST_F(RelayModule, APartnerChosenProgramsTheRelay)
{
    TframeSWQ *f = open(QStringLiteral("B3"));
    ASSERT_NE(f, nullptr);
    f->shutter->controls.imgInsert->click();
    ASSERT_TRUE(pick.IsOpen());
    ASSERT_TRUE(pick.Choose(QStringLiteral("B4")));
    // A partner needs no function button, so the choice itself closes the picker and starts the
    // programming.
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(Column(QStringLiteral("B3"), QStringLiteral("SCREENID")).toString(), QStringLiteral("B4"));
    EXPECT_TRUE(f->Programming());
    // The pairing's parameter word of B3 (its shutter bit, PARAM3), then
    // the relay's programming.
    EXPECT_EQ(Written(), programStep(6, 3, 4, 0, 0) + programStep(6, 3, 10, 0, 4) + programStep(6, 3, 18, 50, 12)
                             + programStep(6, 3, 18, 18, 13));
    Advance(400);
    EXPECT_EQ(Written(), programStep(6, 1, 0, 0, 0));
    EXPECT_TRUE(f->shutter->controls.loDetail->isVisibleTo(f));
}

TEST_F(RelayModule, ASearchHitOnASiblingsLineShowsThatRelayWhereverItIsListed)
{
    const struct {
        int line;
        const char *shown;
    } cases[] = {{14, "B4"}, {15, "B4"}, {10, "B2"}, {12, "B3"}, {8, "B1"}, {9, "B1"}, {3, "B1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        frameSearchReturn.RFSearch = true;
        frameSearchReturn.ReturnValue = c.line;
        TframeSWQ *f = open(QStringLiteral("B1"));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(trv::currentText(DataModuleKVS->cdsMembers, QStringLiteral("MEMBERID")), QLatin1String(c.shown));
        EXPECT_EQ(ZavCStuff::instance().SelectedMember, QLatin1String(c.shown));
        // The hit is used up by the showing; left set, it would send the next open to a sibling
        // too.
        EXPECT_FALSE(frameSearchReturn.RFSearch);
    }
    // Relay 4 shows its own line 14.
    EXPECT_EQ(Editor<TframeSWQ>(QStringLiteral("TframeSWQ"))->Line(1).lblDetail->text(), QString());
    frameSearchReturn.RFSearch = true;
    frameSearchReturn.ReturnValue = 14;
    TframeSWQ *f = open(QStringLiteral("B1"));
    // Opened as B1 but shown as relay 4, with B4's own row 14: V at 4.1 with Set.
    EXPECT_EQ(f->header.lblModuleName->text(), QStringLiteral("Box relais 4"));
    EXPECT_EQ(f->Line(1).lblDetail->text(), QStringLiteral("(4.1) Donker -> Set "));
}

// ---------------------------------------------------------------------------
// Bad input

TEST_F(RelayModule, ABoxWithoutItsFirstMemberStillProgramsTimerAndLines)
{
    LogCapture log;
    TframeSWQ *f = open(QStringLiteral("L2"));
    ASSERT_NE(f, nullptr);
    f->cbparameter7->click();
    EXPECT_TRUE(Written().empty());
    // The bit does not fall back to the relay's own row when the first member cannot be found.
    EXPECT_EQ(Column(QStringLiteral("L2"), QStringLiteral("PARAM6")).toInt(), 0);

    f->header.imgProgSection->click();
    EXPECT_EQ(Written(), programStep(8, 2, 30, 0, 3) + programStep(8, 2, 0, 0, 10) + programStep(8, 2, 0, 0, 11));
    Advance(400);
    quiet();
    // No address is known for the box word, so the pause ends without one. The series must still
    // finish and unlock the form.
    EXPECT_TRUE(Written().empty());
    EXPECT_FALSE(f->Programming());
    EXPECT_TRUE(f->isEnabled());
    EXPECT_TRUE(log.contains(QStringLiteral("TframeSWQ.SendBoxParameters")));
    EXPECT_TRUE(log.contains(QStringLiteral("GONE")));
}

TEST_F(RelayModule, ARelayNumberOutsideOneToFourShowsProgramsAndAsksNothing)
{
    // Capturing starts before the editor opens, because the message about the number comes while
    // the relay is shown.
    LogCapture log;
    TframeSWQ *f = open(QStringLiteral("X7"));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("relay number 7")));
    // No lines: the unfiltered rows are not shown as its two lines.
    EXPECT_TRUE(f->Line(1).lblDetail->text().isEmpty());
    EXPECT_FALSE(f->Line(1).row->isEnabled());
    EXPECT_FALSE(f->Line(2).row->isEnabled());
    EXPECT_FALSE(f->timer->btnAskTimer->isEnabled());

    f->header.imgProgSection->click();
    // Called directly, since a click on the disabled button would never reach the question code.
    f->timer->Ask();
    Advance(400);
    quiet();
    EXPECT_TRUE(Written().empty());
    // No flag may stay up for a question that was not sent, or a later answer on the bus could be
    // taken for its reply.
    EXPECT_FALSE(f->SWQAskTimSec);
    EXPECT_FALSE(f->SWQAskTimMin);
    EXPECT_FALSE(f->timer->Asking());
    EXPECT_TRUE(log.contains(QStringLiteral("no timer question for this relay")));
}

TEST_F(RelayModule, ASilentModuleLeavesTheQuestionUsableAfterTwoSeconds)
{
    AddModule(6, 4).silent = true;
    TframeSWQ *f = open(QStringLiteral("B4"));
    ASSERT_NE(f, nullptr);
    f->timer->btnAskTimer->click();
    // Relay 4 asks its seconds with request 8, at address 4 and 0xD0 + group 6.
    EXPECT_EQ(Written(), (std::vector<TWord>{{8, 0xE0}, {4, 0xD6}}));
    EXPECT_TRUE(f->SWQAskTimSec);
    Advance(TAskFlag::AnswerWindowMs);
    // The flag falls together with the button's return, so a late answer finds no open question.
    EXPECT_FALSE(f->SWQAskTimSec);
    EXPECT_TRUE(f->timer->btnAskTimer->isEnabled());
}
