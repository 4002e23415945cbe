// The clock editor on a project database with its bus on the fake bus: the
// switch list, a switch's moment and lines programmed word for word, the
// on/off and pulse options per version, the picker and the deletes, the
// month's day list, the search jump, the condition rows made once, the
// pulse time, the custom text and the typed times.
#include "RTCHarness.h"

#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "shell/MainNavigation.h"

#include <QLineEdit>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>

using namespace trv::test;

namespace {

// Works the clock editor through its own widgets and checks the stored RTC rows, the captions and
// the exact words programmed. The fixture has four clocks, C81 to C84, whose versions differ in
// the number of switches, the way days are chosen, the on flag, the pulse and the condition line.
// A switch s owns five module lines from 6 + 5 * (s - 1), so switch 3 has 16 to 20, and on C83 and
// C84 a condition line at 105 + s. Most tests open a clock, choose a switch, act once and then
// compare Written(), which hands over the words since its previous call, with Stored(), Caption()
// and Detail(). Several go on from the state their own earlier steps left, so their steps cannot
// be reordered.
class RTCEditor : public RTCHarness {
protected:
    QStringList MoreRows() const override
    {
        return Switch1InUse() + QStringList{
            // "RTC_83" switch 3: one action at 7:05 on Monday.
            set("C83", 3, 1, "ACTIONID = 'L1', \"FUNCTION\" = 32, ON_OFF = -1, HRS = 7, \"MIN\" = 5, DOW = 1"),
            // "RTC_81" and "RTC_82" switch 2: on, at 6:30 Monday to Friday, two actions.
            set("C81", 2, 1, "ACTIONID = 'L1', \"FUNCTION\" = 32, ON_OFF = -1, HRS = 6, \"MIN\" = 30, DOW = 8"),
            set("C81", 2, 2, "ACTIONID = 'L2', \"FUNCTION\" = 16, ON_OFF = -1"),
            set("C82", 2, 1, "ACTIONID = 'L1', \"FUNCTION\" = 32, ON_OFF = -1, HRS = 6, \"MIN\" = 30, DOW = 8"),
            set("C82", 2, 2, "ACTIONID = 'L2', \"FUNCTION\" = 16, ON_OFF = -1"),
            // "RTC_83" lost the condition row of switch 5; the others are there.
            QStringLiteral("DELETE FROM RTC WHERE MEMBERID = 'C83' AND SWITCH = 255 AND ACTIONNR = 110"),
        };
    }
    // The words of "RTC_83" switch 3 at 1.9 with L1 (2.17) toggled at 7:05.
    static std::vector<TWord> switch3(int dow)
    {
        return programStep(1, 9, 17, 2 + 32, 16) + programStep(1, 9, 0, 0, 17) + programStep(1, 9, 0, 0, 108)
               + programStep(1, 9, 5, 7 + 64, 18) + programStep(1, 9, dow, 0, 19) + programStep(1, 9, 0, 0, 20);
    }
};

} // namespace

TEST_F(RTCEditor, ANewClockListsItsUnusedSwitchesAndSelectsTheFirst)
{
    TframeRTC *f = OpenClock(QStringLiteral("C84"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(DataModuleKVS->RetForm, QStringLiteral("RTC"));
    EXPECT_EQ(DataModuleKVS->SelDataSet, DataModuleKVS->cdsRTC);
    EXPECT_EQ(DataModuleKVS->cdsMembers->filter(), QStringLiteral("version = 'RTC*'"));
    // C84 has 20 switches and C81 has 24. C81 has no condition line and chooses its days from one
    // combo box, where C84 has a box for each day.
    ASSERT_EQ(f->lvSelAction->count(), 20);
    for (int s = 1; s <= 20; ++s) {
        EXPECT_EQ(Caption(f, s), QString::number(s) + QStringLiteral(" - Niet gebruikt"));
        EXPECT_TRUE(Detail(f, s).isEmpty());
    }
    EXPECT_EQ(f->lvSelAction->currentRow(), 0);
    EXPECT_EQ(f->header.lblModuleName->text(), QStringLiteral("Klok oud"));
    EXPECT_TRUE(f->tiDOWBoxes->isVisibleTo(f));
    EXPECT_FALSE(f->cbPulse->isVisibleTo(f));
    EXPECT_TRUE(f->gbCondition->isVisibleTo(f));
    EXPECT_TRUE(f->lblAddAction->isVisibleTo(f));

    // The editor already open is reused: f stays valid and shows the other clock, so the checks
    // that follow still go through it.
    OpenClock(QStringLiteral("C81"));
    EXPECT_EQ(f->lvSelAction->count(), 24);
    EXPECT_TRUE(f->tiDOWCombo->isVisibleTo(f));
    EXPECT_TRUE(f->cbPulse->isVisibleTo(f));
    EXPECT_FALSE(f->gbCondition->isVisibleTo(f));
    // Showing sends and writes nothing.
    EXPECT_TRUE(Written().empty());
}

TEST_F(RTCEditor, ASwitchShowsItsMomentAndLines)
{
    TframeRTC *f = OpenClock(QStringLiteral("C83"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Caption(f, 1), QStringLiteral("1 - Lamp hal"));
    // The details are built from numbers without padding, which is why five past seven appears as
    // 7:5 in other tests. The (0/0) is day and month, both unset here.
    EXPECT_EQ(Detail(f, 1), QStringLiteral("ma,di,wo,do,vr @ 6:30 (0/0) - On"));
    EXPECT_EQ(Caption(f, 2), QStringLiteral("2 - Niet gebruikt"));
    EXPECT_TRUE(f->swOnOff->isChecked());
    EXPECT_EQ(f->cmbHrs->currentText(), QStringLiteral("6"));
    EXPECT_EQ(f->cmbMin->currentText(), QStringLiteral("30"));
    // C83 keeps its days as bits with Monday lowest, so Monday to Friday is 31 and the first five
    // boxes are ticked.
    for (int d = 0; d < 7; ++d)
        EXPECT_EQ(f->cbDays[size_t(d)]->isChecked(), d < 5) << d;
    EXPECT_FALSE(f->cbAlle->isChecked());
    EXPECT_EQ(f->Line(1).lblDetail->text(), QStringLiteral("(2.17) Lamp hal -> Toggle "));
    EXPECT_EQ(f->Line(2).lblDetail->text(), QStringLiteral("(2.18) Lamp keuken -> Reset "));
    EXPECT_EQ(f->Line(3).lblDetail->text(), QStringLiteral("(4.1) Donker -> Set "));
    EXPECT_FALSE(f->imgAddAction->isVisibleTo(f));
    EXPECT_FALSE(f->Line(3).imgInsert->isVisibleTo(f));
    // The filter takes in the rows of the switch itself plus its condition row. Condition rows all
    // carry 255 as switch and register and differ by ActionNr, 105 + 1 = 106 here.
    EXPECT_EQ(f->FilterVar, QStringLiteral("Switch = 1 or ((ActionNr =  106) and (Switch = 255) and (Register = 255))"));

    Choose(f, 2);
    EXPECT_FALSE(f->swOnOff->isChecked());
    EXPECT_TRUE(f->imgAddAction->isVisibleTo(f));
    EXPECT_TRUE(f->lblAddAction->isVisibleTo(f));
    EXPECT_TRUE(f->Line(3).imgInsert->isVisibleTo(f));
    EXPECT_EQ(f->FilterVar, QStringLiteral("Switch = 2 or ((ActionNr =  107) and (Switch = 255) and (Register = 255))"));
    // Switch 2 is unused, so its first action line is the free one. Switch 1 has both actions
    // filled, so its add button is hidden.
    EXPECT_EQ(f->FirstFreeLine(), 1);
    EXPECT_TRUE(Written().empty());

    OpenClock(QStringLiteral("C81"));
    Choose(f, 2);
    // Without conditions the filter is the switch alone. DOW 8 is not a set of bits on this
    // version but the index of "Ma t/m vr" in the combo box.
    EXPECT_EQ(f->FilterVar, QStringLiteral("Switch = 2"));
    EXPECT_EQ(f->cmbDOW->currentIndex(), 8);
    EXPECT_EQ(Detail(f, 2), QStringLiteral("Ma t/m vr @ 6:30 (0/0) - On"));
}

TEST_F(RTCEditor, ADayBoxProgramsTheWholeSwitch)
{
    TframeRTC *f = OpenClock(QStringLiteral("C83"));
    ASSERT_NE(f, nullptr);
    Choose(f, 3);
    // Monday was stored as 1 and Wednesday adds 4, so the day value becomes 5.
    f->cbDays[2]->click(); // Wo
    EXPECT_EQ(Written(), switch3(5));
    EXPECT_EQ(Stored(QStringLiteral("C83"), 3, 1), QStringLiteral("L1 32 -1 5 7 5 0 0 0 "));
    EXPECT_EQ(Detail(f, 3), QStringLiteral("ma,wo @ 7:5 (0/0) - On"));
    EXPECT_EQ(f->lvSelAction->currentRow(), 2);

    // "Alle" sets every day at once: one programming.
    f->cbAlle->click();
    // Ticking seven boxes one after another could program the switch seven times. The exact
    // comparison allows a single set of words, with 127 for all seven days.
    EXPECT_EQ(Written(), switch3(127));
    EXPECT_EQ(Detail(f, 3), QStringLiteral("Alle dagen @ 7:5 (0/0) - On"));
    f->cbAlle->click();
    EXPECT_EQ(Written(), switch3(0));
    EXPECT_EQ(Detail(f, 3), QStringLiteral("Nooit @ 7:5 (0/0) - On"));
}

// A typed hour or minute is taken once per change, however many of the
// box's signals Qt sends for it (the index change, editingFinished on Enter
// and again when the box loses focus); a number outside the list is
// refused and the box shows the stored value again.
TEST_F(RTCEditor, TheTimeCombosTakeNumbersInTheirListsOnlyOncePerChange)
{
    TframeRTC *f = OpenClock(QStringLiteral("C83"));
    ASSERT_NE(f, nullptr);
    Choose(f, 3);
    struct Case {
        // Typed in order on one switch that starts at 7:05, so each expected value builds on the
        // cases before it. Typing 12 again is valid but changes nothing, hence no programming; 0
        // is a real hour and must not be taken for empty input.
        QComboBox *combo;
        const char *typed;
        const char *stored; // MIN HRS
        const char *shown;
        bool programmed;
    };
    const Case cases[] = {{f->cmbHrs, "12", "5 12", "12", true},  {f->cmbHrs, "xx", "5 12", "12", false},
                          {f->cmbHrs, "75", "5 12", "12", false}, {f->cmbHrs, "12", "5 12", "12", false},
                          {f->cmbHrs, "0", "5 0", "0", true},     {f->cmbMin, "45", "45 0", "45", true},
                          {f->cmbMin, "-3", "45 0", "45", false}, {f->cmbMin, "60", "45 0", "45", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.combo->objectName().toStdString() << " " << c.typed);
        QLineEdit *edit = c.combo->lineEdit();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        QTest::keyClick(edit, Qt::Key_Return);
        // Sent by hand as a second signal for the same text, after Enter has already ended the
        // edit. If the editor did not compare with the stored value, the switch would be
        // programmed twice and the count below would be 36.
        emit edit->editingFinished(); // the focus leaves the box
        const QStringList stored = Stored(QStringLiteral("C83"), 3, 1).split(QLatin1Char(' '));
        // Fields 3 and 4 of the stored text are the minute and the hour, in that order.
        EXPECT_EQ(stored.at(3) + QLatin1Char(' ') + stored.at(4), QString::fromLatin1(c.stored));
        EXPECT_EQ(c.combo->currentText(), QString::fromLatin1(c.shown));
        // One programming of the switch is six lines of three words.
        EXPECT_EQ(Written().size(), c.programmed ? size_t(18) : size_t(0));
    }
    // A choice from the list is one change too.
    f->cmbMin->setCurrentIndex(30);
    // The hour is still 0 from the cases above, so the time word holds minute 30 and 0 + 64.
    EXPECT_EQ(Written(), programStep(1, 9, 17, 2 + 32, 16) + programStep(1, 9, 0, 0, 17) + programStep(1, 9, 0, 0, 108)
                             + programStep(1, 9, 30, 0 + 64, 18) + programStep(1, 9, 1, 0, 19) + programStep(1, 9, 0, 0, 20));
}

TEST_F(RTCEditor, TurningA81SwitchOffClearsItsLinesAndOnWritesItWithoutTheOnFlag)
{
    TframeRTC *f = OpenClock(QStringLiteral("C81"));
    ASSERT_NE(f, nullptr);
    Choose(f, 2);
    ASSERT_TRUE(f->swOnOff->isChecked());
    f->swOnOff->click();
    // Five lines, not six, since this version has no condition line. All are cleared in the
    // module, while the row keeps its action, time and days and only ON_OFF becomes 0. That is
    // what lets the second click restore the switch.
    EXPECT_EQ(Written(), programStep(1, 10, 0, 0, 11) + programStep(1, 10, 0, 0, 12) + programStep(1, 10, 0, 0, 13)
                             + programStep(1, 10, 0, 0, 14) + programStep(1, 10, 0, 0, 15));
    EXPECT_EQ(Stored(QStringLiteral("C81"), 2, 1), QStringLiteral("L1 32 0 30 6 8 0 0 0 "));
    EXPECT_EQ(Detail(f, 2), QStringLiteral("Ma t/m vr @ 6:30 (0/0) - Off"));

    f->swOnOff->click();
    // The hour is written as a bare 6, without the 64 that the other versions add for a switch
    // that is on.
    EXPECT_EQ(Written(), programStep(1, 10, 17, 2 + 32, 11) + programStep(1, 10, 18, 2 + 16, 12)
                             + programStep(1, 10, 30, 6, 13) + programStep(1, 10, 8, 0, 14) + programStep(1, 10, 0, 0, 15));
}

TEST_F(RTCEditor, ThePulseOptionStoresTheFlankAndSetsBit7OfTheTimeWord)
{
    struct Case {
        const char *member;
        int address;
        std::vector<TWord> words;
    };
    // "RTC_81" writes no on flag; "RTC_82" its on flag and, like "RTC_81", the pulse.
    const Case cases[] = {
        {"C81", 10,
         programStep(1, 10, 17, 34, 11) + programStep(1, 10, 18, 18, 12) + programStep(1, 10, 30, 6 + 128, 13)
             + programStep(1, 10, 8, 0, 14) + programStep(1, 10, 0, 0, 15)},
        {"C82", 11,
         programStep(1, 11, 17, 34, 11) + programStep(1, 11, 18, 18, 12) + programStep(1, 11, 30, 6 + 64 + 128, 13)
             + programStep(1, 11, 8, 0, 14) + programStep(1, 11, 0, 0, 15)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member);
        TframeRTC *f = OpenClock(QString::fromLatin1(c.member));
        ASSERT_NE(f, nullptr);
        Choose(f, 2);
        EXPECT_FALSE(f->rectPulseTime->isVisibleTo(f));
        f->cbPulse->click();
        EXPECT_EQ(Written(), c.words);
        EXPECT_TRUE(f->cbPulse->isChecked());
        EXPECT_TRUE(f->rectPulseTime->isVisibleTo(f));
        EXPECT_TRUE(f->lblPulse1->isVisibleTo(f));
        // Field 8 of the stored text is the flank, which is where the pulse option is kept.
        EXPECT_EQ(Stored(QString::fromLatin1(c.member), 2, 1).split(QLatin1Char(' ')).at(8), QStringLiteral("1"));
        f->cbPulse->click();
        // Switching the pulse off programs the switch again; those words are dropped so that the
        // next clock starts with none waiting.
        Written();
        EXPECT_FALSE(f->rectPulseTime->isVisibleTo(f));
    }
}

TEST_F(RTCEditor, ThePulseTimeIsTheModulesLine2)
{
    TframeRTC *f = OpenClock(QStringLiteral("C82"));
    ASSERT_NE(f, nullptr);
    Choose(f, 2);
    EXPECT_EQ(f->tbTimerVal->value(), 5);
    f->btnTimerPlus->click();
    EXPECT_EQ(Written(), programStep(1, 11, 6, 0, 2));
    EXPECT_EQ(Column(QStringLiteral("C82"), QStringLiteral("MODINFO1")).toInt(), 6);
    EXPECT_EQ(f->lblTimerVal->text(), QStringLiteral("6"));
    EXPECT_EQ(f->lblPulse2->text(), QStringLiteral("Deze actie wordt 6sec. later uitgevoerd"));
    f->tbTimerVal->setValue(250);
    f->btnTimerPlus->click(); // at the end: nothing
    // One step covers both the jump to 250 and the click after it. A click that programmed the
    // same value again would add three more words.
    EXPECT_EQ(Written(), programStep(1, 11, 250, 0, 2));
}

TEST_F(RTCEditor, ThePickerFillsALineAndTheSwitchIsProgrammed)
{
    TframeRTC *f = OpenClock(QStringLiteral("C83"));
    ASSERT_NE(f, nullptr);
    Choose(f, 2);
    f->imgAddAction->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_EQ(PickerDriver::CursorLine(), 11);
    EXPECT_FALSE(pick->SelectOneLine);
    ASSERT_TRUE(pick.Choose(QStringLiteral("L2")));
    // Choosing a member is not enough for an action line; the function button completes the choice
    // and closes the picker.
    ASSERT_TRUE(pick.Press(QStringLiteral("btnToggle")));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_FALSE(f->DoRefill);
    // Filling the first line also turns the switch on, ON_OFF -1. No time has been chosen yet, so
    // the module gets 0:00 with the on flag, 0 and 64.
    EXPECT_EQ(Stored(QStringLiteral("C83"), 2, 1), QStringLiteral("L2 32 -1 0 0 0 0 0 0 "));
    EXPECT_EQ(Written(), programStep(1, 9, 18, 34, 11) + programStep(1, 9, 0, 0, 12) + programStep(1, 9, 0, 0, 107)
                             + programStep(1, 9, 0, 64, 13) + programStep(1, 9, 0, 0, 14) + programStep(1, 9, 0, 0, 15));
    EXPECT_EQ(Caption(f, 2), QStringLiteral("2 - Lamp keuken"));
    EXPECT_EQ(f->lvSelAction->currentRow(), 1);

    // The "+" now gives the second line, a single one.
    EXPECT_EQ(f->FirstFreeLine(), 2);
    f->imgAddAction->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_TRUE(pick->SelectOneLine);
    EXPECT_EQ(pick.Line(QStringLiteral("RTC"), QStringLiteral("C83"), 11).actionId, QStringLiteral("L2"));
    ASSERT_TRUE(pick.Choose(QStringLiteral("L1")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnReset")));
    EXPECT_EQ(Stored(QStringLiteral("C83"), 2, 2), QStringLiteral("L1 16 -1 0 0 0 0 0 0 "));
    EXPECT_EQ(Stored(QStringLiteral("C83"), 2, 1), QStringLiteral("L2 32 -1 0 0 0 0 0 0 "));
    EXPECT_EQ(Written(), programStep(1, 9, 18, 34, 11) + programStep(1, 9, 17, 18, 12) + programStep(1, 9, 0, 0, 107)
                             + programStep(1, 9, 0, 64, 13) + programStep(1, 9, 0, 0, 14) + programStep(1, 9, 0, 0, 15));
    EXPECT_FALSE(f->imgAddAction->isVisibleTo(f));
    // 255 stands for no free line, which goes with the hidden add button.
    EXPECT_EQ(f->FirstFreeLine(), 255);

    // The condition: Set or Reset only, a single line, at 105 + s.
    f->Line(3).imgInsert->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_TRUE(pick->SelectOneLine);
    EXPECT_EQ(PickerDriver::CursorLine(), 107);
    ASSERT_TRUE(pick.Choose(QStringLiteral("V")));
    // The refused Toggle leaves the picker open, so Set can still be pressed. V at 4.1 with Set
    // gives 1 and 4 + 48.
    EXPECT_FALSE(pick.Press(QStringLiteral("btnToggle")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnSet")));
    EXPECT_EQ(Written(), programStep(1, 9, 18, 34, 11) + programStep(1, 9, 17, 18, 12) + programStep(1, 9, 1, 4 + 48, 107)
                             + programStep(1, 9, 0, 64, 13) + programStep(1, 9, 0, 0, 14) + programStep(1, 9, 0, 0, 15));
}

TEST_F(RTCEditor, ThePencilOfTheSecondActionPicksTheSecondRowAndACloseWithoutAChoicePutsItBack)
{
    TframeRTC *f = OpenClock(QStringLiteral("C83"));
    ASSERT_NE(f, nullptr);
    f->Line(2).imgEdit->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_EQ(f->RetLine, 2);
    // Line number alone would find the first action as well. The register shows that the cursor
    // stands on the second row before the picker touches it.
    EXPECT_EQ(trv::currentInt(DataModuleKVS->SelDataSet, QStringLiteral("REGISTER")), 2);
    EXPECT_TRUE(pick->SelectOneLine);
    pick.Close();
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_FALSE(f->DoRefill);
    // Both rows share line 6: the second is put back, the first untouched.
    EXPECT_EQ(Stored(QStringLiteral("C83"), 1, 2), QStringLiteral("L2 16 -1 0 0 0 0 0 0 "));
    EXPECT_EQ(Stored(QStringLiteral("C83"), 1, 1), QStringLiteral("L1 32 -1 30 6 31 0 0 0 "));
    EXPECT_TRUE(Written().empty());

    // The same on a switch whose second row is off and empty.
    Choose(f, 3);
    // The row is empty and off here. Putting it back must not switch it on or copy anything from
    // the first action, which is set.
    f->Line(2).imgEdit->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_EQ(Stored(QStringLiteral("C83"), 3, 2), QStringLiteral(" 0 0 0 0 0 0 0 0 "));
    pick.Close();
    EXPECT_EQ(Stored(QStringLiteral("C83"), 3, 2), QStringLiteral(" 0 0 0 0 0 0 0 0 "));
    EXPECT_EQ(Stored(QStringLiteral("C83"), 3, 1), QStringLiteral("L1 32 -1 5 7 1 0 0 0 "));
    EXPECT_TRUE(Written().empty());
}

TEST_F(RTCEditor, DeletingALineWritesItsOwnModuleLineOnly)
{
    struct Case {
        int line;
        int moduleLine;
        int sw, reg;     // the row cleared
        bool switchOff;  // the switch's on/off goes with the first line
    };
    // The first line comes last because clearing it turns the switch off, and the other two cases
    // expect it still on. The module lines are 7 for the second action, 106 for the condition and
    // 6 for the first action.
    const Case cases[] = {{2, 7, 1, 2, false}, {3, 106, 255, 255, false}, {1, 6, 1, 1, true}};
    TframeRTC *f = OpenClock(QStringLiteral("C83"));
    ASSERT_NE(f, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        f->Line(c.line).imgDelete->click();
        EXPECT_EQ(Written(), programStep(1, 9, 0, 0, c.moduleLine));
        // Switch and register 255 are shared by all condition rows, so they do not point to a
        // single one. The condition is looked up by its ActionNr after the loop.
        if (c.sw != 255) {
            EXPECT_TRUE(Stored(QStringLiteral("C83"), c.sw, c.reg).startsWith(QStringLiteral(" 0 0 ")));
        }
        EXPECT_TRUE(f->Line(c.line).lblDetail->text().isEmpty());
        EXPECT_EQ(f->swOnOff->isChecked(), !c.switchOff);
    }
    // The moment stays; the switch is unused now.
    EXPECT_EQ(Stored(QStringLiteral("C83"), 1, 1), QStringLiteral(" 0 0 30 6 31 0 0 0 "));
    EXPECT_EQ(Caption(f, 1), QStringLiteral("1 - Niet gebruikt"));
    EXPECT_TRUE(f->lblAddAction->isVisibleTo(f));
    const auto cond =
        Db().scalar(QStringLiteral("SELECT ACTIONID FROM RTC WHERE MEMBERID = 'C83' AND SWITCH = 255 AND ACTIONNR = 106"));
    EXPECT_TRUE(cond.toString().isEmpty());
}

TEST_F(RTCEditor, AMonthChangeOffersItsDaysAndKeepsTheDayWhenItCan)
{
    // 2028 is a leap year, so February has 29 days. With "Elke dag" in front that makes 30 items.
    clock->setNow(QDateTime(QDate(2028, 3, 1), QTime(12, 0)));
    TframeRTC *f = OpenClock(QStringLiteral("C83"));
    ASSERT_NE(f, nullptr);
    Choose(f, 3);
    struct Case {
        int month, pickDay; // pickDay -1: keep
        int items, day;
    };
    // The cases follow on from one another. Day 31 becomes 30 in April and then 29 in February,
    // the last day each month has, while day 15 fits everywhere and is kept. Month 0 is every
    // month and offers all 31 days.
    const Case cases[] = {{2, -1, 30, 0}, {1, 31, 32, 31}, {4, -1, 31, 30}, {2, -1, 30, 29}, {1, 15, 32, 15}, {6, -1, 31, 15},
                          {0, -1, 32, 15}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.month);
        f->cmbMon->setCurrentIndex(c.month);
        if (c.pickDay >= 0)
            f->cmbDay->setCurrentIndex(c.pickDay);
        EXPECT_EQ(f->cmbDay->count(), c.items);
        EXPECT_EQ(f->cmbDay->itemText(0), QStringLiteral("Elke dag"));
        EXPECT_EQ(f->cmbDay->currentIndex(), c.day);
        const QStringList stored = Stored(QStringLiteral("C83"), 3, 1).split(QLatin1Char(' '));
        // Fields 6 and 7 are day and month. They are checked after each step, so a day that had to
        // be lowered must also be stored that way.
        EXPECT_EQ(stored.at(6) + QLatin1Char('/') + stored.at(7), QStringLiteral("%1/%2").arg(c.day).arg(c.month));
    }
    // The last programming: day 15 of every month.
    const auto words = Written();
    ASSERT_GE(words.size(), size_t(18));
    EXPECT_EQ(std::vector<TWord>(words.end() - 6, words.end()), programStep(1, 9, 1, 15, 19) + programStep(1, 9, 0, 0, 20));
    // Back on the switch: the stored month's list.
    f->cmbMon->setCurrentIndex(2);
    Quiet();
    // Leaving and choosing the switch again refills the day list from the stored row instead of
    // from a change of the month box.
    Choose(f, 2);
    Choose(f, 3);
    EXPECT_EQ(f->cmbDay->count(), 30);
}

TEST_F(RTCEditor, ASearchHitSelectsTheSwitchOfItsLine)
{
    struct Case {
        const char *member;
        int hit;
        int row; // -1: nothing selected anew (the first stays)
    };
    const Case cases[] = {{"C81", 6, 0},    {"C81", 10, 0},  {"C81", 121, 23}, {"C81", 125, 23}, {"C81", 5, -1},
                          {"C83", 106, 0},  {"C83", 108, 2}, {"C83", 125, 19}, {"C83", 105, 19}, {"C83", 126, -1}};
    const auto versionOf = [](const char *member) {
        return QString::fromLatin1(member) == QLatin1String("C81") ? QStringLiteral("RTC_81") : QStringLiteral("RTC_83");
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.member) + " " + std::to_string(c.hit));
        TframeRTC *f = OpenClock(QString::fromLatin1(c.member));
        ASSERT_NE(f, nullptr);
        Choose(f, 1);
        // Starting from the settings page makes the jump visible. The actions page must come
        // forward even when the line belongs to no switch.
        f->tcRTC->setCurrentWidget(f->tiSettings);
        frameSearchReturn.RFSearch = true;
        frameSearchReturn.ReturnValue = c.hit;
        Open(QStringLiteral("RTC"));
        // The search request is shared state. Left set, it would turn the next opening of a clock
        // into another search hit.
        frameSearchReturn = TMainSearch();
        EXPECT_EQ(f->tcRTC->currentWidget(), f->tiActions);
        EXPECT_EQ(f->lvSelAction->currentRow(), c.row < 0 ? 0 : c.row);
        EXPECT_EQ(f->FilterVar, TframeRTC::SwitchFilter(versionOf(c.member), f->lvSelAction->currentRow() + 1));
    }
}

// The condition rows a clock lacks are made when a switch without one is
// selected: all 20 for a clock made before conditions existed, only the
// missing one beside those that are there; never twice. They reach the
// database in one commit: when the database refuses it none is stored, the
// editor's method is logged and the chosen switch stays shown; the next
// choice makes them.
TEST_F(RTCEditor, AClockGetsTheConditionRowsItLacksOnce)
{
    NoteWrites(QStringLiteral("RTC"));
    const struct {
        const char *member;
        int rowsBefore, chosen;
    } cases[] = {{"C84", 48, 1}, {"C83", 67, 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member);
        const QString member = QLatin1String(c.member);
        ASSERT_EQ(RowCount(member), c.rowsBefore);
        TframeRTC *f = nullptr;
        {
            LogCapture log;
            // Storing gives the number of commits that went through. With the database refusing,
            // that must be 0 and the row count must not have moved.
            EXPECT_EQ(Storing(true,
                              [&] {
                                  f = OpenClock(member);
                                  if (f)
                                      Choose(f, c.chosen);
                              }),
                      0);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(RowCount(member), c.rowsBefore);
            EXPECT_TRUE(LogsRefusedCommit(log, QStringLiteral("TframeRTC.SelectSwitch")));
            EXPECT_EQ(f->lvSelAction->currentRow(), c.chosen - 1);
            // The name of the version is made from the member's own, C84 giving RTC_84.
            EXPECT_EQ(f->FilterVar, TframeRTC::SwitchFilter(QStringLiteral("RTC_") + member.mid(1), c.chosen));
            // Opened again with the database still refusing: choosing makes
            // the rows.
            ExpectShownAsReopened([&] { return static_cast<QWidget *>(f); },
                                  [&] {
                                      RefuseWrites(true);
                                      f = OpenClock(member);
                                      Choose(f, c.chosen);
                                      RefuseWrites(false);
                                  });
        }
        // Away and back: the rows are made now, in one commit.
        Storing(true, [&] { Choose(f, c.chosen == 1 ? 2 : 1); });
        EXPECT_EQ(Storing(false, [&] { Choose(f, c.chosen); }), 1);
        EXPECT_EQ(RowCount(member), 68);
        EXPECT_EQ(f->FilterVar, TframeRTC::SwitchFilter(QStringLiteral("RTC_") + member.mid(1), c.chosen));
        const auto lines = Db().select(QStringLiteral("SELECT ACTIONNR FROM RTC WHERE MEMBERID = ? AND SWITCH = 255 AND"
                                                      " \"REGISTER\" = 255 ORDER BY ACTIONNR"),
                                       {member});
        ASSERT_EQ(lines.size(), 20u);
        // The numbers run from 106 to 125 without a gap or a double, one for each of the 20
        // switches.
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(lines[size_t(i)].value(0).toInt(), 106 + i);
        // The switch shows its condition line, empty.
        EXPECT_TRUE(f->Line(3).imgInsert->isVisibleTo(f));
        // Choosing other switches and opening the clock again must add nothing. The count stays at
        // 68, and nothing goes to the bus, because empty condition rows are a matter of the
        // database alone.
        Choose(f, 5);
        Choose(f, 20);
        OpenClock(member);
        Choose(f, c.chosen);
        EXPECT_EQ(RowCount(member), 68);
        EXPECT_TRUE(Written().empty());
    }
}

TEST_F(RTCEditor, TheCustomTextNamesTheSwitchUntilItIsRemoved)
{
    TframeRTC *f = OpenClock(QStringLiteral("C83"));
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->pnlCustomText->isVisibleTo(f));
    f->imgShowCustom->click();
    EXPECT_TRUE(f->pnlCustomText->isVisibleTo(f));
    f->edCustomText->setText(QStringLiteral("Tuinlicht"));
    f->imgCustomOK->click();
    // The custom text takes the place of the first action's name in the caption; the number in
    // front stays.
    EXPECT_EQ(Caption(f, 1), QStringLiteral("1 - Tuinlicht"));
    EXPECT_TRUE(Stored(QStringLiteral("C83"), 1, 1).endsWith(QStringLiteral(" Tuinlicht")));
    // After the text has been stored, this button removes it. The caption falls back to the name
    // of the action, and the stored text ends with the flank 0 and an empty last field.
    f->imgCustomCancel->click();
    EXPECT_EQ(Caption(f, 1), QStringLiteral("1 - Lamp hal"));
    EXPECT_TRUE(f->edCustomText->text().isEmpty());
    EXPECT_TRUE(Stored(QStringLiteral("C83"), 1, 1).endsWith(QStringLiteral(" 0 ")));
    // The text is a label in the database, so neither setting nor removing it programs the module.
    EXPECT_TRUE(Written().empty());
}
