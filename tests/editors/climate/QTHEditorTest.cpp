// The thermostat sensor editor on a project database with its bus on the
// fake bus: settings and presets word for word, the live report injected
// at the bus, the resend notice on the manual clock, the heating pairing
// through the program's picker, the search jump, the start-up preset and
// the extra-power texts.
#include "ClimateHarness.h"

#include "data/DataMod.h"
#include "data/MemberEvents.h"
#include "editors/climate/ClimateSteps.h"
#include "editors/climate/frHCQ.h"
#include "editors/climate/frQTH.h"
#include "platform/dataset/DataSet.h"

#include "platform/core/Prompt.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QSlider>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

using namespace trv::test;

namespace {

// Drives the sensor editor from both ends: the tests move its sliders, boxes and buttons and
// compare the words that reach the fake bus and the fields stored in the database, or inject words
// and read the labels. Written() hands over the words since the previous call, so a bare Written()
// or Sent(2) discards what an earlier step sent before the next comparison. Timed behaviour moves
// only with Advance(), while WaitDecoded() waits until an injected word has been processed.
// Setpoints, deviations and temperatures travel in half degrees, so 42 reads as 21.0.
class QTHEditor : public ClimateHarness {
protected:
    // T1 answers to group 2, address 20 and T2 to group 2, address 21; the expected words below
    // are built on these. The result may be null, so each test asserts on it before use.
    TframeQTH *open(const QString &member = QStringLiteral("T1"))
    {
        return OpenEditor<TframeQTH>(member, QStringLiteral("QTH"), QStringLiteral("TframeQTH"));
    }
    // A report of the module at group.address: Value, Settings, System.
    void report(int valueGroup, int temperature, int preset, int setpoint, int group, int address)
    {
        // Each word is a low byte and a high byte whose upper half gives the kind. report(12, 45,
        // 2, 42, 2, 20) injects (45, 0x7C), (42, 0xC2) and (20, 0xB2): value group 12 makes the 45
        // halves read -22.5, where group 0 would make them positive.
        bus.inject(std::uint8_t(temperature), std::uint8_t(0x70 + valueGroup));
        bus.inject(std::uint8_t(setpoint), std::uint8_t(0xC0 + preset));
        // The System word has to come last: it names the sender, and the editor shows the values
        // gathered before it only then.
        bus.inject(std::uint8_t(address), std::uint8_t(0xB0 + group));
        // Waiting for the last word covers the two before it. A failed ASSERT leaves only this
        // helper, not the test that called it.
        ASSERT_TRUE(WaitDecoded(std::uint8_t(address), std::uint8_t(0xB0 + group)));
    }
    static bool shows(const QLabel *icon, const QLabel *picture)
    {
        // The icon holds a copy of one of the editor's pictures, so the pixels are compared rather
        // than the objects.
        return icon->pixmap().toImage() == picture->pixmap().toImage();
    }
};

} // namespace

TEST_F(QTHEditor, ShowingAMemberAsksItsReportAndFillingSendsNothing)
{
    SelectMember(QStringLiteral("T1"));
    Open(QStringLiteral("QTH"));
    auto *f = Editor<TframeQTH>(QStringLiteral("TframeQTH"));
    // Exactly one word is expected. Setting a slider, box or list from code fires the same change
    // signals as a user does, so a handler that did not hold back during filling would add program
    // words here.
    ASSERT_NE(f, nullptr);
    // The Status word, and nothing from filling the bars, boxes and list.
    EXPECT_EQ(Written(), std::vector<TWord>{statusWord(2, 20)});
    EXPECT_EQ(DataModuleKVS->cdsMembers->filter(), QStringLiteral("(version = 'QTH*') or (version = 'HCQ*') or (version = 'HVQ*')"));
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiPresets);
    EXPECT_EQ(f->tbPreset[1]->value(), 42);
    EXPECT_EQ(f->lblSetpunt[1]->text(), QStringLiteral("21.0"));
    EXPECT_EQ(f->lblPreset[1]->text(), QStringLiteral("Dag"));
    EXPECT_EQ(f->lblMeetVertr->text(), QStringLiteral("60 sec."));
    EXPECT_EQ(f->lblMesTemp->text(), QStringLiteral("--"));
    EXPECT_EQ(f->lblStartCaption->text(), QStringLiteral("Start verwarmen"));
    EXPECT_TRUE(f->rectInsertNew->isVisibleTo(f));

    // The tabs and another member fill too, and still send nothing.
    f->tcMain->setCurrentWidget(f->tiSettings);
    EXPECT_FALSE(f->rectLines->isVisibleTo(f));
    f->tcMain->setCurrentWidget(f->tiExtras);
    EXPECT_TRUE(f->lblStopCaption->text().startsWith(QStringLiteral("Stop ")));
    EXPECT_NE(f->lblStopCaption->text(), QStringLiteral("Stop verwarmen"));
    SelectMember(QStringLiteral("T2"));
    // The spy starts after the member is selected and before the editor opens, so it counts only
    // the storing done by the opening itself.
    QSignalSpy stored(&TMemberEvents::instance(), &TMemberEvents::membersStored);
    Open(QStringLiteral("QTH"));
    EXPECT_EQ(Written(), std::vector<TWord>{statusWord(2, 21)});
    // T2 had no names: the defaults are written into it, in one storing of
    // the member row.
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(Column(QStringLiteral("T2"), QStringLiteral("STRVAL%1").arg(n)).toString(), climate::PresetDefaultName(n));
    EXPECT_EQ(stored.count(), 1);
    EXPECT_EQ(Column(QStringLiteral("T2"), QStringLiteral("MODINFO5")).toInt(), 30);
}

TEST_F(QTHEditor, TheDeviationIsStoredInTwoFieldsAndSentAtLinesThreeAndFour)
{
    struct Case {
        int halves;
        int below, above;
        std::vector<TWord> words;
        QString text;
    };
    const std::vector<Case> cases = {
        {-5, 5, 0, programStep(2, 20, 0, 0, 3) + programStep(2, 20, 5, 90, 4), QStringLiteral("-2.5 °C")},
        {5, 0, 5, programStep(2, 20, 0, 5, 3) + programStep(2, 20, 0, 90, 4), QStringLiteral("2.5 °C")},
        {0, 0, 0, programStep(2, 20, 0, 0, 3) + programStep(2, 20, 0, 90, 4), QStringLiteral("0 °C")},
    };
    TframeQTH *f = open();
    ASSERT_NE(f, nullptr);
    f->tcMain->setCurrentWidget(f->tiSettings);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.halves);
        // A slider emits nothing when set to the value it already has. Starting one step off, for
        // example -4 before -5, guarantees a change, and the words of that detour are then thrown
        // away.
        f->tbAfwijking->setValue(c.halves + 1); // from somewhere else first
        Written();
        f->tbAfwijking->setValue(c.halves);
        EXPECT_EQ(Written(), c.words);
        EXPECT_EQ(Column(QStringLiteral("T1"), QStringLiteral("MODINFO9")).toInt(), c.below);
        EXPECT_EQ(Column(QStringLiteral("T1"), QStringLiteral("MODINFO10")).toInt(), c.above);
        EXPECT_EQ(f->lblAfwijking->text(), c.text);
    }
    // "+" moves a whole degree.
    f->findChild<QPushButton *>(QStringLiteral("btntbAfwijkingPlus"))->click();
    EXPECT_EQ(f->tbAfwijking->value(), 2);
    EXPECT_EQ(Written(), programStep(2, 20, 0, 2, 3) + programStep(2, 20, 0, 90, 4));
}

TEST_F(QTHEditor, APresetIsStoredInHalfDegreesAndReadInTheLocalesNotation)
{
    TframeQTH *f = open();
    ASSERT_NE(f, nullptr);
    f->tbPreset[0]->setValue(43);
    EXPECT_EQ(Column(QStringLiteral("T1"), QStringLiteral("MODINFO1")).toInt(), 43);
    EXPECT_EQ(Written(), programStep(2, 20, 43, 42, 6));
    EXPECT_EQ(f->lblSetpunt[0]->text(), QStringLiteral("21.5"));
    f->tbPreset[3]->setValue(10);
    EXPECT_EQ(Written(), programStep(2, 20, 36, 10, 7));
    // Below ten degrees a zero is put in front, so 10 halves read 05.0.
    EXPECT_EQ(f->lblSetpunt[3]->text(), QStringLiteral("05.0"));

    // The default locale holds for the whole process. Refill() writes the labels again in the new
    // notation from the unchanged values 43 and 10, and must send nothing while doing so.
    QLocale::setDefault(QLocale(QStringLiteral("nl_NL")));
    f->Refill();
    EXPECT_EQ(f->lblSetpunt[0]->text(), QStringLiteral("21,5"));
    EXPECT_EQ(f->lblSetpunt[3]->text(), QStringLiteral("05,0"));
    EXPECT_TRUE(Written().empty());

    // 35 °C at most, until "Preset Waardes tot 75" raises it for the editor's life.
    f->tbPreset[2]->setValue(150);
    // The slider cuts 150 back to its maximum of 70 halves, and the cut value is what gets stored.
    EXPECT_EQ(Column(QStringLiteral("T1"), QStringLiteral("MODINFO3")).toInt(), 70);
    Written();
    f->mPresetsTo75->trigger();
    f->tbPreset[2]->setValue(150);
    EXPECT_EQ(Column(QStringLiteral("T1"), QStringLiteral("MODINFO3")).toInt(), 150);
    EXPECT_EQ(f->lblSetpunt[2]->text(), QStringLiteral("75,0"));
    EXPECT_EQ(Written(), programStep(2, 20, 150, 10, 7));
    open(QStringLiteral("T2"));
    // f is still the pointer from the first open(): the same editor object now shows T2, which is
    // why the raised maximum is still there. It applies to every preset slider, not just the one
    // moved above.
    EXPECT_EQ(f->tbPreset[0]->maximum(), 150);
}

TEST_F(QTHEditor, TheLiveReportShowsTheMembersOwnAndAlwaysAsksTheHeatingState)
{
    TframeQTH *f = open();
    ASSERT_NE(f, nullptr);
    // 22.5 °C below zero, preset 2 in force at 21 °C.
    report(12, 45, 2, 42, 2, 20);
    EXPECT_EQ(f->lblMesTemp->text(), QStringLiteral("-22.5"));
    EXPECT_EQ(f->lblHeatTemp->text(), QStringLiteral("21"));
    EXPECT_EQ(f->lblShowComf->text(), QStringLiteral("Dag"));
    EXPECT_EQ(f->CurrentPreset, 2);
    // A report does not say whether the heating is on, so the editor asks for it separately after
    // the report.
    EXPECT_EQ(Sent(2), dataSelect(26, 2, 20));

    // Not heating (16), then heating.
    bus.inject(16, 0xBF);
    ASSERT_TRUE(WaitDecoded(16, 0xBF));
    EXPECT_TRUE(shows(f->imgHeat, f->imgHeatOff));
    report(0, 44, 0, 40, 2, 20);
    EXPECT_EQ(f->lblMesTemp->text(), QStringLiteral("22"));
    EXPECT_EQ(f->lblShowComf->text(), QStringLiteral("Man."));
    // Takes the question raised by the report just above, so the later comparison sees only the
    // next one.
    Sent(2);
    bus.inject(1, 0xBF);
    ASSERT_TRUE(WaitDecoded(1, 0xBF));
    EXPECT_TRUE(shows(f->imgHeat, f->imgHeatOn));

    // Another member's report changes no label; the question still goes out.
    report(0, 50, 3, 50, 2, 21);
    // The report came from address 21, so 22 °C and preset 0 from T1's last report stay. The
    // question is still addressed to T1, the member on show.
    EXPECT_EQ(f->lblMesTemp->text(), QStringLiteral("22"));
    EXPECT_EQ(f->CurrentPreset, 0);
    EXPECT_EQ(Sent(2), dataSelect(26, 2, 20));

    // A heating question never answered: stale after 2 s, the icon kept.
    Advance(2001);
    // One millisecond past the two-second window the flag has dropped. The 16 that follows would
    // otherwise switch the icon to off; without an open question it is ignored.
    EXPECT_FALSE(f->QTHAskVW);
    bus.inject(16, 0xBF);
    ASSERT_TRUE(WaitDecoded(16, 0xBF));
    EXPECT_TRUE(shows(f->imgHeat, f->imgHeatOn));

    // A reported preset above 4 shows its number; refresh clears and asks.
    report(0, 40, 6, 40, 2, 20);
    // Preset 0 reads as Man., 1 to 4 as the member's own names, and a higher number has no name to
    // show.
    EXPECT_EQ(f->lblShowComf->text(), QStringLiteral("6"));
    Sent(2);
    f->imgbtnRefresh->click();
    EXPECT_EQ(f->lblMesTemp->text(), QStringLiteral("--"));
    EXPECT_EQ(Written(), std::vector<TWord>{statusWord(2, 20)});
}

TEST_F(QTHEditor, AReportInterleavedWithAnotherModulesWordsShowsOnlyOnItsOwnSystemWord)
{
    TframeQTH *f = open();
    ASSERT_NE(f, nullptr);
    // Values are held until a System word arrives, and only the member's own one brings them to
    // the labels.
    bus.inject(40, 0x70);       // T1's value
    bus.inject(99, 0x31);       // a Set word of another module
    bus.inject(21, 0xB2);       // T2's System word: nothing shown
    ASSERT_TRUE(WaitDecoded(21, 0xB2));
    EXPECT_EQ(f->lblMesTemp->text(), QStringLiteral("--"));
    bus.inject(42, 0xC1);
    bus.inject(20, 0xB2);
    ASSERT_TRUE(WaitDecoded(20, 0xB2));
    // The 40 received before T2's System word still counts: it is shown once T1's own System word
    // closes the report, together with preset 1 from the Settings word.
    EXPECT_EQ(f->lblMesTemp->text(), QStringLiteral("20"));
    EXPECT_EQ(f->lblShowComf->text(), QStringLiteral("Nacht"));
}

TEST_F(QTHEditor, ChangingThePresetInForceResendsItAfterFiveTicksOrOnOK)
{
    TframeQTH *f = open();
    ASSERT_NE(f, nullptr);
    // This makes preset 2 the one in force, which is what decides below whether a slider change
    // raises the notice. The words taken next are the heating question it causes.
    report(0, 40, 2, 42, 2, 20);
    Sent(2);

    // Another preset: only its line.
    f->tbPreset[0]->setValue(31);
    EXPECT_EQ(Written(), programStep(2, 20, 31, 42, 6));
    EXPECT_FALSE(f->rectAutoStart->isVisible());

    // The preset in force: its line, then the notice over a disabled editor.
    f->tbPreset[1]->setValue(44);
    EXPECT_EQ(Written(), programStep(2, 20, 31, 44, 6));
    EXPECT_TRUE(f->rectAutoStart->isVisible());
    EXPECT_FALSE(f->tcMain->isEnabled());
    Advance(4000);
    // The bar counts down by one each second, so after four of five ticks 1 is left and nothing
    // has been sent yet.
    EXPECT_EQ(f->rectAutoStart->pbAutoStart->value(), 1);
    EXPECT_TRUE(Written().empty());
    // Leaving the tab while the notice runs does not stop the resend; when it fires, the editor
    // goes back to the Presets tab.
    f->tcMain->setCurrentWidget(f->tiSettings);
    Advance(1000);
    // Recalling a preset uses selection 10 plus its number: 12 for preset 2 here, 14 for the
    // fourth image at the end of this test.
    EXPECT_EQ(Written(), dataSelect(12, 2, 20));
    EXPECT_FALSE(f->rectAutoStart->isVisible());
    EXPECT_TRUE(f->tcMain->isEnabled());
    EXPECT_EQ(f->tcMain->currentWidget(), f->tiPresets);
    // A full second countdown passes in silence, so the resend happens once per change.
    Advance(5000);
    EXPECT_TRUE(Written().empty());

    // "OK" sends at once.
    f->tbPreset[1]->setValue(45);
    Written();
    f->rectAutoStart->btnrectAutoStartOk->click();
    EXPECT_EQ(Written(), dataSelect(12, 2, 20));
    // OK must also stop the countdown, otherwise the same selection would go out again when the
    // fifth tick comes.
    Advance(6000);
    EXPECT_TRUE(Written().empty());

    // The recall images.
    f->imgRecall[3]->click();
    EXPECT_EQ(Written(), dataSelect(14, 2, 20));
}

TEST_F(QTHEditor, ASetTargetOnTheFirstHeatingLineLeavesItsSetAndItsReset)
{
    // Three lines stand in the section: start 2, stop 1 and stop 4.
    Db().exec(QStringLiteral("UPDATE QTH SET ACTIONID = 'R2', \"FUNCTION\" = 32, ON_OFF = -1 WHERE MEMBERID = 'T1' AND ACTIONNR IN (9, 12, 15)"));
    TframeQTH *f = open();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->Line(2).row->isVisibleTo(f));
    EXPECT_FALSE(f->rectInsertNew->isVisibleTo(f));

    // The pick is wrapped in a lambda so that the same user action can run once with the database
    // refusing and once normally. Its ASSERTs leave only the lambda.
    auto pickSet = [&] {
        f->Line(1).imgEdit->click(); // line 1 is empty: its row is hidden; the image still edits it
        ASSERT_TRUE(pick.IsOpen());
        EXPECT_EQ(ZavCStuff::instance().SelPermission, 103);
        ASSERT_TRUE(pick.Choose(QStringLiteral("R1")));
        ASSERT_TRUE(pick.Press(QStringLiteral("btnSet")));
        EXPECT_FALSE(pick.IsOpen());
    };
    // The lines cleared and the Reset go in one commit. When the database
    // refuses it (the picker's Set, a write of its own, is taken) the other
    // lines stay, nothing is programmed and it is logged.
    NoteWrites(QStringLiteral("QTH"));
    Written();
    {
        trv::test::LogCapture log;
        Storing(true, pickSet, 2);
        // The picker's own write stands while the pairing is undone as a whole: row 8 holds the
        // Set, and the three old lines keep their R2 toggles.
        EXPECT_EQ(StoredLine(QStringLiteral("QTH"), QStringLiteral("T1"), 8), QStringLiteral("R1 48 -1"));
        for (int nr : {9, 12, 15})
            EXPECT_EQ(StoredLine(QStringLiteral("QTH"), QStringLiteral("T1"), nr), QStringLiteral("R2 32 -1")) << nr;
        EXPECT_TRUE(Written().empty());
        EXPECT_TRUE(LogsRefusedCommit(log, QStringLiteral("TframeQTH.ActivateTheForm")));
        // What the editor shows after the refusal has to match what a fresh opening reads from the
        // database.
        ExpectShownAsReopened([&] { return static_cast<QWidget *>(f); }, [&] { f = open(); });
    }
    // The Set already stands: the pick writes nothing more.
    EXPECT_EQ(Storing(false, pickSet), 1) << "the pairing in one commit";
    EXPECT_EQ(StoredLine(QStringLiteral("QTH"), QStringLiteral("T1"), 8), QStringLiteral("R1 48 -1"));
    // The Set on the first start line gets its counterpart on the first stop line, row 12: same
    // target, function 16 instead of 48.
    EXPECT_EQ(StoredLine(QStringLiteral("QTH"), QStringLiteral("T1"), 12), QStringLiteral("R1 16 -1"));
    for (int nr : {9, 10, 11, 13, 14, 15})
        EXPECT_EQ(StoredLine(QStringLiteral("QTH"), QStringLiteral("T1"), nr), QStringLiteral(" 0 0")) << nr;
    // The parameters, the preset lines 6 and 7, then the eight lines: R1 is
    // 1.5, Set (5, 1 + 48) and Reset (5, 1 + 16).
    std::vector<TWord> words = programStep(2, 20, 0, 1, 0) + programStep(2, 20, 30, 42, 6) + programStep(2, 20, 36, 20, 7)
                               + programStep(2, 20, 5, 49, 8);
    // The cleared lines are sent as zeros as well, so that the module drops the actions it still
    // held for them.
    for (int nr = 9; nr <= 15; ++nr)
        words = words + (nr == 12 ? programStep(2, 20, 5, 17, 12) : programStep(2, 20, 0, 0, nr));
    EXPECT_EQ(Written(), words);
    EXPECT_EQ(f->Line(5).lblDetail->text(), QStringLiteral("(1.5) Radiator -> Reset "));
}

TEST_F(QTHEditor, AToggleTargetOrAnotherLineLeavesTheOtherLines)
{
    // Rows 10 and 13 are a start line and a stop line that a pairing would clear, so their
    // survival shows that none took place.
    Db().exec(QStringLiteral("UPDATE QTH SET ACTIONID = 'R2', \"FUNCTION\" = 32, ON_OFF = -1 WHERE MEMBERID = 'T1' AND ACTIONNR IN (10, 13)"));
    TframeQTH *f = open();
    ASSERT_NE(f, nullptr);
    struct Case {
        int line;
        const char *button;
        int nr;
        const char *stored;
    };
    const Case cases[] = {{1, "btnToggle", 8, "R1 32 -1"}, {2, "btnSet", 9, "R1 48 -1"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        f->Line(c.line).imgEdit->click();
        ASSERT_TRUE(pick.Choose(QStringLiteral("R1")));
        ASSERT_TRUE(pick.Press(QString::fromLatin1(c.button)));
        EXPECT_EQ(StoredLine(QStringLiteral("QTH"), QStringLiteral("T1"), c.nr), QString::fromLatin1(c.stored));
        EXPECT_EQ(StoredLine(QStringLiteral("QTH"), QStringLiteral("T1"), 10), QStringLiteral("R2 32 -1"));
        EXPECT_EQ(StoredLine(QStringLiteral("QTH"), QStringLiteral("T1"), 13), QStringLiteral("R2 32 -1"));
        Quiet();
    }
}

TEST_F(QTHEditor, EachSectionPicksWithItsClassAndTheLastLineOfAHalfInOneLineMode)
{
    struct Case {
        int subTab; // -1: the Presets tab
        int line;
        int permission;
        bool oneLine;
    };
    const Case cases[] = {{-1, 1, 103, false}, {-1, 4, 103, true}, {-1, 8, 103, true}, {0, 5, 5, false},
                          {1, 4, 6, true},     {2, 7, 7, false}};
    TframeQTH *f = open();
    ASSERT_NE(f, nullptr);
    // These boxes enable the tabs under Extras that the cases visit. Each click also sends the
    // parameters, which the comparison at the end accounts for.
    f->cbParameter1->setChecked(true);
    f->cbParameter2->setChecked(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.subTab << " line " << c.line);
        if (c.subTab < 0) {
            f->tcMain->setCurrentWidget(f->tiPresets);
        } else {
            f->tcMain->setCurrentWidget(f->tiExtras);
            f->tcExtras->setCurrentIndex(c.subTab);
        }
        f->Line(c.line).imgEdit->click();
        ASSERT_TRUE(pick.IsOpen());
        EXPECT_EQ(ZavCStuff::instance().SelPermission, c.permission);
        EXPECT_EQ(pick->SelectOneLine, c.oneLine);
        pick.Close();
        // A picker closed without a choice must not leave a refill pending, or the next case would
        // start with one.
        EXPECT_FALSE(f->DoRefill);
    }
    // The last action line is 39, so 40 belongs to no section and gets no permission class.
    EXPECT_EQ(TframeQTH::SelPermissionOf(40), 0);
    // Closed without a choice: every line as it was, nothing sent but the
    // two parameter boxes' words.
    for (int nr = 8; nr <= 39; ++nr)
        EXPECT_EQ(StoredLine(QStringLiteral("QTH"), QStringLiteral("T1"), nr), QStringLiteral(" 0 0")) << nr;
    // The boxes are bits in the first parameter value: box 1 adds 1 and box 2 adds 2, so the two
    // clicks send 1 and then 3. The second value stays 1, the start-up preset.
    EXPECT_EQ(Written(), programStep(2, 20, 1, 1, 0) + programStep(2, 20, 3, 1, 0));
}

TEST_F(QTHEditor, ASearchHitShowsTheSectionThatHoldsTheLine)
{
    struct Case {
        int hit;
        const char *tab;
        int subTab;
    };
    // Each section is tested at its first and last row: 8 to 15 on Presets, then 16 to 23, 24 to
    // 31 and 32 to 39 on the three tabs under Extras. Row 40 lies past them all.
    const Case cases[] = {{8, "tiPresets", -1},  {15, "tiPresets", -1}, {16, "tiExtras", 0}, {23, "tiExtras", 0},
                          {24, "tiExtras", 1},   {31, "tiExtras", 1},   {32, "tiExtras", 2}, {39, "tiExtras", 2},
                          {40, "tiSettings", -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hit);
        TframeQTH *f = open();
        ASSERT_NE(f, nullptr);
        // Starting from Settings makes every jump visible, and for hit 40 it proves that the tab
        // is left alone.
        f->tcMain->setCurrentWidget(f->tiSettings);
        // The search leaves its hit in this shared record, and the editor reads it when it opens,
        // so it has to be filled before the second open().
        frameSearchReturn.RFSearch = true;
        frameSearchReturn.ReturnValue = c.hit;
        f = open();
        EXPECT_EQ(f->tcMain->currentWidget()->objectName(), QString::fromLatin1(c.tab));
        if (c.subTab >= 0) {
            EXPECT_EQ(f->tcExtras->currentIndex(), c.subTab);
        }
    }
}

TEST_F(QTHEditor, TheStartUpPresetIsTheFirstParameterSetAndAChoiceSendsTheParameters)
{
    TframeQTH *f = open(QStringLiteral("T2"));
    ASSERT_NE(f, nullptr);
    // PARAM9 to PARAM12 stand for list entries 0 to 3, so PARAM12 gives index 3.
    EXPECT_EQ(f->cbStartupComf->currentIndex(), 3); // PARAM12 alone
    EXPECT_EQ(f->cbStartupComf->itemText(0), QStringLiteral("1. Nacht"));
    Db().exec(QStringLiteral("UPDATE MEMBERS SET PARAM12 = 0 WHERE MEMBERID = 'T2'"));
    // The update went straight to the database; without this refresh the member dataset would
    // still hand the old PARAM12 to the editor.
    DataModuleKVS->cdsMembers->refresh();
    f = open(QStringLiteral("T2"));
    EXPECT_EQ(f->cbStartupComf->currentIndex(), -1); // none set
    EXPECT_TRUE(Written().empty());

    f->cbStartupComf->setCurrentIndex(1);
    EXPECT_EQ(Column(QStringLiteral("T2"), QStringLiteral("PARAM10")).toInt(), -1);
    // The choice is one bit in the second parameter value: index 1 gives 2 and index 2 gives 4.
    EXPECT_EQ(Written(), programStep(2, 21, 0, 2, 0));
    f->cbStartupComf->setCurrentIndex(2);
    // Choosing another entry also clears the previous parameter, so that one at most is set.
    EXPECT_EQ(Column(QStringLiteral("T2"), QStringLiteral("PARAM10")).toInt(), 0);
    EXPECT_EQ(Written(), programStep(2, 21, 0, 4, 0));
}

TEST_F(QTHEditor, TheExtraPowerTimerReadsInItsUnitAndTheBoxesEnableTheirTabs)
{
    struct Case {
        bool minutes;
        int value;
        const char *text;
    };
    // The value is the same number in either unit, and only above 60 is it split: 90 becomes 1:30,
    // 60 stays 60. The maximum of 4:15 is 255 units, 4 * 60 + 15.
    const Case cases[] = {{true, 90, "1:30 uur"}, {false, 90, "1:30 min."}, {true, 60, "60 min."}, {false, 60, "60 sec."}};
    TframeQTH *f = open();
    ASSERT_NE(f, nullptr);
    f->tcMain->setCurrentWidget(f->tiExtras);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // In the second and fourth case the slider already stands at the value and emits nothing,
        // so the new text can only come from the box.
        f->cbParameter3->setChecked(c.minutes);
        f->tbExtraPower->setValue(c.value);
        EXPECT_EQ(f->lblExtraPower->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(f->lblExtraPowerMax->text(), c.minutes ? QStringLiteral("4:15 uur.") : QStringLiteral("4:15 min"));
    }
    Written();
    f->tbExtraPower->setValue(120);
    EXPECT_EQ(Written(), programStep(2, 20, 0, 120, 4)); // MODINFO9 0 below, timer 120
    f->tcExtras->setCurrentIndex(1);
    f->tbMinAlarm->setValue(7);
    // This slider moves in whole degrees while the word carries halves, so 7 goes out as 14.
    EXPECT_EQ(Written(), programStep(2, 20, 14, 60, 5));
    EXPECT_EQ(f->lblMinAlarm->text(), QStringLiteral("7 °C"));

    // The boxes enable the tabs, also while the editor fills them.
    f->cbParameter1->setChecked(false);
    f->cbParameter2->setChecked(true);
    Written();
    f->Refill();
    EXPECT_TRUE(f->tcExtras->isTabEnabled(0));
    EXPECT_FALSE(f->tcExtras->isTabEnabled(1));
    EXPECT_FALSE(f->tcExtras->isTabEnabled(2));
    EXPECT_TRUE(Written().empty());
}

TEST_F(QTHEditor, ProgrammingSendsTheParametersThenWhatTheTabHolds)
{
    TframeQTH *f = open();
    ASSERT_NE(f, nullptr);
    const std::vector<TWord> params = programStep(2, 20, 0, 1, 0);
    f->tcMain->setCurrentWidget(f->tiSettings);
    f->header.imgProgSection->click();
    EXPECT_EQ(Written(), params + programStep(2, 20, 0, 60, 2) + programStep(2, 20, 0, 0, 3) + programStep(2, 20, 0, 90, 4));
    f->tcMain->setCurrentWidget(f->tiExtras);
    f->tcExtras->setCurrentIndex(2);
    f->header.imgProgSection->click();
    std::vector<TWord> words = params + programStep(2, 20, 10, 60, 5);
    for (int nr = 32; nr <= 39; ++nr)
        words = words + programStep(2, 20, 0, 0, nr);
    EXPECT_EQ(Written(), words);
}

TEST_F(QTHEditor, APresetNameTakesEightCharactersAndTheDefaultsButton)
{
    TframeQTH *f = open();
    ASSERT_NE(f, nullptr);
    f->imgRename[2]->click();
    ASSERT_TRUE(f->rectChangePresetName->isVisible());
    EXPECT_FALSE(f->tcMain->isEnabled());
    EXPECT_EQ(f->rectChangePresetName->edPresetName->text(), QStringLiteral("Afwezig"));
    f->rectChangePresetName->edPresetName->clear();
    // Typed key by key as a user would; the box takes the first eight of the eleven characters and
    // ignores the rest.
    QTest::keyClicks(f->rectChangePresetName->edPresetName, QStringLiteral("Buitenshuis"));
    EXPECT_EQ(f->rectChangePresetName->edPresetName->text(), QStringLiteral("Buitensh"));
    // Return stores the name, closes the box and enables the editor again. The name then has to
    // show up in the label and in the start-up list as well.
    QTest::keyClick(f->rectChangePresetName->edPresetName, Qt::Key_Return);
    EXPECT_FALSE(f->rectChangePresetName->isVisible());
    EXPECT_TRUE(f->tcMain->isEnabled());
    EXPECT_EQ(Column(QStringLiteral("T1"), QStringLiteral("STRVAL3")).toString(), QStringLiteral("Buitensh"));
    EXPECT_EQ(f->lblPreset[2]->text(), QStringLiteral("Buitensh"));
    EXPECT_EQ(f->cbStartupComf->itemText(2), QStringLiteral("3. Buitensh"));

    f->imgRename[2]->click();
    f->rectChangePresetName->btnDefaultName->click();
    // The button stores the default at once, without Return.
    EXPECT_EQ(Column(QStringLiteral("T1"), QStringLiteral("STRVAL3")).toString(), QStringLiteral("Afwezig"));
    f->imgRename[2]->click();
    f->rectChangePresetName->edPresetName->setText(QStringLiteral("Weg"));
    // Cancel drops the text already in the box, so the default stored in the step before is still
    // there.
    f->rectChangePresetName->imgCancelFlank->click();
    EXPECT_EQ(Column(QStringLiteral("T1"), QStringLiteral("STRVAL3")).toString(), QStringLiteral("Afwezig"));
    // Names live in the database only; the module is never programmed with them.
    EXPECT_TRUE(Written().empty());
}

TEST_F(QTHEditor, WithoutRowsInsertingSaysSoAndTheMenuCreatesThem)
{
    TframeQTH *f = open(QStringLiteral("T3"));
    ASSERT_NE(f, nullptr);
    // The answer is laid ready in advance for the question that the menu asks further down.
    prompts->buttonAnswers = {trv::PromptButton::Yes};
    f->imgInsertStart->click();
    // Without rows there is nothing to store a choice in, so the insert stops at the message and
    // the picker stays closed.
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen.")));
    f->header.mCreateDataSet->trigger();
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("DataSet ontbreekt. Anvullen??")));
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM QTH WHERE MEMBERID = 'T3'")).toInt(), 33);
    EXPECT_TRUE(Written().empty());
}

// The thermostat and the heating and cooling sensor say under their live
// values what is wrong with them: a refresh the module leaves unanswered,
// the values after the link went (greyed), a refresh without a link.
TEST_F(QTHEditor, TheLiveLineOfEveryClimateEditorTellsWhatIsWrongWithItsValues)
{
    // The two editors are separate classes, so each case wraps opening, reporting and finding the
    // widgets in functions, and the loop below can run the same steps on either.
    struct TCase {
        const char *name;
        std::function<QWidget *()> open;
        std::function<void()> report;
        std::function<QPushButton *(QWidget *)> refresh;
        std::function<QLabel *(QWidget *)> line;
        std::function<QLabel *(QWidget *)> measured;
    };
    const TCase cases[] = {
        {"thermostat", [&] { return static_cast<QWidget *>(open(QStringLiteral("T1"))); },
         [&] { report(0, 44, 2, 40, 2, 20); },
         [](QWidget *w) { return static_cast<TframeQTH *>(w)->imgbtnRefresh; },
         [](QWidget *w) { return static_cast<TframeQTH *>(w)->lblLiveState; },
         [](QWidget *w) { return static_cast<TframeQTH *>(w)->lblMesTemp; }},
        {"heating and cooling sensor",
         [&] { return static_cast<QWidget *>(OpenEditor<TframeHCQ>(QStringLiteral("H56"), QStringLiteral("HCQ"), QStringLiteral("TframeHCQ"))); },
         [&] {
             // This sensor sends three Settings words between its value and its System word; (11,
             // 0xB3) stands for group 3, address 11.
             bus.inject(44, 0x70);
             for (int i = 0; i < 3; ++i)
                 bus.inject(40, 0xC2);
             bus.inject(11, 0xB3);
             ASSERT_TRUE(WaitDecoded(11, 0xB3));
         },
         [](QWidget *w) { return static_cast<TframeHCQ *>(w)->imgbtnRefresh; },
         [](QWidget *w) { return static_cast<TframeHCQ *>(w)->lblLiveState; },
         [](QWidget *w) { return static_cast<TframeHCQ *>(w)->lblMesTemp; }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The first pass ends with the link cut, so the second has to connect again. Both ends are
        // awaited, since either may notice the connection before the other.
        if (!link->tcpConnected()) {
            link->SetConnection(QStringLiteral("127.0.0.1"), bus.tcpPort(), QStringLiteral("back"), false);
            ASSERT_TRUE(waitFor([&] { return link->tcpConnected() && bus.tcpClientCount() == 1; }, 5000));
        }
        QWidget *f = c.open();
        ASSERT_NE(f, nullptr);
        // Drops the question sent by opening the editor, so that the check after the click sees
        // only what the refresh sent.
        Written();
        c.report();
        QLabel *line = c.line(f);
        EXPECT_TRUE(line->isHidden());
        c.refresh(f)->click();
        EXPECT_FALSE(Written().empty());
        // Lets the whole answer window pass on the manual clock without a report.
        Advance(TAskFlag::AnswerWindowMs);
        EXPECT_FALSE(line->isHidden());
        EXPECT_EQ(line->text(), TLiveState::NoAnswerText());
        c.report();
        // A report that comes after the window still counts: it takes the notice away, and the
        // values are current again.
        EXPECT_TRUE(line->isHidden());
        EXPECT_TRUE(c.measured(f)->isEnabled());
        Written(); // what the report itself asked

        bus.closeClients();
        // The loss of the connection comes through a real socket, so it is waited for rather than
        // advanced by the manual clock.
        ASSERT_TRUE(waitFor([&] { return !link->tcpConnected(); }, 3000));
        EXPECT_EQ(line->text(), TLiveState::StaleText());
        EXPECT_FALSE(line->isHidden());
        EXPECT_FALSE(c.measured(f)->isEnabled());
        // Compares the running count instead of the words: a refresh without a link must not move
        // it, and only the text changes.
        const int before = written;
        c.refresh(f)->click();
        EXPECT_EQ(written, before);
        EXPECT_EQ(line->text(), TLiveState::NotAskedText());
    }
}
