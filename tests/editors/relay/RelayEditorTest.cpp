// The relay editor on a project database with its bus on the fake bus:
// lines through the program's picker and the words they program, the fan
// line, the firmware gate of the slave lines, the timer setting and the
// timer read-back with scripted answers and a silent module.
#include "RelayHarness.h"
#include "bus/AskFlag.h"

#include "editors/relay/RelayTimerReadBack.h"
#include "editors/relay/frSWC.h"

#include "data/DataMod.h"
#include "data/uHelpFiles.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"

#include "shell/MainNavigation.h"

#include <QProgressBar>
#include <QSlider>
#include <QTest>

using namespace trv::test;

namespace {

// Checks the relay editor from both ends: what a click stores in the project database and which
// words it puts on the fake bus. The tests open a relay, work the controls or the picker, and
// compare rows, labels and Written(), which returns the words since its previous call; a bare
// Written() therefore drops words a test does not care about. Rows changed by SQL need cdsSWC
// closed before the editor opens. The read-back tests add a scripted module and move the clock
// themselves with Advance().
class RelayEditor : public RelayHarness {
protected:
    TframeSWC *open(const QString &member = QStringLiteral("R1"))
    {
        return OpenEditor<TframeSWC>(member, QStringLiteral("SWC"), QStringLiteral("TframeSWC"));
    }
    // The programming of R1 (2.17, PARAM1, timer 10) after its lines.
    static std::vector<TWord> programmedR1(const std::vector<TWord> &line3, const std::vector<TWord> &line4,
                                           const std::vector<TWord> &line5)
    {
        return programStep(2, 17, 1, 0, 0) + programStep(2, 17, 10, 0, 2) + line3 + line4 + line5;
    }
};

} // namespace

TEST_F(RelayEditor, ShowingAMemberFillsItAndSendsAndWritesNothing)
{
    TframeSWC *f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->header.lblModuleName->text(), QStringLiteral("Relais keuken"));
    EXPECT_TRUE(f->cbParameter1->isChecked());
    EXPECT_FALSE(f->cbparameter3->isChecked());
    EXPECT_EQ(f->tbTimerVal->value(), 10);
    EXPECT_EQ(f->lblTimerVal->text(), QStringLiteral("10 sec."));
    EXPECT_TRUE(f->Line(1).imgInsert->isVisibleTo(f));
    EXPECT_FALSE(f->Line(1).loDetail->isVisibleTo(f));
    EXPECT_EQ(DataModuleKVS->RetForm, QStringLiteral("SWC"));
    EXPECT_EQ(DataModuleKVS->SelDataSet, DataModuleKVS->cdsSWC);
    EXPECT_EQ(DataModuleKVS->cdsMembers->filter(), TframeSWC::MemberFilter());

    // Another member, and back: the fill sets boxes and the bar, which send
    // and write nothing.
    open(QStringLiteral("R3"));
    // f was not reopened by hand: open() on another relay fills the frame that is already there,
    // so the pointer stays good for R3 and R1 alike.
    EXPECT_EQ(f->tbTimerVal->value(), 5);
    EXPECT_FALSE(f->cbParameter1->isChecked());
    open(QStringLiteral("R1"));
    // The bar went 10, 5, 10 and the first box on, off, on. Had the fill taken the path of a
    // user's change, words would stand here and one relay's values could have landed in the
    // other's row.
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(Column(QStringLiteral("R3"), QStringLiteral("PARAM1")).toInt(), 0);
    EXPECT_EQ(Column(QStringLiteral("R1"), QStringLiteral("MODINFO1")).toInt(), 10);
}

TEST_F(RelayEditor, ASetTargetOnSlaveSetFillsSlaveResetAndProgramsTheSection)
{
    TframeSWC *f = open();
    ASSERT_NE(f, nullptr);
    f->Line(2).imgInsert->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_EQ(ZavCStuff::instance().SelPermission, 2);
    ASSERT_TRUE(pick.Choose(QStringLiteral("R2")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnSet")));
    EXPECT_FALSE(pick.IsOpen());

    EXPECT_EQ(StoredLine(QStringLiteral("R1"), 4), QStringLiteral("R2 48 -1"));
    EXPECT_EQ(StoredLine(QStringLiteral("R1"), 5), QStringLiteral("R2 16 -1"));
    // R2 is 2.18: Set is (18, 2 + 48), Reset (18, 2 + 16).
    EXPECT_EQ(Written(), programmedR1(programStep(2, 17, 0, 0, 3), programStep(2, 17, 18, 50, 4),
                                      programStep(2, 17, 18, 18, 5)));
    EXPECT_EQ(f->Line(2).lblDetail->text(), QStringLiteral("(2.18) Relais living -> Set "));
    EXPECT_EQ(f->Line(3).lblDetail->text(), QStringLiteral("(2.18) Relais living -> Reset "));
    EXPECT_FALSE(f->DoRefill);
}

TEST_F(RelayEditor, AnotherFunctionOnSlaveSetLeavesSlaveResetAsItWas)
{
    TframeSWC *f = open();
    ASSERT_NE(f, nullptr);
    f->Line(3).imgInsert->click(); // slave reset: the virtual member, Set
    ASSERT_TRUE(pick.Choose(QStringLiteral("V")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnSet")));
    // Clears away the words of this first programming; otherwise the Written() at the end would
    // hold both series.
    Quiet();
    ASSERT_EQ(StoredLine(QStringLiteral("R1"), 5), QStringLiteral("V 48 -1"));

    f->Line(2).imgInsert->click();
    ASSERT_TRUE(pick.Choose(QStringLiteral("R2")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnToggle")));
    EXPECT_EQ(StoredLine(QStringLiteral("R1"), 4), QStringLiteral("R2 32 -1"));
    EXPECT_EQ(StoredLine(QStringLiteral("R1"), 5), QStringLiteral("V 48 -1"));
    // V is 4.1: Set is (1, 4 + 48).
    EXPECT_EQ(Written(), programmedR1(programStep(2, 17, 0, 0, 3), programStep(2, 17, 18, 34, 4),
                                      programStep(2, 17, 1, 52, 5)));
}

TEST_F(RelayEditor, APickerClosedWithoutAChoiceLeavesTheLineAndSendsNothing)
{
    TframeSWC *f = open();
    ASSERT_NE(f, nullptr);
    f->Line(2).imgInsert->click();
    ASSERT_TRUE(pick.IsOpen());
    // The line is as it was while the picker is open ...
    EXPECT_EQ(StoredLine(QStringLiteral("R1"), 4), QStringLiteral(" 0 0"));
    pick.Close();
    EXPECT_FALSE(pick.IsOpen());
    // ... and once it closed without a choice.
    EXPECT_EQ(StoredLine(QStringLiteral("R1"), 4), QStringLiteral(" 0 0"));
    // DoRefill must not stay set after a cancelled pick, just as it is clear after a completed
    // one.
    EXPECT_FALSE(f->DoRefill);
    EXPECT_TRUE(Written().empty());
    EXPECT_TRUE(f->Line(2).imgInsert->isVisibleTo(f));
}

TEST_F(RelayEditor, SWC3ClosesItsParameterWordWith126)
{
    TframeSWC *f = open(QStringLiteral("R3"));
    ASSERT_NE(f, nullptr);
    f->header.imgProgSection->click();
    EXPECT_EQ(Written(), programStep(2, 19, 0, 0, 126) + programStep(2, 19, 5, 0, 2) + programStep(2, 19, 0, 0, 3)
                             + programStep(2, 19, 0, 0, 4) + programStep(2, 19, 0, 0, 5));
}

TEST_F(RelayEditor, TheFanLineSwitchesTheFanOnAndItsDeleteSwitchesBothOff)
{
    TframeSWC *f = open();
    ASSERT_NE(f, nullptr);
    f->cbParameter6->click(); // fan on with the relay: PARAM1 and PARAM6
    // PARAM6 is bit 5, so the word is 1 + 32 = 33. The whole parameter word is sent each time,
    // which is why PARAM1 is in it.
    EXPECT_EQ(Written(), programStep(2, 17, 1 | 32, 0, 0));

    // Inserting: nothing before the choice; the picker sets the chosen
    // member at once, and the fan is switched on with the section.
    f->Line(1).imgInsert->click();
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(Column(QStringLiteral("R1"), QStringLiteral("PARAM5")).toInt(), 0);
    EXPECT_EQ(ZavCStuff::instance().SelPermission, 101);
    // On the fan line a choice is enough: the picker closes without a function button, and Set
    // (48) is stored.
    ASSERT_TRUE(pick.Choose(QStringLiteral("R2")));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(StoredLine(QStringLiteral("R1"), 3), QStringLiteral("R2 48 -1"));
    EXPECT_EQ(Column(QStringLiteral("R1"), QStringLiteral("PARAM5")).toInt(), -1);
    // PARAM5 is bit 4, so the parameter word is now 1 + 16 + 32 = 49, followed by the timer, the
    // fan line with R2 and the two empty slave lines.
    EXPECT_EQ(Written(), programStep(2, 17, 1 | 16 | 32, 0, 0) + programStep(2, 17, 10, 0, 2)
                             + programStep(2, 17, 18, 50, 3) + programStep(2, 17, 0, 0, 4) + programStep(2, 17, 0, 0, 5));

    // Deleting: the empty line 3, then PARAM5 off, then PARAM6 off.
    f->Line(1).imgDelete->click();
    // The two bits go off one after the other, each with its own word: 49 becomes 33 without
    // PARAM5, then 1 without PARAM6. The line is emptied on the module before either bit.
    EXPECT_EQ(Written(), programStep(2, 17, 0, 0, 3) + programStep(2, 17, 1 | 32, 0, 0) + programStep(2, 17, 1, 0, 0));
    EXPECT_EQ(StoredLine(QStringLiteral("R1"), 3), QStringLiteral(" 0 0"));
    EXPECT_EQ(Column(QStringLiteral("R1"), QStringLiteral("PARAM5")).toInt(), 0);
    EXPECT_EQ(Column(QStringLiteral("R1"), QStringLiteral("PARAM6")).toInt(), 0);
    EXPECT_TRUE(f->Line(1).imgInsert->isVisibleTo(f));
}

TEST_F(RelayEditor, ALineToADeletedMemberShowsUndefinedAndCanBeDeleted)
{
    // The target of line 4 was deleted from the project since.
    Db().exec(QStringLiteral("UPDATE SWC SET ACTIONID = 'GONE', \"FUNCTION\" = 48, ON_OFF = -1 WHERE MEMBERID = 'R1' AND ACTIONNR = 4"));
    DataModuleKVS->cdsSWC->close();
    TframeSWC *f = open();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->Line(2).lblDetail->text().contains(QStringLiteral("Undefined Member")));
    EXPECT_TRUE(f->Line(2).imgDelete->isVisibleTo(f));
    f->Line(2).imgDelete->click();
    // Deleting programs the one emptied line, unlike inserting, which sends the whole section. It
    // works without the target's address, so a dangling line can be removed.
    EXPECT_EQ(Written(), programStep(2, 17, 0, 0, 4));
    EXPECT_EQ(StoredLine(QStringLiteral("R1"), 4), QStringLiteral(" 0 0"));
}

TEST_F(RelayEditor, TheOnOffBoxProgramsItsOneLine)
{
    Db().exec(QStringLiteral("UPDATE SWC SET ACTIONID = 'R2', \"FUNCTION\" = 48, ON_OFF = -1 WHERE MEMBERID = 'R1' AND ACTIONNR = 5"));
    DataModuleKVS->cdsSWC->close();
    TframeSWC *f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->Line(3).cbOnOff->isChecked());
    f->Line(3).cbOnOff->click();
    // Switched off, the line is programmed as (0, 0) while its row keeps R2 and 48. That is what
    // lets the next click send (18, 50) again without a new choice.
    EXPECT_EQ(Written(), programStep(2, 17, 0, 0, 5));
    EXPECT_EQ(StoredLine(QStringLiteral("R1"), 5), QStringLiteral("R2 48 0"));
    f->Line(3).cbOnOff->click();
    EXPECT_EQ(Written(), programStep(2, 17, 18, 50, 5));
}

TEST_F(RelayEditor, TheSlaveLinesCameWithFirmwareFour)
{
    // The whole number after the underscore counts, not its last digit: SWC_10 and SWC_192 have
    // the lines, though their last digits are below 4. A version without a number has none.
    const struct {
        const char *version;
        bool slaves;
    } cases[] = {{"SWC_1", false}, {"SWC_2", false}, {"SWC_3", false}, {"SWC", false},  {"SWC_", false},
                 {"SWC_4", true},  {"SWC_5", true},  {"SWC_9", true},  {"SWC_10", true}, {"SWC_192", true}};
    for (const auto &c : cases)
        EXPECT_EQ(TframeSWC::HasSlaveLines(QLatin1String(c.version)), c.slaves) << c.version;

    // As shown: firmware 3 has them off, 10 on (its last digit is 0).
    TframeSWC *f = open(QStringLiteral("R3"));
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->Line(2).row->isEnabled());
    EXPECT_FALSE(f->Line(3).row->isEnabled());
    EXPECT_FALSE(f->cbparameter7->isEnabled());
    // The gate covers the two slave lines and the seventh box; the fan line stays usable on
    // firmware 3.
    EXPECT_TRUE(f->Line(1).row->isEnabled());
    trv::DataSet *m = DataModuleKVS->cdsMembers;
    trv::writeRow(*m, trv::RowWrite::Edit, [&] { m->fieldByName(QStringLiteral("VERSION")).setAsString(QStringLiteral("SWC_10")); });
    // The version is looked at while the frame is filled, so R3 has to be shown again for the new
    // one to count.
    open(QStringLiteral("R3"));
    EXPECT_TRUE(f->Line(2).row->isEnabled());
    EXPECT_TRUE(f->Line(3).row->isEnabled());
    EXPECT_TRUE(f->cbparameter7->isEnabled());
}

TEST_F(RelayEditor, TheTimerIsSentOncePerCommittedValue)
{
    TframeSWC *f = open();
    ASSERT_NE(f, nullptr);
    f->tbTimerVal->setFocus();
    // A key press is a finished change, so 10 + 1 = 11 is sent and stored at once, without waiting
    // for a release.
    QTest::keyClick(f->tbTimerVal, Qt::Key_Right);
    EXPECT_EQ(Written(), programStep(2, 17, 11, 0, 2));
    EXPECT_EQ(Column(QStringLiteral("R1"), QStringLiteral("MODINFO1")).toInt(), 11);

    // Dragging rewrites the text only; the release sends the value once.
    f->tbTimerVal->setSliderDown(true);
    f->tbTimerVal->setValue(70);
    f->tbTimerVal->setValue(75);
    EXPECT_EQ(f->lblTimerVal->text(), QStringLiteral("1:15 min."));
    EXPECT_TRUE(Written().empty());
    // Release is the commit. The 70 passed on the way never reaches the bus, and 75 goes out a
    // single time.
    f->tbTimerVal->setSliderDown(false);
    EXPECT_EQ(Written(), programStep(2, 17, 75, 0, 2));

    // The unit box rewrites the text with the minutes word of this editor.
    f->tbTimerVal->setValue(30);
    // Drops the step for 30, so that the next check sees the unit box's word alone.
    Written();
    f->cbparameter3->click();
    EXPECT_EQ(f->lblTimerVal->text(), QStringLiteral("30 minuten"));
    // PARAM3 is bit 2: 1 + 4 = 5. The timer value stays 30 and is not sent again; only its unit
    // changed.
    EXPECT_EQ(Written(), programStep(2, 17, 1 | 4, 0, 0));
}

// ---------------------------------------------------------------------------
// Timer read-back

TEST(RelayTimerResult, AnswersReadAsTheTimeLeft)
{
    // The minutes answer includes the minute that is running, so one is taken off: 3 and 20 read
    // as 60 x (3 - 1) + 20 = 140 seconds, shown as 2:20, and 1 and 59 as 0:59. Zero seconds means
    // inactive even when minutes are given. With zero minutes in minutes mode there is nothing to
    // take off, so the text passed in comes back.
    const struct {
        int seconds, minutes;
        bool inMinutes;
        const char *shown;
    } cases[] = {
        {0, 0, false, "Timer is niet actief"},
        {0, 3, true, "Timer is niet actief"},
        {20, 0, false, "20 sec"},
        {20, 3, true, "2:20"},   // 60 x 2 + 20 seconds, whatever the timer's length
        {5, 2, true, "1:5"},     // no leading zero
        {59, 1, true, "0:59"},
        {20, 0, true, "was"},    // no minutes answer: the text stays
    };
    for (const auto &c : cases)
        EXPECT_EQ(TRelayTimerReadBack::TimerResult(c.seconds, c.minutes, c.inMinutes, QStringLiteral("was")),
                  QString::fromUtf8(c.shown))
            << c.seconds << " " << c.minutes << " " << c.inMinutes;
}

TEST_F(RelayEditor, TheTimerIsReadBackInSecondsOrInMinutesAndSeconds)
{
    // Request 10 is answered with the seconds (20) and request 11 with the minutes (3); both
    // answers carry 0xBF, so the editor must know by its own state which one it is waiting for.
    AddModule(2, 17, {{10, {{20, 0xBF}}}, {11, {{3, 0xBF}}}});
    TframeSWC *f = open();
    ASSERT_NE(f, nullptr);

    f->timer->btnAskTimer->click();
    // The button stays off until the answer is in, which keeps a second question from crossing the
    // first.
    EXPECT_FALSE(f->timer->btnAskTimer->isEnabled());
    ASSERT_TRUE(WaitDecoded(20, 0xBF));
    EXPECT_EQ(f->timer->lblTimerResult->text(), QStringLiteral("20 sec"));
    EXPECT_TRUE(f->timer->btnAskTimer->isEnabled());
    EXPECT_FALSE(f->timer->aiTimer->isVisibleTo(f));
    // In seconds mode one request goes out: 10 with 0xE0, then address 17 with 0xD0 + group 2.
    EXPECT_EQ(Written(), (std::vector<TWord>{{10, 0xE0}, {17, 0xD2}}));

    // In minutes (timer of 10 minutes): the minutes, then at once the
    // seconds; 3 and 20 are 2:20 left.
    f->cbparameter3->click();
    // Drops the parameter word that the unit box just sent, leaving the two questions for the last
    // check.
    Written();
    f->timer->btnAskTimer->click();
    ASSERT_TRUE(WaitDecoded(3, 0xBF));
    ASSERT_TRUE(WaitDecoded(20, 0xBF));
    EXPECT_EQ(f->timer->lblAskTimeMin->text(), QStringLiteral("3"));
    EXPECT_EQ(f->timer->lblAskTimeSec->text(), QStringLiteral("20"));
    EXPECT_EQ(f->timer->lblTimerResult->text(), QStringLiteral("2:20"));
    EXPECT_TRUE(f->timer->btnAskTimer->isEnabled());
    // Minutes (11) first, seconds (10) second. The button comes back only once both are in.
    EXPECT_EQ(Written(), (std::vector<TWord>{{11, 0xE0}, {17, 0xD2}, {10, 0xE0}, {17, 0xD2}}));
}

TEST_F(RelayEditor, AnInactiveTimerSaysSo)
{
    AddModule(2, 17, {{10, {{0, 0xBF}}}});
    TframeSWC *f = open();
    ASSERT_NE(f, nullptr);
    f->timer->btnAskTimer->click();
    ASSERT_TRUE(WaitDecoded(0, 0xBF));
    EXPECT_EQ(f->timer->lblTimerResult->text(), QStringLiteral("Timer is niet actief"));
}

TEST_F(RelayEditor, ASilentModuleLeavesTheQuestionUsableAfterTwoSeconds)
{
    // The module exists but keeps quiet, so nothing but the clock can end the question.
    AddModule(2, 17, {{11, {{3, 0xBF}}}}).silent = true;
    TframeSWC *f = open();
    ASSERT_NE(f, nullptr);

    f->timer->btnAskTimer->click();
    EXPECT_FALSE(f->timer->btnAskTimer->isEnabled());
    EXPECT_TRUE(f->timer->aiTimer->isVisibleTo(f));
    EXPECT_TRUE(f->SWCAskTimSec);
    // Pins the limit to the millisecond: still waiting at 1999, given up at 2000.
    Advance(1999);
    EXPECT_FALSE(f->timer->btnAskTimer->isEnabled());
    Advance(1);
    EXPECT_TRUE(f->timer->btnAskTimer->isEnabled());
    EXPECT_FALSE(f->timer->aiTimer->isVisibleTo(f));
    EXPECT_FALSE(f->SWCAskTimSec);
    EXPECT_TRUE(f->isEnabled());

    // The minutes come, the seconds do not: usable again 2 s after the
    // minutes answer.
    bus.module(2, 17)->silent = false;
    // From here request 11 gets its answer 3 and request 10 gets none, so the question stalls
    // halfway.
    bus.module(2, 17)->dsAnswers.erase(10);
    Advance(1); // past the first question's window
    f->cbparameter3->click();
    f->timer->btnAskTimer->click();
    ASSERT_TRUE(WaitDecoded(3, 0xBF));
    // The seconds request follows the minutes answer by itself; the flag shows that it is out, and
    // only then is there a second window to run down.
    EXPECT_TRUE(waitFor([&] { return f->SWCAskTimSec; }, 2000));
    EXPECT_FALSE(f->timer->btnAskTimer->isEnabled());
    // The second request has a full window of its own, not what was left of the first.
    Advance(TAskFlag::AnswerWindowMs);
    EXPECT_TRUE(f->timer->btnAskTimer->isEnabled());
    EXPECT_FALSE(f->timer->aiTimer->isVisibleTo(f));
}

// ---------------------------------------------------------------------------
// Missing rows

TEST_F(RelayEditor, MissingRowsAreCreatedOnlyOnYes)
{
    Db().exec(QStringLiteral("DELETE FROM SWC WHERE MEMBERID = 'R2'"));
    // Rows read earlier would hide the deletion.
    DataModuleKVS->cdsSWC->close();
    TframeSWC *f = open(QStringLiteral("R2"));
    ASSERT_NE(f, nullptr);

    // Without rows a line cannot be inserted.
    f->Line(2).imgInsert->click();
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen.")));
    EXPECT_FALSE(pick.IsOpen());
    // A refused insert must leave no refill pending, since no picker will come to finish it.
    EXPECT_FALSE(f->DoRefill);

    // No is answered first, to show that the question alone creates nothing; the same menu item
    // then asks again for the Yes.
    prompts->buttonAnswers = {trv::PromptButton::No};
    f->header.mCreateDataSet->trigger();
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("DataSet ontbreekt. Anvullen??")));
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM SWC WHERE MEMBERID = 'R2'")).toInt(), 0);

    prompts->buttonAnswers = {trv::PromptButton::Yes};
    f->header.mCreateDataSet->trigger();
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM SWC WHERE MEMBERID = 'R2'")).toInt(), 126);

    // With rows the question is not asked again.
    prompts->shown.clear();
    f->mCreateDataSetClick();
    EXPECT_TRUE(prompts->shown.isEmpty());
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM SWC WHERE MEMBERID = 'R2'")).toInt(), 126);
}

// ---------------------------------------------------------------------------
// Help, QR and the detail labels

TEST_F(RelayEditor, HelpOpensTheManualPageAndQRShowsTheDataSheetsCode)
{
    std::vector<QUrl> opened;
    // Takes the place of the real opener, so no browser starts and the address can be checked.
    THelpFiles::Opener = [&](const QUrl &u) {
        opened.push_back(u);
        return true;
    };
    TframeSWC *f = open();
    ASSERT_NE(f, nullptr);
    f->header.imgHelp->click();
    // The replacement holds a reference to the local list and would outlive it if it stayed set
    // for later tests.
    THelpFiles::Opener = nullptr;
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].toString().endsWith(QStringLiteral("/Overzicht.html")));

    f->header.imgQRHelp->click();
    TMainNavigation *nav = TMainNavigation::Instance();
    EXPECT_EQ(nav->QRString, THelpFiles::DataSheetAddress(QStringLiteral("SWC.pdf")));
    EXPECT_EQ(nav->lblQRString->text(), nav->QRString);
    EXPECT_FALSE(nav->imgQRHelp->pixmap().isNull());
    EXPECT_TRUE(nav->rectQRHelp->isVisible());
}

TEST_F(RelayEditor, ALinesLabelFocusesItAndOpensItsTarget)
{
    Db().exec(QStringLiteral("UPDATE SWC SET ACTIONID = 'R2', \"FUNCTION\" = 48, ON_OFF = -1 WHERE MEMBERID = 'R1' AND ACTIONNR = 5"));
    DataModuleKVS->cdsSWC->close();
    TframeSWC *f = open();
    ASSERT_NE(f, nullptr);
    QTest::mouseDClick(f->Line(3).lblDetail, Qt::LeftButton);
    EXPECT_EQ(f->RetLine, 3);
    // The target's editor: the same frame, now on R2.
    EXPECT_EQ(ZavCStuff::instance().SelectedMember, QStringLiteral("R2"));
    EXPECT_EQ(f->header.lblModuleName->text(), QStringLiteral("Relais living"));
    // Jumping to a target is navigation only: nothing is programmed for R1 or R2.
    EXPECT_TRUE(Written().empty());
}
