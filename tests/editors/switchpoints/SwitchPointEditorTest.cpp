// The light sensor and analogue input editors on a project database with
// their bus on the fake bus: levels, interval and programming word for
// word, the pairing through the program's picker, the measurement
// answered by a fake module, names, the search jump and bad input.
#include "SwitchPointHarness.h"
#include "bus/AskFlag.h"
#include "data/DataMod.h"
#include "editors/LiveState.h"
#include "platform/dataset/DataSet.h"

#include "platform/core/Prompt.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

using namespace trv::test;

namespace {

class SwitchPointEditor : public SwitchPointHarness {
protected:
    // The words of programming a switch point: parameters, the interval at
    // line 2, the level word at b and the eight lines, (lsb, msb) each.
    std::vector<TWord> programming(int group, int address, std::pair<int, int> params, int interval, int b,
                                   std::pair<int, int> level, const std::map<int, std::pair<int, int>> &lineWords = {})
    {
        std::vector<TWord> w = programStep(group, address, params.first, params.second, 0)
                               + programStep(group, address, interval, 0, 2)
                               + programStep(group, address, level.first, level.second, b);
        for (int nr = b + 1; nr <= b + 8; ++nr) {
            const auto it = lineWords.find(nr);
            const std::pair<int, int> word = it == lineWords.end() ? std::pair<int, int>{0, 0} : it->second;
            w = w + programStep(group, address, word.first, word.second, nr);
        }
        return w;
    }
};

} // namespace

TEST_F(SwitchPointEditor, OpeningListsTheSensorsAsksTheValueAndWritesOnlyTheMissingNames)
{
    NoteWrites(QStringLiteral("MEMBERS"));
    SelectMember(QStringLiteral("L1"));
    Open(QStringLiteral("PHQ"));
    auto *f = Editor<TframePHQ>(QStringLiteral("TframePHQ"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Written(), dataSelect(2, 3, 30));
    EXPECT_EQ(DataModuleKVS->cdsMembers->filter(),
              QStringLiteral("Version='PHQ*'or Version='ANQ*'or Version='HGQ*'or Version='AN10V*'"));
    EXPECT_EQ(f->header.lblOrigin->text(), QStringLiteral("Lichtsensor"));
    EXPECT_EQ(f->header.lblModuleName->text(), QStringLiteral("Licht tuin"));
    EXPECT_EQ(f->SetP, 1);
    EXPECT_EQ(f->tbSetpunt->value(), 700);
    EXPECT_EQ(f->tbDelayTimer->value(), 40);
    EXPECT_EQ(f->lblSP[1]->text(), QStringLiteral("Schemer"));
    EXPECT_EQ(f->lblSP[6]->text(), QStringLiteral("Schakelpunt 7"));
    EXPECT_EQ(Column(QStringLiteral("L1"), QStringLiteral("STRVAL7")).toString(), QStringLiteral("Schakelpunt 7"));
    EXPECT_EQ(Column(QStringLiteral("L1"), QStringLiteral("STRVAL2")).toString(), QStringLiteral("Schemer"));
    EXPECT_EQ(WritingTransactions(QStringLiteral("MEMBERS")), 1) << "the seven names in one write";
    EXPECT_TRUE(f->rectInsertNew->isVisibleTo(f));
    EXPECT_EQ(f->lblRising->text(), QStringLiteral("Bij lichter"));
    EXPECT_EQ(f->lblFalling->text(), QStringLiteral("Bij donkerder"));

    // MODINFO17 empty: 18 shown, the field kept; the box follows PARAM1.
    f = openPHQ(QStringLiteral("L2"));
    EXPECT_EQ(f->tbDelayTimer->value(), 18);
    EXPECT_TRUE(f->cbparameter1->isChecked());
    EXPECT_TRUE(Column(QStringLiteral("L2"), QStringLiteral("MODINFO17")).isNull());
    EXPECT_TRUE(Written().empty());

    auto *a = openAN10V();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->header.lblOrigin->text(), QStringLiteral("Analoge Ingang 0-10VDC"));
    EXPECT_EQ(a->tbDelayTimer->value(), 1);
    EXPECT_EQ(a->lblTimerVal->text(), QStringLiteral("1 sec."));
    EXPECT_EQ(a->lblRising->text(), QStringLiteral("Bij lager dan"));
    EXPECT_EQ(a->lblFalling->text(), QStringLiteral("Bij hoger of gelijk"));
    EXPECT_FALSE(a->header.imgHelp->isVisibleTo(a));
    EXPECT_EQ(a->header.mCreateDataSet, nullptr);
}

TEST_F(SwitchPointEditor, ALightLevelIsSplitIntoItsTwoBytesStoredAndSentToTheLevelRow)
{
    struct Case {
        int level;
        int point;
        int lsb, msb;
    };
    const Case cases[] = {{700, 1, 188, 2}, {1023, 1, 255, 3}, {255, 4, 255, 0}, {256, 8, 0, 1}, {0, 2, 0, 0}};
    TframePHQ *f = openPHQ();
    ASSERT_NE(f, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        f->SelectSwitchPoint(c.point);
        f->tbSetpunt->setValue(c.level == 0 ? 1 : c.level - 1); // from somewhere else first
        Written();
        f->tbSetpunt->setValue(c.level);
        const int b = 4 + 11 * (c.point - 1);
        EXPECT_EQ(StoredData(QStringLiteral("PHQ"), QStringLiteral("L1"), b), QStringLiteral("%1 %2").arg(c.lsb).arg(c.msb));
        EXPECT_TRUE(StoredLine(QStringLiteral("PHQ"), QStringLiteral("L1"), b).startsWith(QStringLiteral("DATAW 0 ")));
        EXPECT_EQ(Written(), programStep(3, 30, c.lsb, c.msb, b));
    }
    // "+" moves one step.
    f->btntbSetpPlus->click();
    EXPECT_EQ(Written(), programStep(3, 30, 1, 0, 15));

    // The label in the locale's notation.
    f->SelectSwitchPoint(1);
    f->tbSetpunt->setValue(700);
    EXPECT_EQ(f->lbltbSetpunt->text(), QStringLiteral("Ingesteld; 700 (68.36%)"));
    QLocale::setDefault(QLocale(QStringLiteral("nl_NL")));
    f->Refill();
    EXPECT_EQ(f->lbltbSetpunt->text(), QStringLiteral("Ingesteld; 700 (68,36%)"));
}

TEST_F(SwitchPointEditor, AnAnalogueLevelIsOneByteAndProgrammingRewritesItsHighByteZero)
{
    TframeAN10V *a = openAN10V();
    ASSERT_NE(a, nullptr);
    a->tbSetpunt->setValue(200);
    EXPECT_EQ(StoredData(QStringLiteral("AN10V"), QStringLiteral("A1"), 4), QStringLiteral("200 0"));
    EXPECT_EQ(Written(), programStep(4, 40, 200, 0, 4));
    EXPECT_EQ(a->lbltbSetpunt->text(), QStringLiteral("200"));
    EXPECT_EQ(a->tbSetpunt->maximum(), 255);

    // Switch point 3 holds DATAGR 1 from elsewhere: only DATAAD shows.
    a->SelectSwitchPoint(3);
    EXPECT_EQ(a->tbSetpunt->value(), 90);
    Written();
    a->header.imgProgSection->click();
    EXPECT_EQ(Written(), programming(4, 40, {0, 0}, 1, 26, {90, 0}));
    EXPECT_EQ(StoredData(QStringLiteral("AN10V"), QStringLiteral("A1"), 26), QStringLiteral("90 0"));
}

TEST_F(SwitchPointEditor, TheIntervalIsStoredAndSentAtLineTwoAndReadInItsScale)
{
    struct Case {
        bool light;
        int value;
        const char *text;
    };
    const Case cases[] = {{true, 1, "10 sec."}, {true, 6, "23 sec."}, {true, 7, "26 sec."}, {true, 255, "11:15 min."},
                          {false, 75, "1:15 min."}, {false, 255, "4:15 min."}, {false, 60, "60 sec."}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        TframeSwitchPoints *f = c.light ? static_cast<TframeSwitchPoints *>(openPHQ()) : openAN10V();
        ASSERT_NE(f, nullptr);
        const char *member = c.light ? "L1" : "A1";
        const int group = c.light ? 3 : 4, address = c.light ? 30 : 40;
        f->tbDelayTimer->setValue(c.value);
        EXPECT_EQ(f->lblTimerVal->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(Column(QString::fromLatin1(member), QStringLiteral("MODINFO17")).toInt(), c.value);
        EXPECT_EQ(Written(), programStep(group, address, c.value, 0, 2));
    }
    // The box sends the parameters.
    TframePHQ *f = openPHQ();
    f->cbparameter1->setChecked(true);
    EXPECT_EQ(Column(QStringLiteral("L1"), QStringLiteral("PARAM1")).toInt(), -1);
    EXPECT_EQ(Written(), programStep(3, 30, 1, 0, 0));
}

TEST_F(SwitchPointEditor, ProgrammingSendsParametersIntervalLevelAndTheEightLines)
{
    Db().exec(QStringLiteral("UPDATE PHQ SET ACTIONID = 'R2', \"FUNCTION\" = 32, ON_OFF = -1 WHERE MEMBERID = 'L1' AND ACTIONNR IN (5, 10)"));
    TframePHQ *f = openPHQ();
    ASSERT_NE(f, nullptr);
    f->header.imgProgSection->click();
    // R2 is 1.6: Toggle (6, 1 + 32).
    EXPECT_EQ(Written(), programming(3, 30, {0, 0}, 40, 4, {188, 2}, {{5, {6, 33}}, {10, {6, 33}}}));
    EXPECT_EQ(f->Line(1).lblDetail->text().left(5), QStringLiteral("(1.6)"));
    EXPECT_TRUE(f->Line(6).row->isVisibleTo(f));
    EXPECT_FALSE(f->Line(2).row->isVisibleTo(f));
    EXPECT_FALSE(f->rectInsertNew->isVisibleTo(f));
}

TEST_F(SwitchPointEditor, ASetTargetOnThePairingLineLeavesItsSetAndItsResetAndProgramsThePoint)
{
    struct Case {
        bool light;
        int point;
        int setNr, resetNr;
    };
    const Case cases[] = {{true, 3, 31, 27}, {false, 2, 16, 20}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.light ? "PHQ" : "AN10V");
        const QString table = c.light ? QStringLiteral("PHQ") : QStringLiteral("AN10V");
        const QString member = c.light ? QStringLiteral("L1") : QStringLiteral("A1");
        const int b = 4 + 11 * (c.point - 1);
        // Lines 2, 3, 6 and 8 hold something: all but the pair are cleared.
        Db().exec(QStringLiteral("UPDATE %1 SET ACTIONID = 'R2', \"FUNCTION\" = 32, ON_OFF = -1 WHERE MEMBERID = ? AND ACTIONNR IN (?, ?, ?, ?)")
                      .arg(table),
                  {member, b + 2, b + 3, b + 6, b + 8});
        TframeSwitchPoints *f = c.light ? static_cast<TframeSwitchPoints *>(openPHQ()) : openAN10V();
        ASSERT_NE(f, nullptr);
        f->SelectSwitchPoint(c.point);
        Written();
        auto pickSet = [&](QAbstractButton *button) {
            button->click();
            ASSERT_TRUE(pick.IsOpen());
            EXPECT_EQ(ZavCStuff::instance().SelPermission, c.light ? 53 : 55);
            ASSERT_TRUE(pick.Choose(QStringLiteral("R1")));
            ASSERT_TRUE(pick.Press(QStringLiteral("btnSet")));
            EXPECT_FALSE(pick.IsOpen());
        };
        // The lines cleared and the Reset go in one commit. When the
        // database refuses it (the picker's Set, a write of its own, is
        // taken) the other lines stay, nothing is sent and it is logged.
        NoteWrites(table);
        {
            trv::test::LogCapture log;
            // The pairing line is the first free one of its half.
            Storing(true, [&] { pickSet(c.light ? f->Image5 : f->imgInsertStart); }, 2);
            EXPECT_EQ(StoredLine(table, member, c.setNr), QStringLiteral("R1 48 -1"));
            for (int nr : {b + 2, b + 3, b + 6, b + 8})
                EXPECT_EQ(StoredLine(table, member, nr), QStringLiteral("R2 32 -1")) << nr;
            EXPECT_TRUE(Written().empty());
            EXPECT_TRUE(LogsRefusedCommit(log, (c.light ? QStringLiteral("TframePHQ") : QStringLiteral("TframeAN10V"))
                                                   + QStringLiteral(".ActivateTheForm")));
            ExpectShownAsReopened([&] { return static_cast<QWidget *>(f); },
                                  [&] {
                                      f = c.light ? static_cast<TframeSwitchPoints *>(openPHQ()) : openAN10V();
                                      f->SelectSwitchPoint(c.point);
                                  });
        }
        // The Set stands on the pairing line now: picked there again, it
        // writes nothing more; the pairing, then the point's level written
        // as it is programmed.
        EXPECT_EQ(Storing(false, [&] { pickSet(f->Line(c.setNr - b).imgEdit); }), 2);
        EXPECT_EQ(StoredLine(table, member, c.setNr), QStringLiteral("R1 48 -1"));
        EXPECT_EQ(StoredLine(table, member, c.resetNr), QStringLiteral("R1 16 -1"));
        for (int nr = b + 1; nr <= b + 8; ++nr)
            if (nr != c.setNr && nr != c.resetNr) {
                EXPECT_EQ(StoredLine(table, member, nr), QStringLiteral(" 0 0")) << nr;
            }
        // R1 is 1.5: Set (5, 1 + 48), Reset (5, 1 + 16); the point's level is 0.
        EXPECT_EQ(Written(), programming(c.light ? 3 : 4, c.light ? 30 : 40, {0, 0}, c.light ? 40 : 1, b, {0, 0},
                                         {{c.setNr, {5, 49}}, {c.resetNr, {5, 17}}}));
    }
}

TEST_F(SwitchPointEditor, EveryLinePicksWithTheModulesClassAndTheLastOfAHalfInOneLineMode)
{
    struct Case {
        int point, line;
        bool oneLine;
    };
    const Case cases[] = {{1, 1, false}, {1, 4, true}, {1, 8, true}, {5, 5, false}, {8, 4, true}, {8, 7, false}};
    TframePHQ *f = openPHQ();
    ASSERT_NE(f, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.point << " line " << c.line);
        f->SelectSwitchPoint(c.point);
        f->Line(c.line).imgEdit->click();
        ASSERT_TRUE(pick.IsOpen());
        EXPECT_EQ(ZavCStuff::instance().SelPermission, 53);
        EXPECT_EQ(pick->SelectOneLine, c.oneLine);
        pick.Close();
        EXPECT_FALSE(f->DoRefill);
    }
    // Closed without a choice: every line as it was, nothing sent.
    for (int nr = 5; nr <= 89; ++nr)
        if ((nr - 4) % 11 != 0 && (nr - 4) % 11 <= 8) {
            EXPECT_EQ(StoredLine(QStringLiteral("PHQ"), QStringLiteral("L1"), nr), QStringLiteral(" 0 0")) << nr;
        }
    EXPECT_TRUE(Written().empty());

    // The analogue input's lines go through its insert images only.
    TframeAN10V *a = openAN10V();
    ASSERT_NE(a, nullptr);
    for (int n = 1; n <= 8; ++n)
        EXPECT_FALSE(a->Line(n).imgEdit->isVisibleTo(a)) << n;
}

TEST_F(SwitchPointEditor, TheMeasurementShowsOnlyTheShownMembersOwnReport)
{
    // The module answers the value question with its Value and System words.
    AddModule(3, 30, {{2, {{10, 0x71}, {30, 0xB3}}}});
    TframePHQ *f = openPHQ();
    ASSERT_NE(f, nullptr);
    f->btnAskValue->click();
    ASSERT_TRUE(WaitDecoded(30, 0xB3));
    EXPECT_EQ(f->tbAsked->value(), 266);
    EXPECT_EQ(f->lbltbAsked->text(), QStringLiteral("Gemeten: 266 (25.98%)"));
    Advance(TAskFlag::AnswerWindowMs);
    EXPECT_EQ(f->lbltbAsked->text(), QStringLiteral("Gemeten: 266 (25.98%)")) << "an answer ends the wait";

    // The same report from another member changes nothing.
    report(2, 99, 3, 31);
    EXPECT_EQ(f->tbAsked->value(), 266);
    // A Value word without its System word changes nothing either.
    bus.inject(50, 0x70);
    bus.inject(9, 0x31); // another module's Set word
    ASSERT_TRUE(WaitDecoded(9, 0x31));
    EXPECT_EQ(f->tbAsked->value(), 266);

    // The measurement becomes the level.
    Written();
    f->btnUseValue->click();
    EXPECT_EQ(f->tbSetpunt->value(), 266);
    EXPECT_EQ(StoredData(QStringLiteral("PHQ"), QStringLiteral("L1"), 4), QStringLiteral("10 1"));
    EXPECT_EQ(Written(), programStep(3, 30, 10, 1, 4));

    // While another editor is shown the words are not the light sensor's.
    Open(QStringLiteral("SWC"));
    report(0, 20, 3, 30);
    EXPECT_EQ(f->tbAsked->value(), 266);
}

TEST_F(SwitchPointEditor, TheAnalogueValueIsTheLowByteWhateverTheGroupNibble)
{
    TframeAN10V *a = openAN10V();
    ASSERT_NE(a, nullptr);
    report(3, 128, 4, 40);
    EXPECT_EQ(a->tbAsked->value(), 128);
    EXPECT_EQ(a->lbltbAsked->text(), QStringLiteral("128"));
    Written();
    a->btnUseValue->click();
    EXPECT_EQ(a->tbSetpunt->value(), 128);
    EXPECT_EQ(Written(), programStep(4, 40, 128, 0, 4));
}

TEST_F(SwitchPointEditor, ASilentModuleHoldsNothingUpAndGivesNoLevelToUse)
{
    TframePHQ *f = openPHQ(QStringLiteral("L2"));
    ASSERT_NE(f, nullptr);
    const QString levelBefore = StoredLine(QStringLiteral("PHQ"), QStringLiteral("L2"), 4);
    const int shownBefore = f->tbSetpunt->value();
    f->btnAskValue->click(); // nobody answers
    EXPECT_EQ(Written(), dataSelect(2, 3, 31));
    EXPECT_TRUE(f->isEnabled());
    // No reading is shown as one: the wait, then the line under it says
    // that no answer came.
    EXPECT_EQ(f->lbltbAsked->text(), QStringLiteral("Gemeten: wacht op de module..."));
    Advance(TAskFlag::AnswerWindowMs);
    EXPECT_EQ(f->lbltbAsked->text(), QString());
    EXPECT_EQ(f->lblLiveState->text(), TLiveState::NoAnswerText());
    // With no answer there is no measured value to use: said, nothing written.
    prompts->shown.clear();
    f->btnUseValue->click();
    EXPECT_EQ(prompts->shown, QStringList{QStringLiteral("De module antwoordt niet")});
    EXPECT_EQ(f->tbSetpunt->value(), shownBefore);
    EXPECT_EQ(StoredLine(QStringLiteral("PHQ"), QStringLiteral("L2"), 4), levelBefore);
    EXPECT_NE(levelBefore, QStringLiteral("DATAW 0 0")) << "the fixture's level must differ from a written 0";
    EXPECT_TRUE(Written().empty());
}

TEST_F(SwitchPointEditor, ASearchHitOnALineOpensItsSwitchPoint)
{
    struct Case {
        int hit, point;
    };
    const Case cases[] = {{60, 6}, {4, 3}, {16, 2}, {89, 8}, {90, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hit);
        TframePHQ *f = openPHQ();
        ASSERT_NE(f, nullptr);
        f->SelectSwitchPoint(3);
        frameSearchReturn.RFSearch = true;
        frameSearchReturn.ReturnValue = c.hit;
        f = openPHQ();
        EXPECT_EQ(f->SetP, c.point);
        // The lines shown are the point's.
        EXPECT_EQ(DataModuleKVS->cdsPHQ->filter(), SectionFilter(4 + 11 * (c.point - 1) + 1, 4 + 11 * (c.point - 1) + 8));
    }
}

TEST_F(SwitchPointEditor, ARenamedPointTakesSixteenCharactersAndAnEmptyNameItsDefault)
{
    TframePHQ *f = openPHQ();
    ASSERT_NE(f, nullptr);
    f->imgChangeDesc[2]->click();
    EXPECT_EQ(f->SetP, 3);
    ASSERT_TRUE(f->rectChangeDescription->isVisible());
    EXPECT_FALSE(f->tbSetpunt->isEnabled());
    EXPECT_EQ(f->edDescriptionName->text(), QStringLiteral("Schakelpunt 3"));
    f->edDescriptionName->clear();
    QTest::keyClicks(f->edDescriptionName, QStringLiteral("Schemering achterkant"));
    EXPECT_EQ(f->edDescriptionName->text(), QStringLiteral("Schemering achte"));
    QTest::keyClick(f->edDescriptionName, Qt::Key_Return);
    EXPECT_FALSE(f->rectChangeDescription->isVisible());
    EXPECT_TRUE(f->tbSetpunt->isEnabled());
    EXPECT_EQ(Column(QStringLiteral("L1"), QStringLiteral("STRVAL3")).toString(), QStringLiteral("Schemering achte"));
    EXPECT_EQ(f->lblSP[2]->text(), QStringLiteral("Schemering achte"));

    // Closed: nothing stored. Emptied: the default again.
    f->imgChangeDesc[2]->click();
    f->edDescriptionName->setText(QStringLiteral("Weg"));
    f->imgCloseDescription->click();
    EXPECT_EQ(Column(QStringLiteral("L1"), QStringLiteral("STRVAL3")).toString(), QStringLiteral("Schemering achte"));
    f->imgChangeDesc[2]->click();
    f->edDescriptionName->clear();
    f->btnDescriptionOK->click();
    EXPECT_EQ(Column(QStringLiteral("L1"), QStringLiteral("STRVAL3")).toString(), QStringLiteral("Schakelpunt 3"));
    EXPECT_TRUE(Written().empty());

    // The analogue input's overlay has no close image.
    TframeAN10V *a = openAN10V();
    a->imgChangeDesc[0]->click();
    EXPECT_FALSE(a->imgCloseDescription->isVisibleTo(a));
    a->btnDescriptionOK->click();
    EXPECT_FALSE(a->rectChangeDescription->isVisible());
}

// What the editor held for one member is not another's: after the
// installer chose L2 in the selection list, L1's reading is no level to use
// for L2, and the rename opened for L1's point stores nothing into L2.
TEST_F(SwitchPointEditor, AnotherMemberChosenTakesNoReadingOrNameOfTheFirst)
{
    TframePHQ *f = openPHQ();
    ASSERT_NE(f, nullptr);
    report(0, 99, 3, 30); // L1's reading
    ASSERT_EQ(f->tbAsked->value(), 99);
    f->imgChangeDesc[2]->click();
    ASSERT_TRUE(f->rectChangeDescription->isVisible());
    f->edDescriptionName->setText(QStringLiteral("Van L1"));

    ASSERT_TRUE(ChooseInList(QStringLiteral("L2")));
    Advance(TAskFlag::AnswerWindowMs + 1);
    Written();
    EXPECT_FALSE(f->rectChangeDescription->isVisible()) << "the rename of L1's point closes";
    EXPECT_TRUE(f->tbSetpunt->isEnabled());
    f->btnDescriptionOK->click();
    const QString nameBefore = Column(QStringLiteral("L2"), QStringLiteral("STRVAL3")).toString();
    EXPECT_NE(nameBefore, QStringLiteral("Van L1"));

    const QString levelBefore = StoredLine(QStringLiteral("PHQ"), QStringLiteral("L2"), 4);
    prompts->shown.clear();
    f->btnUseValue->click();
    EXPECT_EQ(prompts->shown, QStringList{QStringLiteral("De module antwoordt niet")});
    EXPECT_EQ(StoredLine(QStringLiteral("PHQ"), QStringLiteral("L2"), 4), levelBefore);
    EXPECT_TRUE(Written().empty());
}

TEST_F(SwitchPointEditor, WithoutRowsInsertingSaysSoAndTheMenuCreatesThem)
{
    TframePHQ *f = openPHQ(QStringLiteral("L3"));
    ASSERT_NE(f, nullptr);
    prompts->buttonAnswers = {trv::PromptButton::Yes};
    f->imgInsertStart->click();
    f->Image5->click();
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_FALSE(f->DoRefill);
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen.")));
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM PHQ WHERE MEMBERID = 'L3'")).toInt(), 0);
    // A level without a level row is not stored and not sent.
    f->tbSetpunt->setValue(300);
    EXPECT_TRUE(Written().empty());
    f->header.mCreateDataSet->trigger();
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("DataSet ontbreekt. Anvullen??")));
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM PHQ WHERE MEMBERID = 'L3'")).toInt(), 126);
    EXPECT_TRUE(Written().empty());
}
