// The status module editor at the fake bus: its lines tab by tab, what the
// grid and the toggle rows show and store, the words each action sends
// (a tab programmed, an on/off change, a line cleared, the status test),
// the picker's flags per row and its return, the search's return and the
// start-up box.
#include "QSXHarness.h"

#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "platform/dataset/DataSet.h"
#include "shell/MainNavigation.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace trv::test;
using qsx::TTab;

namespace {

using QSXEditor = QSXHarness;

// Runs the status module editor against a test database and checks its fields, the rows of table
// QSX and the words sent. Tests that need filled lines store them with SetLine before opening the
// editor. A tab shows either the grid or rows numbered 0 to 12, and each row stands for one line
// number, which the editor acts on. Written() hands over the words sent since its last call, so
// every comparison covers one step. Choices go through the picker, which returns to the editor
// when it closes.
std::vector<int> range(int first, int last)
{
    std::vector<int> out;
    for (int n = first; n <= last; ++n)
        out.push_back(n);
    return out;
}

// Lines first..last, each programmed empty.
std::vector<TWord> emptyLines(int first, int last)
{
    std::vector<TWord> out;
    for (int n = first; n <= last; ++n)
        out = out + QSXHarness::Line(0, 0, n);
    return out;
}

} // namespace

// ---- the lines of each tab ---------------------------------------------------------

TEST(QSXLayout, EachTabShowsItsLinesInOrder)
{
    // A toggle: its followed member, then six lines on Set and six on Reset.
    auto toggle = [](int follow, int first) {
        std::vector<int> lines{follow};
        for (int n : range(first, first + 11))
            lines.push_back(n);
        return lines;
    };
    struct Case {
        TTab tab;
        std::vector<int> lines;
    };
    const Case cases[] = {
        {TTab::StatusList, range(16, 47)}, {TTab::Toggle1, toggle(48, 64)},  {TTab::Toggle2, toggle(49, 76)},
        {TTab::Toggle3, toggle(50, 88)},   {TTab::Toggle4, toggle(51, 100)}, {TTab::Startup, range(112, 117)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.tab));
        // Checked in both directions, so that TabLines and TabOfLine cannot drift apart.
        EXPECT_EQ(qsx::TabLines(c.tab), c.lines);
        for (int line : c.lines)
            EXPECT_EQ(qsx::TabOfLine(line), c.tab) << line;
    }
    // Lines of no tab.
    for (int line : {0, 3, 15, 52, 63, 118, 127, 128})
        EXPECT_EQ(qsx::TabOfLine(line), std::nullopt) << line;
    // Target-only lines and the rows that keep a choice on one line.
    EXPECT_TRUE(qsx::TargetOnly(16));
    EXPECT_TRUE(qsx::TargetOnly(51));
    EXPECT_FALSE(qsx::TargetOnly(64));
    EXPECT_FALSE(qsx::TargetOnly(15));
    // All rows are tried and the result is compared whole, so an additional row fails as well as a
    // missing one.
    std::vector<int> oneLine;
    for (int row = 0; row <= 12; ++row)
        if (qsx::OneLineRow(row))
            oneLine.push_back(row);
    EXPECT_EQ(oneLine, (std::vector<int>{4, 6, 8, 12}));
}

// The editor's tabs rest on two descriptions of the same lines, a dataset filter and a list. This
// keeps them equal, including the order in which the dataset walks the lines.
TEST_F(QSXEditor, EachTabsFilterFindsExactlyItsLines)
{
    TQSX *f = OpenQSX();
    ASSERT_NE(f, nullptr);
    trv::DataSet *ds = DataModuleKVS->cdsQSX;
    for (int t = 0; t < qsx::TabCount; ++t) {
        SCOPED_TRACE(t);
        // A filter the dataset does not accept stops the test here, before an old filter could
        // give a misleading list.
        ASSERT_TRUE(ds->setFilter(qsx::TabFilter(TTab(t))));
        ds->setFiltered(true);
        std::vector<int> found;
        for (ds->first(); !ds->eof(); ds->next())
            found.push_back(trv::currentInt(ds, QStringLiteral("ACTIONNR")));
        EXPECT_EQ(found, qsx::TabLines(TTab(t)));
    }
}

// ---- showing ------------------------------------------------------------------------

TEST_F(QSXEditor, TheGridAndTheToggleRowsShowTheirLines)
{
    SetLine(20, QStringLiteral("ACTIONID = 'R1', \"FUNCTION\" = 48, ON_OFF = -1"));
    SetLine(48, QStringLiteral("ACTIONID = 'R2', \"FUNCTION\" = 0, ON_OFF = -1"));
    SetLine(65, QStringLiteral("ACTIONID = 'R1', \"FUNCTION\" = 16, ON_OFF = 0"));
    SetLine(75, QStringLiteral("ACTIONID = 'R2', \"FUNCTION\" = 48, ON_OFF = -1"));
    TQSX *f = OpenQSX();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->header.lblModuleName->text(), QStringLiteral("Status hal"));
    // Opened on the first toggle: row 0 the followed member.
    EXPECT_EQ(f->CurrentTab(), TTab::Toggle1);
    // The toggles share one edit area, which moves to the page of the tab shown. Pages and tabs
    // use the same index, so tabs[1] is Toggle1.
    EXPECT_EQ(f->loEdit->parentWidget(), f->tabs[1]);
    EXPECT_EQ((QStringList{f->edGr[0]->text(), f->edAd[0]->text(), f->edMember[0]->text()}), (QStringList{"1", "6", "Lamp keuken"}));
    EXPECT_TRUE(f->cb[0]->isChecked());
    EXPECT_EQ(f->edMember[2]->text(), QStringLiteral("Lamp hal"));
    EXPECT_FALSE(f->edFct[2]->text().isEmpty());
    EXPECT_FALSE(f->cb[2]->isChecked());
    EXPECT_EQ(f->edMember[12]->text(), QStringLiteral("Lamp keuken"));
    EXPECT_EQ(f->edMember[1]->text(), QString());
    EXPECT_EQ(f->gbReset->title(), QStringLiteral("Acties te sturen bij 'Reset':"));

    // The next toggle has the edit area and its own (empty) lines.
    f->tcMain->setCurrentIndex(int(TTab::Toggle3));
    EXPECT_EQ(f->loEdit->parentWidget(), f->tabs[3]);
    EXPECT_EQ(f->edMember[0]->text(), QString());
    EXPECT_FALSE(f->cb[12]->isChecked());

    f->tcMain->setCurrentIndex(int(TTab::StatusList));
    ASSERT_EQ(f->grdData->rowCount(), 32);
    EXPECT_EQ(f->grdData->horizontalHeaderItem(0)->text(), QStringLiteral("32"));
    auto row = [&](int r) {
        QStringList cells;
        for (int c = 0; c < TQSX::colCount; ++c)
            cells << f->grdData->item(r, c)->text();
        return cells;
    };
    // The cells are row number, group, address, member, on/off and the hidden line number. A line
    // without a target shows 0 for group and address.
    EXPECT_EQ(row(4), (QStringList{"5", "1", "5", "Lamp hal", "On", "20"}));
    EXPECT_EQ(row(0), (QStringList{"1", "0", "0", "", "Off", "16"}));
    EXPECT_TRUE(f->grdData->isColumnHidden(TQSX::colActionNr));
    EXPECT_TRUE(Written().empty()) << "showing sends nothing";
}

// ---- programming ----------------------------------------------------------------------

TEST_F(QSXEditor, ATogglesSectionSendsTheParametersThenItsThirteenLines)
{
    SetLine(49, QStringLiteral("ACTIONID = 'R1', \"FUNCTION\" = 48, ON_OFF = -1"));
    SetLine(76, QStringLiteral("ACTIONID = 'R2', \"FUNCTION\" = 16, ON_OFF = -1"));
    SetLine(82, QStringLiteral("ACTIONID = 'R1', \"FUNCTION\" = 32, ON_OFF = 0"));
    SetLine(87, QStringLiteral("ACTIONID = 'R1', \"FUNCTION\" = 48, ON_OFF = -1"));
    TQSX *f = OpenQSX();
    ASSERT_NE(f, nullptr);
    f->tcMain->setCurrentIndex(int(TTab::Toggle2));
    f->btnProgSection->click();
    // Line 49 follows a member: its function goes as 0, and is stored so.
    EXPECT_EQ(Written(), QSXHarness::Parameters(0) + QSXHarness::Line(5, 1, 49) + QSXHarness::Line(6, 17, 76)
                             + emptyLines(77, 86) + QSXHarness::Line(5, 49, 87));
    EXPECT_EQ(StoredLine(49), QStringLiteral("R1 0 -1"));
    EXPECT_EQ(StoredLine(87), QStringLiteral("R1 48 -1"));
}

// The status list's lines carry no function: those that do are stored so
// in one commit before the tab is programmed. When the database refuses it
// nothing is stored, nothing is sent and it is logged.
TEST_F(QSXEditor, TargetLinesLoseTheirFunctionsInOneCommitBeforeAnythingIsSent)
{
    SetLine(16, QStringLiteral("ACTIONID = 'R1', \"FUNCTION\" = 48, ON_OFF = -1"));
    SetLine(20, QStringLiteral("ACTIONID = 'R2', \"FUNCTION\" = 32, ON_OFF = -1"));
    // Two lines are given a function so that a commit for each line would be counted as two.
    NoteWrites(QStringLiteral("QSX"));
    TQSX *f = OpenQSX();
    ASSERT_NE(f, nullptr);
    f->tcMain->setCurrentIndex(int(TTab::StatusList));
    // Drops anything sent so far, so that the first pass counts only the programming.
    Written();
    // The refusal comes first: it must leave both rows as they were, and the second pass then
    // starts from the same functions 48 and 32.
    for (const bool refuse : {true, false}) {
        SCOPED_TRACE(refuse ? "refused" : "taken");
        LogCapture log;
        // Storing gives the number of commits that went through while the button's work ran: none
        // when refused, one for both rows together when taken.
        EXPECT_EQ(Storing(refuse, [&] { f->btnProgSection->click(); }), refuse ? 0 : 1);
        EXPECT_EQ(StoredLine(16), refuse ? QStringLiteral("R1 48 -1") : QStringLiteral("R1 0 -1"));
        EXPECT_EQ(StoredLine(20), refuse ? QStringLiteral("R2 32 -1") : QStringLiteral("R2 0 -1"));
        EXPECT_EQ(Written().empty(), refuse);
        EXPECT_EQ(LogsRefusedCommit(log, QStringLiteral("TQSX.btnProgSectionClick")), refuse);
        // After a refusal the open form must show what a newly opened one shows. The reopening
        // replaces f, so the first function reads it by reference at each call and the next pass
        // goes on with the new form.
        if (refuse)
            ExpectShownAsReopened([&] { return static_cast<QWidget *>(f); },
                                  [&] {
                                      f = OpenQSX();
                                      f->tcMain->setCurrentIndex(int(TTab::StatusList));
                                  });
    }
}

TEST_F(QSXEditor, TheStartupSectionKeepsItsFunctionsAndSendsTheStartupParameter)
{
    SetLine(112, QStringLiteral("ACTIONID = 'R1', \"FUNCTION\" = 48, ON_OFF = -1"));
    SetLine(113, QStringLiteral("ACTIONID = 'R2', \"FUNCTION\" = 16, ON_OFF = -1"));
    SetLine(115, QStringLiteral("ACTIONID = 'R1', \"FUNCTION\" = 32, ON_OFF = 0"));
    TQSX *f = OpenQSX();
    ASSERT_NE(f, nullptr);
    f->tcMain->setCurrentIndex(int(TTab::Startup));
    EXPECT_EQ(f->edMember[7]->text(), QStringLiteral("Lamp hal"));
    EXPECT_EQ(f->edMember[8]->text(), QStringLiteral("Lamp keuken"));
    EXPECT_EQ(f->gbReset->title(), QStringLiteral("Te versturen bij het opstarten van de module:"));
    EXPECT_EQ(f->gbReset->parentWidget(), f->tabs[size_t(TTab::Startup)]);
    // "Verzenden bij opstart" is stored, not sent; the parameters carry it.
    f->cbparameter1->click();
    // A ticked box is stored as -1, while the parameters sent to the module carry it as 1.
    EXPECT_EQ(Column(QStringLiteral("Q"), QStringLiteral("PARAM1")).toInt(), -1);
    EXPECT_TRUE(Written().empty());
    f->btnProgSection->click();
    EXPECT_EQ(Written(), QSXHarness::Parameters(1) + QSXHarness::Line(5, 49, 112) + QSXHarness::Line(6, 17, 113)
                             + emptyLines(114, 117));
    EXPECT_EQ(StoredLine(112), QStringLiteral("R1 48 -1"));
}

TEST_F(QSXEditor, OnOffChangesAreStoredAndProgrammedAtOnce)
{
    SetLine(20, QStringLiteral("ACTIONID = 'R1', \"FUNCTION\" = 48, ON_OFF = -1"));
    SetLine(65, QStringLiteral("ACTIONID = 'R2', \"FUNCTION\" = 16, ON_OFF = 0"));
    TQSX *f = OpenQSX();
    ASSERT_NE(f, nullptr);
    // A toggle row's box.
    f->cb[2]->click();
    EXPECT_EQ(StoredLine(65), QStringLiteral("R2 16 -1"));
    EXPECT_EQ(Written(), QSXHarness::Line(6, 17, 65));
    // Clicking a row's box also selects that row, so a following erase or insert works on the same
    // line.
    EXPECT_TRUE(f->rbS[2]->isChecked());

    // The grid's On/Off cell, twice.
    f->tcMain->setCurrentIndex(int(TTab::StatusList));
    emit f->grdData->cellDoubleClicked(4, TQSX::colOnOff);
    EXPECT_EQ(StoredLine(20), QStringLiteral("R1 48 0"));
    EXPECT_EQ(f->grdData->item(4, TQSX::colOnOff)->text(), QStringLiteral("Off"));
    // Switching off sends zeros to the module but leaves target and function in the table. That is
    // why the second double-click can send the full line again.
    EXPECT_EQ(Written(), QSXHarness::Line(0, 0, 20));
    emit f->grdData->cellDoubleClicked(4, TQSX::colOnOff);
    EXPECT_EQ(StoredLine(20), QStringLiteral("R1 48 -1"));
    EXPECT_EQ(f->grdData->item(4, TQSX::colOnOff)->text(), QStringLiteral("On"));
    EXPECT_EQ(Written(), QSXHarness::Line(5, 49, 20));
    // Other columns and a row without its line change nothing.
    emit f->grdData->cellDoubleClicked(4, TQSX::colGr);
    f->grdData->item(6, TQSX::colActionNr)->setText(QString());
    emit f->grdData->cellDoubleClicked(6, TQSX::colOnOff);
    EXPECT_EQ(f->LoopLine, 0);
    EXPECT_EQ(StoredLine(22), QStringLiteral(" 0 0"));
    EXPECT_TRUE(Written().empty());
}

TEST_F(QSXEditor, ErasingALineClearsItInTheTableAndTheModule)
{
    SetLine(48, QStringLiteral("ACTIONID = 'R1', \"FUNCTION\" = 48, ON_OFF = -1"));
    TQSX *f = OpenQSX();
    ASSERT_NE(f, nullptr);
    // Selects row 0 as a press on its radio button would, because the erase button works on the
    // selected line.
    f->RowPressed(0, false);
    f->btnEraseLine->click();
    EXPECT_EQ(StoredLine(48), QStringLiteral(" 0 0"));
    EXPECT_EQ(Written(), QSXHarness::Line(0, 0, 48));
    EXPECT_EQ(f->edMember[0]->text(), QString());
}

// ---- the picker -------------------------------------------------------------------------

TEST_F(QSXEditor, EachRowOpensThePickerWithItsFlagsAndAClosedPickerSendsNothing)
{
    TQSX *f = OpenQSX();
    ASSERT_NE(f, nullptr);
    struct Case {
        TTab tab;
        int row; // the grid row, or the radio button's row
        int line;
        bool selectSet, oneLine;
    };
    // On Toggle1 the line is row + 63, on Toggle4 row + 99, on the start-up tab row + 105 and in
    // the status list row + 16. selectSet is expected for the target-only lines, here 16, 47 and
    // 48. oneLine is expected on rows 4, 6, 8 and 12 of the toggles and the start-up tab, but not
    // in the grid, where a row is just a position.
    const Case cases[] = {
        {TTab::StatusList, 0, 16, true, false}, {TTab::StatusList, 31, 47, true, false},
        {TTab::Toggle1, 0, 48, true, false},    {TTab::Toggle1, 1, 64, false, false},
        {TTab::Toggle1, 4, 67, false, true},    {TTab::Toggle1, 5, 68, false, false},
        {TTab::Toggle1, 6, 69, false, true},    {TTab::Toggle1, 7, 70, false, false},
        {TTab::Toggle1, 8, 71, false, true},    {TTab::Toggle4, 12, 111, false, true},
        {TTab::Startup, 7, 112, false, false},  {TTab::Startup, 8, 113, false, true},
        {TTab::Startup, 12, 117, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        f->tcMain->setCurrentIndex(int(c.tab));
        if (c.tab == TTab::StatusList)
            f->grdData->setCurrentCell(c.row, TQSX::colMember);
        else
            f->RowPressed(c.row, false);
        // Given a value other than 0 beforehand, so that the check below shows that opening the
        // picker resets it.
        ZavCStuff::instance().SelPermission = 3;
        ASSERT_TRUE(f->btnInsertClick());
        EXPECT_TRUE(pick.IsOpen());
        EXPECT_EQ(PickerDriver::CursorLine(), c.line);
        EXPECT_EQ(pick->SelectSet, c.selectSet);
        EXPECT_EQ(pick->SelectOneLine, c.oneLine);
        EXPECT_EQ(ZavCStuff::instance().SelPermission, 0);
        EXPECT_EQ(DataModuleKVS->RetForm, QStringLiteral("QSX"));
        // DoRefill is on only while the picker is open: the editor has to reload its lines when
        // the picker returns, and a later opening must not take itself for such a return.
        EXPECT_TRUE(f->DoRefill);
        pick.Close();
        EXPECT_FALSE(f->DoRefill);
        EXPECT_EQ(StoredLine(c.line), QStringLiteral(" 0 0")) << "put back";
        EXPECT_TRUE(Written().empty());
    }
}

TEST_F(QSXEditor, AChoiceInThePickerProgramsTheTab)
{
    TQSX *f = OpenQSX();
    ASSERT_NE(f, nullptr);
    f->tcMain->setCurrentIndex(int(TTab::StatusList));
    f->grdData->setCurrentCell(2, TQSX::colMember);
    // A double-click on the member cell chooses a target.
    emit f->grdData->cellDoubleClicked(2, TQSX::colMember);
    ASSERT_TRUE(pick.IsOpen());
    ASSERT_TRUE(pick.Choose(QStringLiteral("R2")));
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_FALSE(f->DoRefill);
    // Every line of the status list, the chosen one with function 0.
    EXPECT_EQ(Written(), QSXHarness::Parameters(0) + emptyLines(16, 17) + QSXHarness::Line(6, 1, 18) + emptyLines(19, 47));
    EXPECT_EQ(StoredLine(18), QStringLiteral("R2 0 -1"));
    EXPECT_EQ(f->grdData->item(2, TQSX::colMember)->text(), QStringLiteral("Lamp keuken"));
}

// Q0 does not have its full set of lines. The picker must then stay closed and DoRefill off,
// because no return from it will follow.
TEST_F(QSXEditor, AnIncompleteMemberRefusesThePicker)
{
    TQSX *f = OpenQSX(QStringLiteral("Q0"));
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->btnInsertClick());
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("DataSet is niet compleet. Je kan op dit moment niet invoegen.")));
    EXPECT_FALSE(f->DoRefill);
    // The status test and programming find no line either.
    prompts->shown.clear();
    f->btnSendStatus->click();
    EXPECT_EQ(prompts->shown, QStringList{QStringLiteral("De testfunctie kan nu niet uitgevoerd worden.")});
}

// ---- search, start-up box, status test -------------------------------------------------

TEST_F(QSXEditor, ASearchReturnShowsTheTabOfItsLine)
{
    TQSX *f = OpenQSX();
    ASSERT_NE(f, nullptr);
    struct Case {
        int line;
        TTab tab;
    };
    const Case cases[] = {{80, TTab::Toggle2}, {113, TTab::Startup}, {10, TTab::Toggle3}, {16, TTab::StatusList}, {51, TTab::Toggle4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        f->tcMain->setCurrentIndex(int(TTab::Toggle3));
        frameSearchReturn.RFSearch = true;
        // The line found by the search is handed over through frameSearchReturn, and it counts
        // only while RFSearch is set. Both have to be set before the form is opened.
        frameSearchReturn.ReturnValue = c.line;
        Open(QStringLiteral("QSX"));
        EXPECT_EQ(f->CurrentTab(), c.tab);
    }
    // Opened without a search: the tab stays.
    frameSearchReturn.RFSearch = false;
    Open(QStringLiteral("QSX"));
    EXPECT_EQ(f->CurrentTab(), TTab::Toggle4);
}

TEST_F(QSXEditor, UntickingStartupDisablesOnlyTheStartupRows)
{
    TQSX *f = OpenQSX();
    ASSERT_NE(f, nullptr);
    f->tcMain->setCurrentIndex(int(TTab::Startup));
    EXPECT_FALSE(f->cbparameter1->isChecked());
    // The box starts unticked, so the rows are already disabled when the tab is first shown.
    EXPECT_FALSE(f->gbReset->isEnabled());
    f->cbparameter1->click();
    EXPECT_TRUE(f->gbReset->isEnabled());
    f->cbparameter1->click();
    EXPECT_FALSE(f->gbReset->isEnabled());
    EXPECT_EQ(Column(QStringLiteral("Q"), QStringLiteral("PARAM1")).toInt(), 0);
    // The toggles' Reset rows stay in use.
    for (TTab t : {TTab::Toggle1, TTab::Toggle4}) {
        f->tcMain->setCurrentIndex(int(t));
        EXPECT_TRUE(f->gbReset->isEnabled());
        EXPECT_EQ(f->gbReset->parentWidget(), f->loEdit);
        EXPECT_EQ(f->gbReset->title(), QStringLiteral("Acties te sturen bij 'Reset':"));
    }
    EXPECT_TRUE(Written().empty());
}

TEST_F(QSXEditor, TheStatusTestAsksTheTargetOnlyWithALinkOpen)
{
    // The two lines have different functions, 48 and 0, and both tests send 81: the question
    // depends on the target alone and not on the action stored with it.
    SetLine(48, QStringLiteral("ACTIONID = 'R1', \"FUNCTION\" = 48, ON_OFF = -1"));
    SetLine(25, QStringLiteral("ACTIONID = 'R2', \"FUNCTION\" = 0, ON_OFF = -1"));
    TQSX *f = OpenQSX();
    ASSERT_NE(f, nullptr);
    f->RowPressed(0, false);
    f->btnSendStatus->click();
    // A single word is sent, with the target's address 5 in front. No line is programmed and no
    // parameters go out.
    EXPECT_EQ(Written(), (std::vector<TWord>{{5, 81}}));
    f->tcMain->setCurrentIndex(int(TTab::StatusList));
    f->grdData->setCurrentCell(9, TQSX::colMember);
    f->btnSendStatus->click();
    EXPECT_EQ(Written(), (std::vector<TWord>{{6, 81}}));
    EXPECT_TRUE(prompts->shown.isEmpty());
    // A line without a target: the test cannot be run.
    f->grdData->setCurrentCell(1, TQSX::colMember);
    f->btnSendStatus->click();
    EXPECT_TRUE(Written().empty());
    EXPECT_EQ(prompts->shown, QStringList{QStringLiteral("De testfunctie kan nu niet uitgevoerd worden.")});
    // No link: nothing at all.
    prompts->shown.clear();
    link->ResetConnection(false);
    // Back to the line with a target, so that the silence comes from the closed link and not from
    // an empty line.
    f->grdData->setCurrentCell(9, TQSX::colMember);
    f->btnSendStatus->click();
    EXPECT_TRUE(Written().empty());
    EXPECT_TRUE(prompts->shown.isEmpty());
}

TEST_F(QSXEditor, MissingRowsAreCreatedOnRequest)
{
    TQSX *f = OpenQSX(QStringLiteral("Q0"));
    ASSERT_NE(f, nullptr);
    // The answer is queued first, because the question is asked while mCreateDataSetClick runs.
    prompts->buttonAnswers.push_back(trv::PromptButton::Yes);
    f->mCreateDataSetClick();
    // The count covers the complete set of Q0 after the filling, whatever number of rows it had
    // before.
    EXPECT_EQ(Db().scalar(QStringLiteral("SELECT COUNT(*) FROM QSX WHERE MEMBERID = 'Q0'")).toInt(), 125);
    EXPECT_TRUE(prompts->shown.contains(QStringLiteral("DataSet ontbreekt. Anvullen??")));
    EXPECT_EQ(f->edMember[0]->text(), QString());
    // The same call was refused for Q0 before its rows were complete. The picker it opens is
    // closed again so that it does not outlive the test.
    EXPECT_TRUE(f->btnInsertClick()) << "complete now";
    pick.Close();
}
