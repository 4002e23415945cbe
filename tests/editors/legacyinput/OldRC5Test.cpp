// The legacy infrared receiver editor: its line layout, the grid in both
// orders with the selection kept, the database-only toggle, the pick (shown
// at once, nothing sent), erasing, programming every line and the RC5
// group value.
#include "LegacyInputHarness.h"

#include "editors/legacyinput/uOldRC5.h"
#include "platform/dataset/DataSet.h"

#include <QCheckBox>
#include <QLabel>
#include <QTableWidget>

using namespace trv::test;

namespace {

// Drives the infrared receiver editor through its grid and buttons and checks three things after
// each step: what the cells show, what table OLDRC5 holds and which words went out. The helpers
// find a row by the line number in the hidden colActionNr column, because the same line sits on a
// different row in each grid order. Selecting a cell sets the form's LoopLine, and the erase
// button works on that line. Written() hands over the words sent since its last call, so each
// check of it covers only the steps in between.
class OldRC5Editor : public LegacyInputHarness {
protected:
    // Gives "none" when the grid has no item there, so that a missing cell fails a comparison
    // differently from an empty one.
    static QString Cell(TOldRC5 *f, int row, int column)
    {
        const QTableWidgetItem *i = f->grdData->item(row, column);
        return i ? i->text() : QStringLiteral("none");
    }
    // The grid row that shows line nr; -1 when none.
    static int RowOf(TOldRC5 *f, int nr)
    {
        for (int r = 0; r < f->grdData->rowCount(); ++r)
            if (Cell(f, r, TOldRC5::colActionNr) == QString::number(nr))
                return r;
        return -1;
    }
    // The row is looked up at the moment of the call, so this works in either order. The line must
    // be in the grid, since RowOf gives -1 otherwise.
    static void SelectLine(TOldRC5 *f, int nr)
    {
        f->grdData->setCurrentCell(RowOf(f, nr), TOldRC5::colModule);
    }
    // Gives target, function and on/off, separated by spaces. An empty line has no target, so it
    // reads " 0 0" with a leading space.
    QString StoredLine(int nr) { return ModuleEditorHarness::StoredLine(QStringLiteral("OLDRC5"), QStringLiteral("IR"), nr); }
};

} // namespace

TEST(OldRC5Layout, EveryCommandHasItsLines)
{
    struct Case {
        int command, action, line;
    };
    const Case cases[] = {
        {0, 1, 2}, {5, 1, 7}, {5, 2, 71}, {61, 2, 127}, {62, 1, 64}, {62, 2, 0}, {63, 1, 65}, {63, 2, 0}, {64, 1, 0}, {-1, 1, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(oldrc5::Line(c.command, c.action), c.line) << c.command << "/" << c.action;
}

TEST_F(OldRC5Editor, TheGridShowsEveryLineInBothOrdersAndKeepsTheSelection)
{
    TOldRC5 *f = OpenOldRC5();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->grdData->rowCount(), oldrc5::Lines);
    EXPECT_EQ(f->grdData->horizontalHeaderItem(0)->text(), QStringLiteral("126"));
    EXPECT_TRUE(f->grdData->isColumnHidden(TOldRC5::colActionNr));
    // By command: the two actions of command 5 together, then command 6.
    const int r7 = RowOf(f, 7);
    // Checked before the rows after it are read: with -1, r7 + 1 would quietly be row 0.
    ASSERT_GE(r7, 0);
    EXPECT_EQ(Cell(f, r7 + 1, TOldRC5::colActionNr), QStringLiteral("71"));
    EXPECT_EQ(Cell(f, r7 + 2, TOldRC5::colActionNr), QStringLiteral("8"));
    EXPECT_EQ((QStringList{Cell(f, r7, 0), Cell(f, r7, 1), Cell(f, r7, 2), Cell(f, r7, 3), Cell(f, r7, 4), Cell(f, r7, 7)}),
              (QStringList{QString::number(r7 + 1), "5", "1", "1", "5", "On"}));
    EXPECT_EQ(Cell(f, r7 + 1, TOldRC5::colOnOff), QStringLiteral("Off"));
    EXPECT_EQ(Cell(f, RowOf(f, 64) + 1, TOldRC5::colActionNr), QStringLiteral("65")); // 62 has one action
    EXPECT_FALSE(f->btnPerSwitch->isVisibleTo(f));

    SelectLine(f, 71);
    EXPECT_EQ(f->LoopLine, 71);
    f->btnOldList->click();
    // By line: row k holds line k + 2; line 71 still selected.
    for (int nr : {2, 7, 65, 66, 127})
        EXPECT_EQ(RowOf(f, nr), nr - 2) << nr;
    EXPECT_EQ(f->grdData->currentRow(), 69);
    EXPECT_EQ(f->LoopLine, 71);
    // Just one of the two order buttons is offered at a time, the one for the order not shown.
    // isVisibleTo(f) asks this relative to the form, so the result does not depend on the window
    // being on screen.
    EXPECT_TRUE(f->btnPerSwitch->isVisibleTo(f));
    EXPECT_FALSE(f->btnOldList->isVisibleTo(f));
    f->btnPerSwitch->click();
    EXPECT_EQ(f->grdData->currentRow(), r7 + 1);
}

TEST_F(OldRC5Editor, ADoubleClickOnOnOffChangesTheDatabaseOnly)
{
    TOldRC5 *f = OpenOldRC5();
    ASSERT_NE(f, nullptr);
    const std::pair<int, const char *> cases[] = {{7, "Off"}, {71, "On"}, {7, "On"}};
    for (const auto &[nr, shown] : cases) {
        SCOPED_TRACE(nr);
        const int row = RowOf(f, nr);
        f->GridDblClick(row, TOldRC5::colOnOff);
        EXPECT_EQ(Cell(f, row, TOldRC5::colOnOff), QLatin1String(shown));
        // Field 2, counted from 0, is the on/off value, stored as -1 for on and 0 for off.
        EXPECT_EQ(StoredLine(nr).section(' ', 2), QLatin1String(shown) == QLatin1String("On") ? "-1" : "0");
        EXPECT_TRUE(Written().empty());
    }
}

TEST_F(OldRC5Editor, APickedTargetShowsAtOnceAndSendsNothing)
{
    TOldRC5 *f = OpenOldRC5();
    ASSERT_NE(f, nullptr);
    // A second action: only one line to fill; closed without a choice, the
    // line is as it was.
    SelectLine(f, 80);
    f->GridDblClick(RowOf(f, 80), TOldRC5::colModule);
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_TRUE(pick->SelectOneLine);
    EXPECT_EQ(StoredLine(80), QStringLiteral(" 0 0")) << "stored before a choice";
    pick.Close();
    EXPECT_EQ(StoredLine(80), QStringLiteral(" 0 0"));
    EXPECT_EQ(Cell(f, RowOf(f, 80), TOldRC5::colOnOff), QStringLiteral("Off"));

    SelectLine(f, 9);
    const int row = f->grdData->currentRow();
    f->btnInsert->click();
    ASSERT_TRUE(pick.IsOpen());
    EXPECT_FALSE(pick->SelectOneLine);
    ASSERT_TRUE(pick.Choose(QStringLiteral("T2")));
    ASSERT_TRUE(pick.Press(QStringLiteral("btnToggle")));
    EXPECT_FALSE(pick.IsOpen());
    // Toggle is stored as function 32, and the line that was off is switched on by the choice.
    EXPECT_EQ(StoredLine(9), QStringLiteral("T2 32 -1"));
    EXPECT_EQ(Cell(f, row, TOldRC5::colModule), QStringLiteral("Lamp gang"));
    EXPECT_EQ(Cell(f, row, TOldRC5::colAd), QStringLiteral("6"));
    EXPECT_EQ(Cell(f, row, TOldRC5::colOnOff), QStringLiteral("On"));
    EXPECT_EQ(f->grdData->currentRow(), row);
    EXPECT_EQ(f->LoopLine, 9);
    EXPECT_TRUE(Written().empty());
}

TEST_F(OldRC5Editor, ProgrammingWritesTheParametersThenEveryLine)
{
    TOldRC5 *f = OpenOldRC5();
    ASSERT_NE(f, nullptr);
    f->btnProgSection->click();
    // In the grid's order by command; line 7 to 1.5 with Set, line 71 off.
    std::vector<TWord> expected = programStep(4, 20, 0, 0, 0);
    for (int c = 0; c < oldrc5::Commands; ++c)
        for (int a : {1, 2})
            if (const int nr = oldrc5::Line(c, a))
                expected = expected + programStep(4, 20, nr == 7 ? 5 : 0, nr == 7 ? 49 : 0, nr);
    EXPECT_EQ(Written(), expected);
    // The expected list is built with the same Line() the layout test covers, so its length is
    // checked separately: one step for the parameters and one for each of the 126 lines.
    EXPECT_EQ(expected.size(), programStep(4, 20, 0, 0, 0).size() * (1 + oldrc5::Lines));
}

TEST_F(OldRC5Editor, ErasingClearsTheSelectedLineAndWritesIt)
{
    TOldRC5 *f = OpenOldRC5();
    ASSERT_NE(f, nullptr);
    SelectLine(f, 7);
    f->btnEraseLine->click();
    EXPECT_EQ(Written(), programStep(4, 20, 0, 0, 7));
    EXPECT_EQ(StoredLine(7), QStringLiteral(" 0 0"));
    EXPECT_EQ(Cell(f, RowOf(f, 7), TOldRC5::colModule), QString());
    EXPECT_EQ(f->LoopLine, 7);
    // A hidden cell that is not a number selects no line: nothing erased.
    const int row = RowOf(f, 71);
    f->grdData->item(row, TOldRC5::colActionNr)->setText(QStringLiteral("x"));
    // Changing the text of a cell does not select it, so the handler is called directly to read
    // the altered number.
    f->grdDataSelectCell(row);
    EXPECT_EQ(f->LoopLine, 0);
    f->btnEraseLine->click();
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(StoredLine(71), QStringLiteral("T2 32 0"));
}

TEST_F(OldRC5Editor, TheGroupBitsGiveTheGroupValue)
{
    struct Case {
        std::vector<int> bits;
        int value;
    };
    // Parameter 12 counts for 16, 13 for 8, 14 for 4, 15 for 2 and 16 for 1. Ticking 12 and 15
    // gives 16 + 2 = 18, and all five give 31.
    const Case cases[] = {{{12, 15}, 18}, {{}, 0}, {{16}, 1}, {{12, 13, 14, 15, 16}, 31}};
    TOldRC5 *f = OpenOldRC5();
    ASSERT_NE(f, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        for (int n = 12; n <= 16; ++n)
            f->cbParameter[size_t(n - 12)]->setChecked(std::find(c.bits.begin(), c.bits.end(), n) != c.bits.end());
        EXPECT_EQ(f->lblRC5Group->text(), QStringLiteral("Groepwaarde RC5: %1").arg(c.value));
        for (int n = 12; n <= 16; ++n)
            EXPECT_EQ(Column(QStringLiteral("IR"), QStringLiteral("PARAM%1").arg(n)).toInt() != 0,
                      std::find(c.bits.begin(), c.bits.end(), n) != c.bits.end())
                << n;
        // Throws away what this case sent, so that the check after the loop sees only the words of
        // its own change.
        Written();
    }
    // A change sends the parameters.
    f->cbParameter[0]->setChecked(false);
    EXPECT_FALSE(Written().empty());
    // Filling shows the stored value without sending.
    f = OpenOldRC5();
    // The last case left all five bits on. Taking off parameter 12 leaves 31 - 16 = 15, which the
    // new form must read from the database.
    EXPECT_EQ(f->lblRC5Group->text(), QStringLiteral("Groepwaarde RC5: 15"));
    EXPECT_TRUE(Written().empty());
}
