// The input-module editor's action lines on a project database with its bus
// on the fake bus: the target line and the flank line of every action, word
// for word, through the flank panel, the function panel and the on/off box;
// the picker's hand-over (LED half, one-line register, cancel); deleting;
// copy and paste; the tiles.
#include "InputHarness.h"

#include "editors/FlankPanels.h"
#include "bus/FlankCodes.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTest>
#include <functional>

using namespace trv::test;

namespace {

class InputLines : public InputHarness {
protected:
    std::vector<TLineRow> MoreLines() const override
    {
        return {
            // Connection 1: four actions.
            {"PQN", "P6", 3, "R1", 32, -1, "FLANK = 1"},
            {"PQN", "P6", 5, "R2", 16, -1, "FLANK = 1"},
            {"PQN", "P6", 7, "R2", 48, -1, "FLANK = 3"},
            {"PQN", "P6", 9, "R2", 48, 0, "FLANK = 12"}, // a flank without a code, off
            // Connection 2, action 3; connection 6, action 4.
            {"PQN", "P6", 15, "R1", 32, -1, "FLANK = 2"},
            {"PQN", "P6", 49, "R1", 48, -1, "FLANK = 1"},
            // Connection 4 drives an LED that follows R2.
            {"PQN", "P6", 27, "R2", 0, -1, "FLANK = 9"},
            // Connection 3: a reaction.
            {"PQN", "P6", 19, "R2", 48, -1, "FLANK = 7"},
        };
    }

    // Selects connection n as a click on its tile does.
    void clickTile(TframePQN *f, int n)
    {
        QTest::mouseClick(f->tiles[size_t(n - 1)].rect, Qt::LeftButton, {}, QPoint(5, 5));
    }
    // Opens the flank panel on line k and presses the button of flank v,
    // turning its pages with the arrows as a person does.
    bool chooseFlank(TframePQN *f, int k, int v)
    {
        f->btnFlank[size_t(k - 1)]->click();
        if (!f->panFlank->isVisible())
            return false;
        QPushButton *b = f->panFlank->Button(v);
        for (int turn = 0; turn < f->panFlank->PageCount() && !b->isVisible(); ++turn)
            f->panFlank->btnFlankNext->click();
        if (!b->isVisible())
            return false;
        b->click();
        return true;
    }
};

} // namespace

TEST(InputLineLayout, EachActionHasItsTargetLineAndItsFlankLineAfterIt)
{
    struct Row {
        int connection, action, target;
    };
    // The memory table row by row: connection n, action r at 3 + 8(n-1) + 2(r-1).
    const Row rows[] = {{1, 1, 3}, {1, 4, 9}, {2, 1, 11}, {2, 3, 15}, {3, 1, 19}, {4, 4, 33},
                        {5, 1, 35}, {6, 1, 43}, {6, 4, 49}, {7, 1, 51}, {8, 4, 65}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.connection * 10 + r.action);
        EXPECT_EQ(pqn::ActionLine(r.connection, r.action), r.target);
        EXPECT_EQ(pqn::FlankLine(r.connection, r.action), r.target + 1);
    }
    // Sections: a connection's eight lines, a slot's four.
    int first = 0, last = 0;
    ASSERT_TRUE(pqn::SectionLines(8, first, last));
    EXPECT_EQ(std::pair(first, last), std::pair(59, 66));
    ASSERT_TRUE(pqn::SectionLines(12, first, last));
    EXPECT_EQ(std::pair(first, last), std::pair(100, 103));
    ASSERT_TRUE(pqn::SectionLines(18, first, last));
    EXPECT_EQ(std::pair(first, last), std::pair(124, 127));
    EXPECT_FALSE(pqn::SectionLines(10, first, last));
    // The flank codes: the reactions share those of press and release.
    const int codes[] = {1, 2, 3, 4, 8, 32, 2, 2, 1, 64, 68};
    for (int v = 0; v <= 10; ++v)
        EXPECT_EQ(flank::Code(v), codes[v]) << v;
    for (int v : {-1, 11, 12, 255})
        EXPECT_EQ(flank::Code(v), 0) << v;
}

TEST_F(InputLines, TheTargetAndFlankLinesOfAnActionWordForWord)
{
    struct Case {
        const char *name;
        int connection, line; // line of the section (1..4)
        int flankButton;      // -1: the on/off box is clicked instead
        std::vector<TWord> words;
        const char *stored;
    };
    // R1 is 3.12, R2 2.18; the module 3.5.
    const Case cases[] = {
        {"connection 2 action 3 at 15/16", 2, 3, flank::Press, switchLine(15, 12, 3 + 32, 130), "R1 32 -1 1"},
        {"connection 6 action 4 at 49/50", 6, 4, flank::Release, switchLine(49, 12, 3 + 48, 129), "R1 48 -1 0"},
        {"Lang drukken, Toggle to 3.12", 1, 1, flank::LongPress, switchLine(3, 12, 35, 136), "R1 32 -1 4"},
        {"Reactie bij Reset writes the release code", 1, 2, flank::ReactionReset, switchLine(5, 18, 18, 129), "R2 16 -1 8"},
        {"Uitgang invers", 1, 3, flank::OutputInverse, switchLine(7, 18, 50, 128 + 68), "R2 48 -1 10"},
        {"switched off: both lines empty", 1, 3, -1, switchLine(7, 0, 0, 0), "R2 48 0 10"},
        {"a flank without a code, switched on", 1, 4, -1, switchLine(9, 18, 50, 128), "R2 48 -1 12"},
    };
    TframePQN *f = OpenPQN(QStringLiteral("P6"));
    ASSERT_NE(f, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clickTile(f, c.connection);
        ASSERT_EQ(f->FilterNr, c.connection);
        Quiet();
        if (c.flankButton >= 0) {
            ASSERT_TRUE(chooseFlank(f, c.line, c.flankButton));
            EXPECT_FALSE(f->panFlank->isVisible());
            EXPECT_TRUE(f->loBase->isEnabled());
        } else {
            f->Line(c.line).cbOnOff->click();
        }
        EXPECT_EQ(Written(), c.words);
        EXPECT_EQ(StoredLine(QStringLiteral("P6"), pqn::ActionLine(c.connection, c.line)), QLatin1String(c.stored));
    }
}

TEST_F(InputLines, TheFlankPanelOpensOnThePageOfLineOnesFlankAndCloseChangesNothing)
{
    TframePQN *f = OpenPQN(QStringLiteral("P6"));
    ASSERT_NE(f, nullptr);
    struct Case {
        int connection, line;
        int page; // 0 input, 1 output, 2 reaction
    };
    const Case cases[] = {
        {4, 1, 1}, // FLANK 9
        {3, 1, 2}, // FLANK 7
        {1, 1, 0}, // FLANK 1
        {3, 1, 2},
        {1, 2, 2}, // lines 2 to 4 keep the page shown last
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.connection * 10 + c.line);
        clickTile(f, c.connection);
        f->btnFlank[size_t(c.line - 1)]->click();
        EXPECT_EQ(f->panFlank->CurrentPage(), c.page);
        EXPECT_FALSE(f->loBase->isEnabled());
        f->panFlank->imgCancelFlank->click();
        EXPECT_TRUE(f->loBase->isEnabled());
    }
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(StoredLine(QStringLiteral("P6"), 5), QStringLiteral("R2 16 -1 1"));
    // The old pulse settings show their buttons once asked for.
    EXPECT_TRUE(f->panFlank->Button(flank::Pulses)->isHidden());
    f->mOldPulse->trigger();
    EXPECT_FALSE(f->panFlank->Button(flank::Pulses)->isHidden());
    EXPECT_FALSE(f->sbPulse->isHidden());
}

TEST_F(InputLines, TheFunctionPanelWritesOneOfTheFirstFifteenFunctionsOnly)
{
    TframePQN *f = OpenPQN(QStringLiteral("P6"));
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->btnFunct[0]->isHidden());
    f->mChangeFunction->setChecked(true);
    EXPECT_FALSE(f->btnFunct[0]->isHidden());
    clickTile(f, 2);
    Quiet();
    f->btnFunct[2]->click(); // line 3: connection 2, action 3
    ASSERT_TRUE(f->rectFunctions->isVisible());
    EXPECT_EQ(f->rectFunctions->lbFunctions->count(), 16);
    // Nothing chosen, or Program: nothing written, the panel stays.
    f->rectFunctions->Choose(-1);
    f->rectFunctions->Choose(15);
    EXPECT_TRUE(f->rectFunctions->isVisible());
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(StoredLine(QStringLiteral("P6"), 15), QStringLiteral("R1 32 -1 2"));
    // Set (3): FUNCTION 48, both lines written.
    emit f->rectFunctions->lbFunctions->itemClicked(f->rectFunctions->lbFunctions->item(3));
    EXPECT_FALSE(f->rectFunctions->isVisible());
    EXPECT_TRUE(f->loBase->isEnabled());
    EXPECT_EQ(Written(), switchLine(15, 12, 3 + 48, 131));
    EXPECT_EQ(StoredLine(QStringLiteral("P6"), 15), QStringLiteral("R1 48 -1 2"));
}

TEST_F(InputLines, DeleteClearsTheRowWithItsFlankAndBothLines)
{
    TframePQN *f = OpenPQN(QStringLiteral("P6"));
    ASSERT_NE(f, nullptr);
    clickTile(f, 2);
    Quiet();
    f->Line(3).imgDelete->click();
    EXPECT_EQ(Written(), switchLine(15, 0, 0, 0));
    EXPECT_EQ(StoredLine(QStringLiteral("P6"), 15), QStringLiteral(" 0 0 0"));
    EXPECT_FALSE(f->Line(3).row->isVisibleTo(f));
    // No line left: the large panel asks for one.
    EXPECT_TRUE(f->rectInsertNew->isVisibleTo(f));
    EXPECT_TRUE(f->imgInsertStart->isVisibleTo(f));
}

TEST_F(InputLines, TilesShowTheirActionsAndTheSectionItsLines)
{
    TframePQN *f = OpenPQN(QStringLiteral("P6"));
    ASSERT_NE(f, nullptr);
    // An output that follows a member shows that member.
    EXPECT_EQ(f->tiles[3].lblConn->text(), QStringLiteral("Lamp hal"));
    // Before the module tells their states, a connection with a target is
    // drawn as an open button (an LED that follows a member: off), one
    // without as not defined.
    const struct {
        int tile;
        const char *picture;
    } pictures[] = {{1, "imgNotPressed"}, {4, "imgLedOff"}, {5, "imgNotDefined"}, {6, "imgNotDefined"}};
    for (const auto &p : pictures)
        EXPECT_EQ(f->tiles[size_t(p.tile - 1)].img->property("picture").toString(), QLatin1String(p.picture)) << p.tile;
    // Connection 1 uses all four lines: no insert image, no empty panel.
    EXPECT_EQ(f->lblSwitchData->text(), QStringLiteral("Aansluiting: 1"));
    for (int k = 1; k <= 4; ++k)
        EXPECT_TRUE(f->Line(k).row->isVisibleTo(f)) << k;
    EXPECT_FALSE(f->imgInsertStart->isVisibleTo(f));
    EXPECT_FALSE(f->rectInsertNew->isVisibleTo(f));
    EXPECT_EQ(f->Line(1).lblDetail->text().left(18), QStringLiteral("(3.12) Lamp keuken"));
    // Connection 5 uses none.
    clickTile(f, 5);
    EXPECT_EQ(f->lblSwitchData->text(), QStringLiteral("Aansluiting: 5"));
    EXPECT_TRUE(f->rectInsertNew->isVisibleTo(f));
    for (int k = 1; k <= 4; ++k)
        EXPECT_FALSE(f->Line(k).row->isVisibleTo(f)) << k;
    // The selected tile has the accent fill, the others none.
    EXPECT_FALSE(f->tiles[4].rect->property("fill").toString().isEmpty());
    EXPECT_TRUE(f->tiles[0].rect->property("fill").toString().isEmpty());
    // Hovering another tile greys it; leaving clears it.
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QCoreApplication::sendEvent(f->tiles[1].rect, &enter);
    EXPECT_EQ(f->tiles[1].rect->property("fill").toString(), QStringLiteral("#696969"));
    QCoreApplication::sendEvent(f->tiles[1].rect, &leave);
    EXPECT_TRUE(f->tiles[1].rect->property("fill").toString().isEmpty());
    EXPECT_TRUE(Written().empty());
}

TEST_F(InputLines, AnInsertGoesToThePickerAndItsReturnProgramsTheConnection)
{
    TframePQN *f = OpenPQN(QStringLiteral("P6"));
    ASSERT_NE(f, nullptr);
    clickTile(f, 2); // line 3 used, 1 free
    Quiet();
    f->imgInsertStart->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_EQ(PickerDriver::CursorLine(), 11);
    EXPECT_FALSE(pick->SelectOneLine);
    // Nothing stored while the picker is open: the preset (on, flank
    // "Indrukken") goes with the choice.
    EXPECT_EQ(StoredLine(QStringLiteral("P6"), 11), QStringLiteral(" 0 0 0"));
    ASSERT_TRUE(pick.Choose(QStringLiteral("R2")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnToggle")));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(StoredLine(QStringLiteral("P6"), 11), QStringLiteral("R2 32 -1 1"));
    // The connection's four actions, then the parameters.
    EXPECT_EQ(Written(), switchLine(11, 18, 34, 130) + switchLine(13, 0, 0, 0) + switchLine(15, 12, 35, 131)
                             + switchLine(17, 0, 0, 0) + programStep(3, 5, 0, 0, 0));
    EXPECT_FALSE(f->DoRefill);
    EXPECT_EQ(f->Line(1).lblDetail->text().left(15), QStringLiteral("(2.18) Lamp hal"));
}

TEST_F(InputLines, TheFourthActionOffersOneLineFunctionsAndACancelledPickPutsTheLineBack)
{
    TframePQN *f = OpenPQN(QStringLiteral("P6"));
    ASSERT_NE(f, nullptr);
    clickTile(f, 1);
    Quiet();
    f->Line(4).imgEdit->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_TRUE(pick->SelectOneLine);
    EXPECT_EQ(StoredLine(QStringLiteral("P6"), 9), QStringLiteral("R2 48 0 12"));
    pick.Close();
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(StoredLine(QStringLiteral("P6"), 9), QStringLiteral("R2 48 0 12"));
    EXPECT_FALSE(f->DoRefill);
    EXPECT_TRUE(Written().empty());
}

TEST_F(InputLines, TheLedHalfsFirstActionDrivesAnLed)
{
    TframePQN *f = OpenPQN(QStringLiteral("LED"));
    ASSERT_NE(f, nullptr);
    f->Line(1).imgEdit->click(); // line 1 of connection 1, empty: the edit image works on it too
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_TRUE(pick->SelectOnlyLed);
    ASSERT_TRUE(pick.Choose(QStringLiteral("R2")));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(StoredLine(QStringLiteral("LED"), 3), QStringLiteral("R2 0 -1 9"));
    // LED is 3.8: R2 (2.18) with function 0, flank "Uitgang" (128 + 64).
    const auto led = [](int nr, int lsb, int msb, int fb) {
        return programStep(3, 8, lsb, msb, nr) + programStep(3, 8, fb, 0, nr + 1);
    };
    EXPECT_EQ(Written(), led(3, 18, 2, 192) + led(5, 0, 0, 0) + led(7, 0, 0, 0) + led(9, 0, 0, 0) + programStep(3, 8, 0, 0, 0));
    // Its tile shows the member the LED follows.
    EXPECT_EQ(f->tiles[0].lblConn->text(), QStringLiteral("Lamp hal"));
}

TEST_F(InputLines, CopyAndPasteWriteTheDatabaseOnlyUntilThePageIsProgrammed)
{
    TframePQN *f = OpenPQN(QStringLiteral("P6"));
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->mPasteSwitch->isEnabled());
    clickTile(f, 1);
    f->mCopySwitch->trigger();
    EXPECT_TRUE(f->mPasteSwitch->isEnabled());
    clickTile(f, 3);
    Quiet();
    f->mPasteSwitch->trigger();
    EXPECT_TRUE(Written().empty());
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(StoredLine(QStringLiteral("P6"), 19 + 2 * r), StoredLine(QStringLiteral("P6"), 3 + 2 * r)) << r;
    EXPECT_EQ(f->FilterNr, 3);
    EXPECT_EQ(f->Line(1).lblDetail->text().left(18), QStringLiteral("(3.12) Lamp keuken"));
    f->header.imgProgSection->click();
    EXPECT_EQ(Written(), switchLine(19, 12, 35, 130) + switchLine(21, 18, 18, 130) + switchLine(23, 18, 50, 132)
                             + switchLine(25, 0, 0, 0) + programStep(3, 5, 0, 0, 0));
}

TEST_F(InputLines, TheButtonInformationGoesToTheSectionsFirstRowAndOntoTheTile)
{
    TframePQN *f = OpenPQN(QStringLiteral("P6"));
    ASSERT_NE(f, nullptr);
    clickTile(f, 2);
    EXPECT_FALSE(f->rectRegelInfo->isVisibleTo(f));
    f->imgRegelInfo->click();
    EXPECT_TRUE(f->rectRegelInfo->isVisibleTo(f));
    f->memRegelInfo->setPlainText(QStringLiteral("Naast de deur"));
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT PQNMEMO FROM PQN WHERE MEMBERID = 'P6' AND ACTIONNR = 11")).toString(),
              QStringLiteral("Naast de deur"));
    f->Image24->click();
    EXPECT_EQ(f->tiles[1].lblSwDetail->text(), QStringLiteral("KnopInfo: \nNaast de deur"));
    // Filling another section does not write its memo back.
    clickTile(f, 1);
    EXPECT_TRUE(Db().scalar(QStringLiteral("SELECT PQNMEMO FROM PQN WHERE MEMBERID = 'P6' AND ACTIONNR = 3")).isNull());
    EXPECT_TRUE(Written().empty());
}

// A panel belongs to the member it opened on: once the installer has shown
// another member from the list, a choice in it changes no line of either.
TEST_F(InputLines, APanelLeftOpenChangesNothingOnceAnotherMemberIsShown)
{
    const struct {
        const char *name;
        std::function<QFrame *(TframePQN *)> open; // on line 3 of connection 2 (ACTIONNR 15)
        std::function<void(TframePQN *)> choose;
    } cases[] = {
        {"flank panel",
         [](TframePQN *f) -> QFrame * {
             f->btnFlank[2]->click();
             return f->panFlank;
         },
         [](TframePQN *f) { f->panFlank->Button(flank::Press)->click(); }},
        {"function panel",
         [](TframePQN *f) -> QFrame * {
             f->mChangeFunction->setChecked(true);
             f->btnFunct[2]->click();
             return f->rectFunctions;
         },
         [](TframePQN *f) { emit f->rectFunctions->lbFunctions->itemClicked(f->rectFunctions->lbFunctions->item(3)); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TframePQN *f = OpenPQN(QStringLiteral("P6"));
        ASSERT_NE(f, nullptr);
        clickTile(f, 2);
        Quiet();
        QFrame *panel = c.open(f);
        ASSERT_TRUE(panel->isVisible());
        ASSERT_TRUE(ChooseInList(QStringLiteral("P23")));
        c.choose(f);
        EXPECT_FALSE(panel->isVisible());
        EXPECT_TRUE(f->loBase->isEnabled());
        EXPECT_TRUE(Written().empty());
        EXPECT_EQ(StoredLine(QStringLiteral("P6"), 15), QStringLiteral("R1 32 -1 2"));
        EXPECT_EQ(StoredLine(QStringLiteral("P23"), 15), QStringLiteral(" 0 0 0"));
        f->mChangeFunction->setChecked(false);
    }
}
