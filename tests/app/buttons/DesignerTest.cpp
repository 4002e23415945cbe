// The page and button designer in the running program on a real project:
// the tiles of every view, pages and buttons made, copied, moved and
// deleted, the details of a button, the entry from a search result and
// rows that must be repaired.
#include "actions/ActionEditors.h"
#include "app/AppEditors.h"
#include "app/MTActionPanel.h"
#include "app/MTExportList.h"
#include "app/frMTButtons.h"
#include "app/frMTMain.h"
#include "app/uImageSelecter.h"
#include "data/DataMod.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_TheLocations.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "app/buttons/DesignerFixture.h"
#include "support/EditorHarness.h"
#include "support/ScreenCheck.h"
#include "support/Screenshots.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSqlRecord>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace trv::test;


// Drives the designer in a shown window and compares its tiles, panels and selection with rows
// read straight from the database. Enter sets m and f, so a test runs it before touching either;
// rows that the first drawing must meet are changed before it. INDEXER gives the order of pages
// and buttons, and their names tie them to their tiles. Rows changed by plain SQL behind an open
// designer need their data set opened again before a redraw. Answers to prompts are queued before
// the click that asks, and Advance moves past the 600 ms wait after a drop.
TEST_F(Designer, EachGridViewPlacesTheTilesAtPitch112InItsPreview)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    EXPECT_EQ(names(f->NavTiles()), (QStringList{"Nav1", "Nav2", "Nav3"}));
    EXPECT_EQ(f->ClickNavName, QStringLiteral("Nav1"));
    EXPECT_EQ(f->View, QStringLiteral("Phone"));
    struct Case {
        const char *view;
        int width;
        int position; // from 0
        QPoint at;
    };
    // Tiles are 100 wide with 12 between them, and each view has its own number of columns: 3, 6
    // or 8. Position 6 in Phone is column 0 of row 2, so x = 12 and y = 12 + 2 * 112 = 236.
    // Position 5 in TabletV ends the first row at x = 12 + 5 * 112 = 572. The widths follow as
    // columns * 112 + 32, for example 3 * 112 + 32 = 368.
    const Case cases[] = {{"Phone", 368, 3, {12, 124}},  {"Phone", 368, 6, {12, 236}},   {"Phone", 368, 2, {236, 12}},
                          {"TabletV", 704, 6, {12, 124}}, {"TabletV", 704, 5, {572, 12}}, {"TabletH", 928, 8, {12, 124}},
                          {"TabletH", 928, 7, {796, 12}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.view) + " " + std::to_string(c.position));
        f->ChooseView(QLatin1String(c.view));
        EXPECT_EQ(f->View, QLatin1String(c.view));
        EXPECT_EQ(f->rectPreview->width(), c.width);
        // The tiles are asked for again after each change of view, so the geometry read belongs to
        // the view just chosen.
        const QList<TMTTile *> tiles = f->ButTiles();
        ASSERT_EQ(tiles.size(), 10);
        EXPECT_EQ(tiles[c.position]->objectName(), QStringLiteral("b%1").arg(c.position));
        // Tag holds the position from 0, which is also the number that the drop methods take.
        EXPECT_EQ(tiles[c.position]->Tag(), c.position);
        EXPECT_EQ(tiles[c.position]->geometry(), QRect(c.at, QSize(100, 100)));
    }
}

// Unlike the grid views, the monitor view has no fixed pitch: its tile size comes from the scroll
// box, so the test resizes the window and expects the tiles to follow.
TEST_F(Designer, TheMonitorViewFillsSixByFiveFromTheScrollBoxSize)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    f->ChooseView(QStringLiteral("TC"));
    // A default QSize is -1 by -1, which no laid-out area has, so in the first round the wait
    // depends on the width alone. In the second round it keeps the size of the first, and the wait
    // then demands a real change.
    QSize before;
    for (const QSize window : {QSize(1024, 768), QSize(1366, 900)}) {
        SCOPED_TRACE(window.width());
        main->resize(window);
        // The layout settles some time after the resize. Measuring at once could read the old area
        // and compare the tiles with a stale size.
        ASSERT_TRUE(waitFor([&] { return f->rectPreviewArea->size() != before && f->rectPreviewArea->width() > 300; }));
        before = f->rectPreviewArea->size();
        EXPECT_EQ(f->rectPreview->geometry(), f->rectPreviewArea->rect()) << "the preview fills the area";
        const QSize box = f->fsbButtons->size();
        EXPECT_EQ(box, f->rectPreviewArea->size() - QSize(4, 4));
        const QList<TMTTile *> tiles = f->ButTiles();
        ASSERT_EQ(tiles.size(), 10);
        // These positions are the corners of the layout: 0 and 5 are the ends of the first row, 6
        // starts the second and 9 is the last button of the page.
        for (int i : {0, 5, 6, 9})
            EXPECT_EQ(tiles[i]->geometry(), mtlayout::MonitorTile(QSizeF(box), i).toRect()) << i;
        // Six across, the seventh at the start of the second row, five rows fill the height.
        EXPECT_EQ(tiles[6]->x(), tiles[0]->x());
        EXPECT_GT(tiles[6]->y(), tiles[0]->y() + tiles[0]->height());
        // Five rows, each a tile plus 2 pixels, and 20 pixels besides must add up to the height of
        // the box. The tolerance of 6 leaves room for tile heights rounded to whole pixels, an
        // error that counts five times here.
        EXPECT_NEAR(5 * (tiles[0]->height() + 2) + 20, box.height(), 6);
        EXPECT_LE(tiles[5]->geometry().right(), box.width());
    }
}

// Follows the ten buttons of Nav1 from their rows to their tiles, then moves the selection. The
// fixture gives each special case its own button, so a failing position points at one rule.
TEST_F(Designer, TileTextsEmptyButtonsNoDataAndGlyphs)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    const QList<TMTTile *> tiles = f->ButTiles();
    ASSERT_EQ(tiles.size(), 10);
    EXPECT_EQ(tiles[0]->Label()->text(), QStringLiteral("Relais keuken")) << "the automatic name";
    EXPECT_EQ(tiles[1]->Label()->text(), QStringLiteral("Eigen")) << "a caption of its own wins";
    EXPECT_EQ(tiles[4]->Label()->text(), QStringLiteral("NO DATA")) << "no target, whatever its caption";
    // An "EmptyButton" is unseen but keeps its place.
    EXPECT_TRUE(tiles[2]->isHidden());
    // Position 3 starts the second row although b2 before it is hidden. If hidden tiles gave up
    // their place, b3 would stand at (236, 12) and positions would no longer match INDEXER.
    EXPECT_EQ(tiles[3]->geometry().topLeft(), QPoint(12, 124));
    EXPECT_EQ(tiles[2]->geometry().topLeft(), QPoint(236, 12));
    EXPECT_EQ(tiles[0]->Glyph(), 2);
    EXPECT_EQ(tiles[5]->Glyph(), 0) << "an unknown glyph shows none";
    // The automatic names and targets are written through.
    EXPECT_EQ(column(QStringLiteral("SELECT BTNNAME FROM MTBUT WHERE \"NAME\" = 'b0'")), QStringList{"Relais keuken"});
    EXPECT_EQ(column(QStringLiteral("SELECT ACTIONID FROM MTBUT WHERE \"NAME\" = 'b0'")), QStringList{"M1"});
    // COALESCE lets null and empty text count alike. A missing row would still fail, because the
    // result would be an empty list and not a list with one empty text.
    EXPECT_EQ(column(QStringLiteral("SELECT COALESCE(ACTIONID, '') FROM MTBUT WHERE \"NAME\" = 'b4'")), QStringList{""});
    // The first button is selected: accent fill, its lines, its glyph.
    EXPECT_EQ(f->ClickButName, QStringLiteral("b0"));
    EXPECT_EQ(tiles[0]->Fill(), accent());
    EXPECT_EQ(tiles[3]->Fill(), QColor(0xDC, 0xDC, 0xDC));
    EXPECT_FALSE(f->rectSwitchData->isHidden());
    EXPECT_FALSE(f->Actions->lblAction[0]->text().isEmpty());
    EXPECT_TRUE(f->Actions->rectLine[1]->isHidden()) << "an empty line collapses";
    EXPECT_TRUE(f->Actions->lblNoActions->isHidden());
    EXPECT_TRUE(f->Actions->lblAction[0]->font().bold()) << "line 1 highlighted";
    EXPECT_EQ(f->lblAutoCaption->text(), QStringLiteral("Automatisch: (Relais keuken)"));
    // Pressing another tile selects it; a button without lines shows the hint.
    f->ButtonPressed(QStringLiteral("b4"));
    f->ButtonReleased();
    EXPECT_EQ(f->ClickButName, QStringLiteral("b4"));
    EXPECT_EQ(f->ButTile(QStringLiteral("b4"))->Fill(), accent());
    EXPECT_EQ(f->ButTile(QStringLiteral("b0"))->Fill(), QColor(0xDC, 0xDC, 0xDC));
    EXPECT_FALSE(f->Actions->lblNoActions->isHidden());
    EXPECT_FALSE(f->rectButCap->isHidden()) << "a caption of its own shows its panel";
    EXPECT_EQ(f->edButCap->text(), QStringLiteral("Zonder"));
    // The second line becomes the highlighted one and the lines' cursor follows.
    f->ButtonPressed(QStringLiteral("b0"));
    f->ButtonReleased();
    f->SelectLine(2);
    EXPECT_EQ(DataModuleKVS->cdsMTAct->fieldByName(QStringLiteral("REGISTER")).asInteger(), 2);
    EXPECT_TRUE(f->Actions->lblAction[1]->font().underline());
    EXPECT_FALSE(f->Actions->lblAction[0]->font().bold());
}

TEST_F(Designer, ThePreviewScalesAndItsBackgroundFollowsTheChoice)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    f->ChooseView(QStringLiteral("TabletH"));
    // The area is made narrower than the 928 pixels of TabletH, so that the preview no longer fits
    // and the scale bar has a reason to appear.
    f->rectPreviewArea->resize(600, 500);
    EXPECT_FALSE(f->loScale->isHidden()) << "wider than its area: the scale bar";
    // The track counts in tenths, so 5 means 50%. Position 8 at full size is (12, 124) with a side
    // of 100, and halving all of it gives (6, 62) with a side of 50.
    f->ScaleTrack->setValue(5);
    EXPECT_EQ(f->lblScale->text(), QStringLiteral("50%"));
    EXPECT_EQ(f->ButTiles()[8]->geometry(), QRect(6, 62, 50, 50));
    f->ChooseView(QStringLiteral("Phone"));
    EXPECT_EQ(f->ScaleTrack->value(), f->ScaleTrack->maximum()) << "a view starts at full size";
    // Phone is 368 wide and fits in the 600 of the area, so there is nothing to scale.
    EXPECT_TRUE(f->loScale->isHidden());
    // Without colour: white in a light style.
    f->cbColor->setChecked(false);
    EXPECT_EQ(f->rectPreview->palette().color(QPalette::Window), QColor(Qt::white));
}

// A page made while the page picker shows no glyph (the first page of an
// export) gets the house, not the empty "no picture" square.
TEST_F(Designer, ANewPageWithoutAChosenGlyphGetsTheHouse)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    // Puts the picker in the state it has when no page glyph is chosen, just before the click that
    // reads it.
    f->gpNavImage->SetGlyphOrNone(0);
    f->imgNewNavClick();
    // A glyph is stored as its position in the image list, so the expected number is looked up by
    // name and stays right when the list changes order.
    const QString house = QString::number(ZavCStuff::instance().imgToucMobList.indexOf(QStringLiteral("Huis Algemeen")));
    // indexOf gives -1 for a name that is not in the list. Without this check a renamed picture
    // would show up only as a puzzling mismatch further on.
    EXPECT_NE(house, QStringLiteral("-1"));
    EXPECT_EQ(column(QStringLiteral("SELECT IMAGE FROM MTNAV WHERE \"NAME\" = ?"), {f->ClickNavName}), QStringList{house});
    ASSERT_NE(f->NavTile(f->ClickNavName), nullptr);
    EXPECT_EQ(QString::number(f->NavTile(f->ClickNavName)->Glyph()), house);
}

// One story in three steps, each building on the rows the last one left: a page is added, Nav2 is
// copied, and then Nav2 is deleted to show that the copy stands on its own.
TEST_F(Designer, NewPagesCopiesAndDeletes)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    // New page.
    f->imgNewNavClick();
    const QStringList pages = column(QStringLiteral("SELECT \"NAME\" FROM MTNAV WHERE MTEXPORTID = 10 ORDER BY INDEXER"));
    ASSERT_EQ(pages.size(), 4);
    // The new page has the highest INDEXER, so it comes last. Its name is Nav4 followed by more
    // characters, hence the comparison by prefix here and by the full name afterwards.
    const QString added = pages.last();
    EXPECT_TRUE(added.startsWith(QStringLiteral("Nav4"))) << added.toStdString();
    EXPECT_EQ(column(QStringLiteral("SELECT SCREEN FROM MTNAV WHERE \"NAME\" = ?"), {added}), QStringList{added});
    EXPECT_EQ(column(QStringLiteral("SELECT CAPTION FROM MTNAV WHERE \"NAME\" = ?"), {added}), QStringList{"Navigation 4"});
    EXPECT_EQ(column(QStringLiteral("SELECT INDEXER FROM MTNAV WHERE \"NAME\" = ?"), {added}), QStringList{"3"}) << "renumbered";
    EXPECT_EQ(f->ClickNavName, added);
    EXPECT_EQ(f->NavTile(added)->Fill(), accent());
    EXPECT_FALSE(f->lblButStart->isHidden()) << "a page without buttons";

    // Copy of Nav2 with its three buttons and their lines.
    f->NavigationPressed(QStringLiteral("Nav2"));
    f->imgCopyNavClick();
    EXPECT_EQ(f->ClickNavName, QStringLiteral("Nav2")) << "the source stays selected";
    const QStringList copy = column(QStringLiteral("SELECT \"NAME\" FROM MTNAV WHERE CAPTION = 'Tweedecopy'"));
    ASSERT_EQ(copy.size(), 1);
    EXPECT_TRUE(copy[0].startsWith(QStringLiteral("Nav2"))) << copy[0].toStdString();
    // The copy takes the first four characters of its source's name and puts a number behind them.
    // toLongLong fails on empty text too, so at least one digit is required.
    bool digits = false;
    copy[0].mid(4).toLongLong(&digits);
    EXPECT_TRUE(digits);
    EXPECT_EQ(column(QStringLiteral("SELECT SCREEN FROM MTNAV WHERE \"NAME\" = ?"), {copy[0]}), copy);
    const QStringList copied = column(QStringLiteral("SELECT \"NAME\" FROM MTBUT WHERE SCREEN = ? ORDER BY INDEXER"), {copy[0]});
    ASSERT_EQ(copied.size(), 3);
    for (const QString &b : copied)
        EXPECT_TRUE(b.startsWith(QStringLiteral("btn_"))) << b.toStdString();
    // Three buttons with four lines each make 12 rows. The empty lines are copied as well, since a
    // button keeps all four of its registers.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTACT WHERE SCREEN = ?"), {copy[0]}), 12);
    EXPECT_EQ(column(QStringLiteral("SELECT ACTIONID || ':' || \"FUNCTION\" || ':' || FLANK || ':' || ON_OFF FROM MTACT "
                                    "WHERE BUTTON = ? AND REGISTER = 1"),
                     {copied[0]}),
              QStringList{"M2:32:1:-1"});
    EXPECT_EQ(buttonsOf(QStringLiteral("Nav2")), QStringLiteral("c0 c1 c2")) << "the source keeps its buttons";

    // Delete Nav2: its buttons and lines go, the others keep their order.
    f->NavigationPressed(QStringLiteral("Nav2"));
    // The answer has to be queued before the click, because the question is asked and answered
    // inside imgDeleteNavClick.
    prompts->buttonAnswers.push_back(trv::PromptButton::No);
    f->imgDeleteNavClick();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTNAV WHERE \"NAME\" = 'Nav2'")), 1) << "No keeps it";
    // last() needs a list with something in it, so the test stops here when no question was asked.
    ASSERT_FALSE(prompts->shown.isEmpty());
    EXPECT_EQ(prompts->shown.last(), QStringLiteral("Tweede\nBen je zeker om deze navigatieknop te wissen?\nAlle "
                                                      "bedieningsknoppen die hieraan gelinkt zijn worden gewist."));
    // Deleting a page takes its buttons with it, and the question therefore starts on No. The
    // question for a single button starts on Yes.
    EXPECT_EQ(prompts->preselected.back(), trv::PromptButton::No);
    prompts->buttonAnswers.push_back(trv::PromptButton::Yes);
    f->imgDeleteNavClick();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTNAV WHERE \"NAME\" = 'Nav2'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTBUT WHERE SCREEN = 'Nav2'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTACT WHERE SCREEN = 'Nav2'")), 0);
    // The copy's rows carry its own SCREEN value, so a delete on the source's page name must leave
    // all 12 of them.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTACT WHERE SCREEN = ?"), {copy[0]}), 12) << "the copy's lines stay";
    // The copy stands where its source stood; the others keep their order.
    const QStringList shown = names(f->NavTiles());
    EXPECT_EQ(shown, (QStringList{"Nav1", copy[0], "Nav3", added}));
    EXPECT_EQ(column(QStringLiteral("SELECT \"NAME\" FROM MTNAV WHERE MTEXPORTID = 10 ORDER BY INDEXER")), shown);
    EXPECT_EQ(f->ClickNavName, QStringLiteral("Nav1")) << "the deleted page's place goes to the first";
}

// Pages and buttons out of order are renumbered 0, 1, 2 ... when shown, each
// list in one commit. When the database refuses it nothing of it is stored,
// the tiles stand in the order the database holds and the method is logged.
TEST_F(Designer, RenumberingIsOneCommitOrNothing)
{
    // Turns 0, 1, 2 into 5, 15, 25. The order stays the same but no value equals its position, so
    // the designer has to renumber every row. This must happen before Enter, as the first drawing
    // already renumbers.
    Db().exec(QStringLiteral("UPDATE MTNAV SET INDEXER = INDEXER * 10 + 5 WHERE MTEXPORTID = 10"));
    Db().exec(QStringLiteral("UPDATE MTBUT SET INDEXER = INDEXER * 10 + 5 WHERE SCREEN = 'Nav1'"));
    NoteWrites(QStringLiteral("MTNAV"));
    NoteWrites(QStringLiteral("MTBUT"));
    const QString pages = QStringLiteral("SELECT INDEXER FROM MTNAV WHERE MTEXPORTID = 10 ORDER BY INDEXER");
    const QString buttons = QStringLiteral("SELECT INDEXER FROM MTBUT WHERE SCREEN = 'Nav1' ORDER BY INDEXER");
    const QStringList tens = column(buttons);
    ASSERT_EQ(tens.size(), 10);
    ASSERT_EQ(tens.last(), QStringLiteral("95"));
    QStringList firstButtons, ordered;
    for (int i = 0; i < 10; ++i) {
        firstButtons << QStringLiteral("b%1").arg(i);
        ordered << QString::number(i);
    }

    {
        // The capture lives for this block alone, so that lines logged by the later successful
        // round do not mix with those of the refusals.
        LogCapture log;
        EXPECT_EQ(Storing(true, [&] { Enter(); }), 0);
        // Enter runs inside a lambda here, where a failed ASSERT ends Enter but not this test.
        // Without the check the lines below could use a null designer.
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(column(pages), (QStringList{"5", "15", "25"}));
        EXPECT_EQ(column(buttons), tens);
        // Pages and buttons are renumbered by different methods, each with its own commit, so two
        // refusals are expected under two names.
        for (const char *where : {"TframeMTButtons.SetNavigation", "TframeMTButtons.SetButtons"})
            EXPECT_TRUE(LogsRefusedCommit(log, QLatin1String(where))) << where;
        EXPECT_EQ(names(f->NavTiles()), (QStringList{"Nav1", "Nav2", "Nav3"}));
        EXPECT_EQ(f->ClickNavName, QStringLiteral("Nav1"));
        EXPECT_EQ(names(f->ButTiles()), firstButtons);
    }

    // One call is enough for both lists: showing the pages goes on to show the buttons of the
    // selected page, which renumbers these too.
    f->SetNavigation();
    EXPECT_EQ(column(pages), (QStringList{"0", "1", "2"}));
    EXPECT_EQ(column(buttons), ordered);
    // Three pages and ten buttons are updated, yet each table sees a single writing transaction.
    // Storing row by row would give 3 and 10.
    EXPECT_EQ(WritingTransactions(QStringLiteral("MTNAV")), 1);
    EXPECT_EQ(WritingTransactions(QStringLiteral("MTBUT")), 1);
    EXPECT_EQ(names(f->NavTiles()), (QStringList{"Nav1", "Nav2", "Nav3"}));
    EXPECT_EQ(names(f->ButTiles()), firstButtons);
}

// What one action of the designer changes in its pages, buttons and lines
// reaches the database in one commit (the renumbering the change leaves to
// do in one more). When the database refuses it nothing of it is stored and
// the designer's method is logged.
TEST_F(Designer, EachChangeIsOneCommitOrNothing)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    // Every page shown once, so that its buttons' automatic names stand.
    for (const char *p : {"Nav2", "Nav3", "Nav1"})
        f->NavigationPressed(QLatin1String(p));
    // Counting starts after all pages have been shown, because their first drawing writes names
    // and targets that would otherwise be counted with the first case.
    for (const char *table : {"MTNAV", "MTBUT", "MTACT"})
        NoteWrites(QLatin1String(table));
    // A picture of the three tables as lines of text, compared as a whole to prove that a refusal
    // left nothing behind. COALESCE is needed because joining text with null makes the whole line
    // null, and ORDER BY 1 keeps the comparison free of the order in which rows are returned.
    auto stored = [&] {
        return column(QStringLiteral("SELECT 'page ' || \"NAME\" || ' ' || COALESCE(INDEXER, -1) FROM MTNAV ORDER BY 1"))
               + column(QStringLiteral("SELECT 'button ' || SCREEN || ' ' || \"NAME\" || ' ' || COALESCE(INDEXER, -1) FROM MTBUT"
                                       " ORDER BY 1"))
               + column(QStringLiteral("SELECT 'line ' || BUTTON || ' ' || REGISTER || ' ' || COALESCE(ACTIONID, '') FROM MTACT"
                                       " ORDER BY 1"));
    };
    auto pageNames = [&] {
        return column(QStringLiteral("SELECT \"NAME\" FROM MTNAV WHERE MTEXPORTID = 10 ORDER BY INDEXER"));
    };
    // Each case holds its name, the method expected in the log, the number of commits, the action
    // and the check after it succeeds. The cases share one project and run in order, so a later
    // one starts from the pages and buttons that earlier ones made. Each action first selects the
    // page it needs or works on page positions.
    const TStoreCase cases[] = {
        // The button and its lines, the renumbering, the glyph shown and
        // the first line handed to the picker.
        {"new button", "TframeMTButtons.imgNewButtonClick", 4,
         [&] {
             f->NavigationPressed(QStringLiteral("Nav3"));
             f->imgNewButtonClick();
         },
         [&] {
             EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTBUT WHERE SCREEN = 'Nav3'")), 1);
             EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTACT WHERE SCREEN = 'Nav3'")), 4);
         }},
        {"page copied", "TframeMTButtons.imgCopyNavClick", 2,
         [&] {
             f->NavigationPressed(QStringLiteral("Nav2"));
             f->imgCopyNavClick();
         },
         [&] {
             const QStringList copy = column(QStringLiteral("SELECT \"NAME\" FROM MTNAV WHERE CAPTION = 'Tweedecopy'"));
             ASSERT_EQ(copy.size(), 1);
             EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTBUT WHERE SCREEN = ?"), {copy[0]}), 3);
             EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTACT WHERE SCREEN = ?"), {copy[0]}), 12);
         }},
        {"button moved", "TframeMTButtons.btnButButtonDragDrop", 1,
         [&] {
             f->NavigationPressed(QStringLiteral("Nav2"));
             f->btnButButtonDragDrop(2, 0);
             // Waits out the delay after the drop. A following drop would be ignored while it
             // still runs.
             Advance(600);
         },
         [&] { EXPECT_EQ(buttonsOf(QStringLiteral("Nav2")), QStringLiteral("c2 c0 c1")); }},
        {"page moved", "TframeMTButtons.btnNavButtonDragDrop", 1,
         [&] {
             f->btnNavButtonDragDrop(0, 1);
             Advance(600);
         },
         [&] { EXPECT_EQ(pageNames().mid(0, 2), (QStringList{"Nav2", "Nav1"})); }},
        {"button deleted", "TframeMTButtons.imgDeleteButClick", 2,
         [&] {
             f->NavigationPressed(QStringLiteral("Nav1"));
             f->ButtonPressed(QStringLiteral("b3"));
             f->ButtonReleased();
             // The answer is queued inside the action, because the action is run once refused and
             // once taken, and each run asks again.
             prompts->buttonAnswers.push_back(trv::PromptButton::Yes);
             f->imgDeleteButClick();
         },
         [&] {
             EXPECT_EQ(buttonsOf(QStringLiteral("Nav1")), QStringLiteral("b0 b1 b2 b4 b5 b6 b7 b8 b9"));
             EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTACT WHERE BUTTON = 'b3'")), 0);
         }},
        {"page deleted", "TframeMTButtons.imgDeleteNavClick", 2,
         [&] {
             f->NavigationPressed(QStringLiteral("Nav2"));
             prompts->buttonAnswers.push_back(trv::PromptButton::Yes);
             f->imgDeleteNavClick();
         },
         [&] {
             EXPECT_FALSE(pageNames().contains(QStringLiteral("Nav2")));
             EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTBUT WHERE SCREEN = 'Nav2'")), 0);
             EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTACT WHERE SCREEN = 'Nav2'")), 0);
         }},
    };
    // The designer shown again on the page it showed.
    QString page;
    const auto shownPage = [&] {
        page = f->ClickNavName;
        return static_cast<QWidget *>(f);
    };
    const auto reopen = [&] {
        ASSERT_NO_FATAL_FAILURE(Enter());
        f->NavigationPressed(page);
    };
    // Runs each action first with the database refusing it and then with the database taking it.
    // In between, the tiles must agree with the stored pages, so that the screen never shows a
    // change that was not kept.
    for (const TStoreCase &c : cases)
        RefusedThenTaken(
            c, stored,
            [&] {
                // The tiles shown are the pages the database holds.
                EXPECT_EQ(names(f->NavTiles()), pageNames());
            },
            shownPage, reopen);
}

TEST_F(Designer, AnExportWithoutPagesShowsOnlyTheStartHint)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    ChooseExport(QStringLiteral("Niets"));
    ASSERT_EQ(m->ExportNr, 12);
    EXPECT_TRUE(f->NavTiles().isEmpty());
    EXPECT_FALSE(f->lblNavStart->isHidden());
    EXPECT_EQ(f->lblNavStart->text(), QStringLiteral("Maak een nieuwe navigatieknop aan met de 'Plus'-knop"));
    EXPECT_TRUE(f->rectButtons->isHidden());
    EXPECT_TRUE(f->rectNavEdit->isHidden());
    // These three need a page to work on. The button for a new page is left out of the list, as it
    // is the way out of this state.
    for (QPushButton *b : {f->imgDeleteNav, f->imgMoveNav, f->imgEditNav})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Its first page shows the button side again.
    f->imgNewNavClick();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTNAV WHERE MTEXPORTID = 12")), 1);
    EXPECT_FALSE(f->rectButtons->isHidden());
    EXPECT_TRUE(f->lblNavStart->isHidden());
}

// Takes one button through its life: made on an empty page, given a caption and a file, and its
// caption cleared again. The deletion is then tried on Nav1, where there are neighbours whose
// order can be checked.
TEST_F(Designer, NewButtonsTheirDetailsAndDeletion)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    f->NavigationPressed(QStringLiteral("Nav3"));
    EXPECT_FALSE(f->lblButStart->isHidden());
    EXPECT_EQ(f->lblButStart->text(), QStringLiteral("Maak een nieuwe bedieningsknop aan met de 'Plus'-knop"));
    for (QPushButton *b : {f->imgDeleteBut, f->imgMoveBut, f->imgUseButton, f->imgEditBut})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(f->rectSwitchData->isHidden());

    // A new button while the glyph shows 0: glyph 1, four empty lines.
    f->gpButImage->SetGlyph(0);
    f->imgNewButtonClick();
    const QStringList made = column(QStringLiteral("SELECT \"NAME\" FROM MTBUT WHERE SCREEN = 'Nav3'"));
    ASSERT_EQ(made.size(), 1);
    // A button made here has a name starting with bt_ and its glyph number, while one made by
    // copying a page starts with btn_.
    EXPECT_TRUE(made[0].startsWith(QStringLiteral("bt_1"))) << made[0].toStdString();
    EXPECT_EQ(column(QStringLiteral("SELECT DIM FROM MTBUT WHERE \"NAME\" = ?"), {made[0]}), QStringList{"1"});
    EXPECT_EQ(column(QStringLiteral("SELECT REGISTER FROM MTACT WHERE BUTTON = ? ORDER BY REGISTER"), {made[0]}),
              (QStringList{"1", "2", "3", "4"}));
    // DISTINCT gives one row only when all four lines carry the same name, which is page and
    // button name joined and cut at 20 characters.
    EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT \"NAME\" FROM MTACT WHERE BUTTON = ?"), {made[0]}),
              QStringList{(QStringLiteral("Nav3") + made[0]).left(20)});
    EXPECT_EQ(f->ClickButName, made[0]);
    EXPECT_EQ(f->ButTile(made[0])->Label()->text(), QStringLiteral("NO DATA"));
    for (QPushButton *b : {f->imgDeleteBut, f->imgMoveBut, f->imgUseButton, f->imgEditBut})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();

    // Caption and file, saved through their icons.
    f->edButCap->setText(QStringLiteral("Poort"));
    // Image8 stores the caption and Image9 the file. Setting the text of an edit alone is not
    // taken as saving it.
    f->Image8->click();
    f->edActivateFile->setText(QStringLiteral("/tmp/plan.pdf"));
    f->Image9->click();
    EXPECT_EQ(column(QStringLiteral("SELECT BUTCAP || '|' || STARTIT FROM MTBUT WHERE \"NAME\" = ?"), {made[0]}),
              QStringList{"Poort|/tmp/plan.pdf"});
    EXPECT_FALSE(f->rectActivateFile->isHidden());
    // The file button fills the edit from the dialog.
    prompts->fileAnswers.push_back(QStringLiteral("/tmp/ander.pdf"));
    f->btnActivateFile->click();
    EXPECT_EQ(f->edActivateFile->text(), QStringLiteral("/tmp/ander.pdf"));
    // An empty caption clears it.
    f->edButCap->clear();
    f->Image8->click();
    // The cleared caption is stored as null and not as empty text, the same state as a button that
    // never had a caption and shows its automatic name.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTBUT WHERE \"NAME\" = ? AND BUTCAP IS NULL"), {made[0]}), 1);

    // Delete the second button of Nav1: asked with Yes preselected, the first selected after.
    f->NavigationPressed(QStringLiteral("Nav1"));
    f->ButtonPressed(QStringLiteral("b3"));
    f->ButtonReleased();
    prompts->buttonAnswers.push_back(trv::PromptButton::Yes);
    f->imgDeleteButClick();
    EXPECT_EQ(prompts->shown.last(), QStringLiteral("Bevestig dat je deze knop wil wissen."));
    EXPECT_EQ(prompts->preselected.back(), trv::PromptButton::Yes);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTBUT WHERE \"NAME\" = 'b3'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTACT WHERE BUTTON = 'b3'")), 0);
    EXPECT_EQ(f->ClickButName, QStringLiteral("b0"));
    EXPECT_EQ(buttonsOf(QStringLiteral("Nav1")), QStringLiteral("b0 b1 b2 b4 b5 b6 b7 b8 b9"));
    EXPECT_EQ(f->ButTiles().size(), 9);
}

// The name in an action row is page name plus button name, and both are made by the designer. This
// checks that a joined name longer than 20 characters is cut before it is stored.
TEST_F(Designer, ALongPageAndButtonNameIsStoredCutInTheActionRows)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    LogCapture log;
    f->imgNewNavClick(); // "Nav4" and ten digits or so: with the button name over 20 characters
    const QString pageName = f->ClickNavName;
    f->imgNewButtonClick();
    const QStringList made = column(QStringLiteral("SELECT \"NAME\" FROM MTBUT WHERE SCREEN = ?"), {pageName});
    ASSERT_EQ(made.size(), 1);
    const QString full = pageName + made[0];
    // Makes sure the case is really reached: with 20 characters or fewer nothing would be cut and
    // the comparison below would pass without proving anything.
    ASSERT_GT(full.size(), 20);
    EXPECT_EQ(column(QStringLiteral("SELECT DISTINCT \"NAME\" FROM MTACT WHERE BUTTON = ?"), {made[0]}), QStringList{full.left(20)});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTACT WHERE BUTTON = ?"), {made[0]}), 4);
    // The rows alone do not tell the whole story. A value too long for its column could also
    // surface as a message to the user or a line in the log, and neither may appear.
    EXPECT_TRUE(prompts->shown.isEmpty()) << prompts->shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(log.errorLines.isEmpty()) << log.errorLines.join(QLatin1Char('|')).toStdString();
}

TEST_F(Designer, PageCaptionAndGlyphAreSavedTheWarningDoesNotBlock)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    // The # is not among the allowed characters, so this text raises the warning. Return stores it
    // all the same: the warning informs and does not refuse.
    f->edNavText->setText(QStringLiteral("Living #1"));
    EXPECT_FALSE(f->lblNavTextWarning->isHidden());
    EXPECT_EQ(f->lblNavTextWarning->text(),
              QStringLiteral("Toegestane karakters zijn A-Z, a-z, 0-9, @, _ , -, (, ), &, . , /, :, +"));
    EXPECT_TRUE(f->rectNavText->property("invalid").toBool());
    EXPECT_FALSE(f->imgNavTextSave->isHidden());
    QTest::keyClick(f->edNavText, Qt::Key_Return);
    EXPECT_EQ(column(QStringLiteral("SELECT CAPTION FROM MTNAV WHERE \"NAME\" = 'Nav1'")), QStringList{"Living #1"});
    EXPECT_EQ(f->NavTile(QStringLiteral("Nav1"))->Label()->text(), QStringLiteral("Living #1"));
    EXPECT_TRUE(f->imgNavTextSave->isHidden());
    // The text is changed but not saved here. The stored caption is still "Living #1" until the
    // glyph is chosen below.
    f->edNavText->setText(QStringLiteral("Living"));
    EXPECT_TRUE(f->lblNavTextWarning->isHidden());
    EXPECT_FALSE(f->rectNavText->property("invalid").toBool());
    // A glyph chosen in the picker is stored at once.
    TImageSelecter *picker = TImageSelecter::Instance();
    f->btnNavImage->click();
    // The picker is one shared window, and ReturnVal points at the panel that receives the choice.
    // It must be the page's panel now and the button's panel further on.
    EXPECT_EQ(picker->ReturnVal.data(), f->gpNavImage);
    picker->edSearchName->setText(QStringLiteral("tuin"));
    picker->ShowImages(0);
    QTest::keyClick(picker->edSearchName, Qt::Key_Return);
    // Choosing a glyph stores the text standing in the caption edit along with it, which is why
    // the caption reads Living although its own save was never used.
    EXPECT_EQ(column(QStringLiteral("SELECT IMAGE || '|' || CAPTION FROM MTNAV WHERE \"NAME\" = 'Nav1'")),
              QStringList{"64|Living"});
    EXPECT_EQ(f->NavTile(QStringLiteral("Nav1"))->Glyph(), 64);
    // A page glyph that is no number is drawn as none and repaired to 1 when selected.
    EXPECT_EQ(f->NavTile(QStringLiteral("Nav2"))->Glyph(), 0);
    f->NavigationPressed(QStringLiteral("Nav2"));
    EXPECT_EQ(column(QStringLiteral("SELECT IMAGE FROM MTNAV WHERE \"NAME\" = 'Nav2'")), QStringList{"1"});
    EXPECT_EQ(f->gpNavImage->Glyph(), 1);
    // The button glyph the same way.
    f->btnButImage->click();
    EXPECT_EQ(picker->ReturnVal.data(), f->gpButImage);
    picker->edSearchName->setText(QStringLiteral("deur"));
    picker->ShowImages(0);
    QTest::keyClick(picker->edSearchName, Qt::Key_Return);
    EXPECT_EQ(column(QStringLiteral("SELECT DIM FROM MTBUT WHERE \"NAME\" = 'c0'")), QStringList{"30"});
    EXPECT_EQ(f->ButTile(QStringLiteral("c0"))->Glyph(), 30);
}

// Goes through a real mouse drag and then the wait that follows it, checked to the millisecond
// with the test's own clock.
TEST_F(Designer, DropsReorderAndTheListsWait600Ms)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    struct Case {
        int s, t;
        const char *order;
    };
    // The dragged button is taken out and put in at the target's position; the two do not change
    // places. Moving 0 onto 2 gives c1 c2 c0, where a swap would give c2 c1 c0. A drop on itself
    // changes no order but goes through the same wait.
    const Case cases[] = {{2, 0, "c2 c0 c1"}, {0, 2, "c1 c2 c0"}, {1, 1, "c0 c1 c2"}};
    for (const Case &c : cases) {
        // The digit in the name is the first position, so c2 gets INDEXER 2 again and each case
        // starts from the same order.
        SCOPED_TRACE(std::to_string(c.s) + " onto " + std::to_string(c.t));
        // The page's buttons back in their first order.
        Db().exec(QStringLiteral("UPDATE MTBUT SET INDEXER = CAST(SUBSTRING(\"NAME\" FROM 2) AS INTEGER) WHERE SCREEN = 'Nav2'"));
        // The SQL above went past the open data sets, which would still hold the order left by the
        // previous case.
        TOpenDataSets::MTButOpen();
        TOpenDataSets::MTActOpen();
        f->NavigationPressed(QStringLiteral("Nav2"));
        ASSERT_EQ(names(f->ButTiles()).join(QLatin1Char(' ')), QStringLiteral("c0 c1 c2"));
        f->imgMoveButClick();
        EXPECT_TRUE(f->cbDragDropBut->isChecked());
        EXPECT_EQ(f->lblUse->text(), QStringLiteral("Bediening uitgeschakeld. Je kan de knoppen verplaatsen"));
        EXPECT_TRUE(f->rectSwitchData->isHidden());
        for (QPushButton *b : {f->imgUseButton, f->imgNewButton, f->imgDeleteBut, f->imgEditBut})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        // A left press starts a drag: no selection.
        TMTTile *from = f->ButTiles()[c.s];
        TMTTile *onto = f->ButTiles()[c.t];
        const QString selected = f->ClickButName;
        QTest::mousePress(from, Qt::LeftButton, {}, QPoint(50, 50));
        EXPECT_EQ(f->ClickButName, selected);
        EXPECT_EQ(f->StartDragBut, QString::number(c.s));
        // The release is sent to the tile that was pressed, as Qt does while a button is held
        // down. The target's point is therefore converted to screen coordinates and back into
        // those of the source tile, where it may lie well outside its bounds.
        QTest::mouseRelease(from, Qt::LeftButton, {}, from->mapFromGlobal(onto->mapToGlobal(QPoint(50, 50))));
        EXPECT_EQ(f->StopDragBut, QString::number(c.t));
        // The new order is stored at the drop itself and does not depend on the wait, which only
        // holds the area closed.
        EXPECT_EQ(buttonsOf(QStringLiteral("Nav2")), QLatin1String(c.order));
        EXPECT_EQ(names(f->ButTiles()).join(QLatin1Char(' ')), QLatin1String(c.order));
        // The waiting panel until 600 ms have passed, the area disabled meanwhile.
        EXPECT_TRUE(f->DragDelayRunning());
        EXPECT_FALSE(f->rectWaiting->isHidden());
        EXPECT_FALSE(f->rectButtons->isEnabled());
        // 599 and then 1 pin the end of the wait down: it may come neither before nor after 600
        // ms.
        Advance(599);
        EXPECT_FALSE(f->rectWaiting->isHidden());
        Advance(1);
        EXPECT_FALSE(f->DragDelayRunning());
        EXPECT_TRUE(f->rectWaiting->isHidden());
        EXPECT_TRUE(f->rectButtons->isEnabled());
        EXPECT_FALSE(f->cbDragDropBut->isChecked());
        EXPECT_FALSE(f->cbDragDropNav->isChecked());
        // The tiles shown after the wait no longer start a drag, so a press selects again.
        EXPECT_FALSE(f->ButTiles()[0]->DragAuto);
        EXPECT_EQ(names(f->ButTiles()).join(QLatin1Char(' ')), QLatin1String(c.order));
    }
}

// The page column follows the same drag and wait as the buttons. What is new here is what happens
// to events that arrive while the wait is running.
TEST_F(Designer, PagesMoveTooAndAnExportChangedMeanwhileLosesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    f->imgMoveNavClick();
    EXPECT_TRUE(f->cbDragDropNav->isChecked());
    EXPECT_EQ(f->lblMoveNav->text(), QStringLiteral("Verplaatsen!"));
    EXPECT_TRUE(f->rectNavEdit->isHidden());
    for (QPushButton *b : {f->imgNewNav, f->imgEditNav, f->imgDeleteNav})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    TMTTile *from = f->NavTile(QStringLiteral("Nav3"));
    TMTTile *onto = f->NavTile(QStringLiteral("Nav1"));
    QTest::mousePress(from, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseRelease(from, Qt::LeftButton, {}, from->mapFromGlobal(onto->mapToGlobal(QPoint(20, 20))));
    EXPECT_EQ(column(QStringLiteral("SELECT \"NAME\" FROM MTNAV WHERE MTEXPORTID = 10 ORDER BY INDEXER")),
              (QStringList{"Nav3", "Nav1", "Nav2"}));
    EXPECT_FALSE(f->rectNavigation->isEnabled());
    EXPECT_EQ(f->ClickNavName, QStringLiteral("Nav1")) << "a drag selects nothing";
    // A second drop while the first is shown is not taken.
    f->btnNavButtonDragDrop(0, 2);
    EXPECT_EQ(column(QStringLiteral("SELECT \"NAME\" FROM MTNAV WHERE MTEXPORTID = 10 ORDER BY INDEXER")),
              (QStringList{"Nav3", "Nav1", "Nav2"}));
    // Another export chosen during the wait: it is what the end shows.
    ChooseExport(QStringLiteral("Ander"));
    Advance(600);
    EXPECT_TRUE(f->rectNavigation->isEnabled());
    EXPECT_FALSE(f->cbDragDropNav->isChecked());
    EXPECT_EQ(names(f->NavTiles()), QStringList{"Q1"});
    EXPECT_EQ(names(f->ButTiles()), (QStringList{"d1", "d2"}));
    ChooseExport(QStringLiteral("Basis"));
    EXPECT_EQ(names(f->NavTiles()), (QStringList{"Nav3", "Nav1", "Nav2"}));
    // Ten buttons on Nav1 and three on Nav2: the order changed, but no row was lost through the
    // drop or the change of export.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTBUT WHERE MTEXPORTID = 10")), 13);
}

// The search leaves its result in frameSearchReturn and the designer picks it up when opened. The
// cases run in order and each starts from the selection left by the one before.
TEST_F(Designer, ASearchResultSelectsItsExportPageAndButton)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    struct Case {
        const char *exportId, *screen, *button;
        int exportNr;
        const char *page, *selected;
    };
    // The third case begins with c1 selected, so c0 shows a real fallback to the first button. The
    // fourth names an unknown export and expects the page and button of the third case unchanged.
    const Case cases[] = {{"11", "Q1", "d2", 11, "Q1", "d2"},
                          {"10", "Nav2", "c1", 10, "Nav2", "c1"},
                          {"10", "Nav2", "weg", 10, "Nav2", "c0"}, // a button that is gone: the page's first
                          {"99", "Nav1", "b1", 10, "Nav2", "c0"}}; // no such export: nothing changes
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        frameSearchReturn.RFSearch = true;
        frameSearchReturn.RFMTExport = QLatin1String(c.exportId);
        frameSearchReturn.RFMTScreen = QLatin1String(c.screen);
        frameSearchReturn.RFMTButton = QLatin1String(c.button);
        Open(QStringLiteral("MTButtons"));
        // The result is used once. If the flag stayed set, a later plain opening of the designer
        // would jump to the old result again.
        EXPECT_FALSE(frameSearchReturn.RFSearch);
        EXPECT_EQ(m->ExportNr, c.exportNr);
        EXPECT_EQ(f->ClickNavName, QLatin1String(c.page));
        EXPECT_EQ(f->ClickButName, QLatin1String(c.selected));
        EXPECT_EQ(f->ButTile(QLatin1String(c.selected))->Fill(), accent());
    }
    EXPECT_EQ(m->cbeExportNr->currentText(), QStringLiteral("Basis"));
}

// Damages the rows in ways that the designer's own buttons are not used for, and checks that
// drawing stops or falls back without losing the tiles that are still good.
TEST_F(Designer, RowsThatMustBeRepairedAndAPageDeletedUnderTheSelection)
{
    // A repeated button name: the tiles before it stay, the warning shows.
    Db().exec(QStringLiteral("UPDATE MTBUT SET \"NAME\" = 'b1' WHERE \"NAME\" = 'b6'"));
    ASSERT_NO_FATAL_FAILURE(Enter());
    EXPECT_FALSE(f->lblBadButton->isHidden());
    EXPECT_EQ(f->lblBadButton->text(), QStringLiteral("Een of meer knoppen in deze navigatie moet hersteld worden!!"));
    EXPECT_EQ(names(f->ButTiles()).join(QLatin1Char(' ')), QStringLiteral("b0 b1 b2 b3 b4 b5"));
    // The other pages draw as ever.
    f->NavigationPressed(QStringLiteral("Nav2"));
    EXPECT_TRUE(f->lblBadButton->isHidden());
    EXPECT_EQ(f->ButTiles().size(), 3);

    // An empty page name stops the page column at that page.
    Db().exec(QStringLiteral("UPDATE MTNAV SET \"NAME\" = '' WHERE \"NAME\" = 'Nav3'"));
    // The row was changed outside the designer, so the data set is read again first and
    // SetNavigation then redraws from it.
    TOpenDataSets::MTNavOpen();
    f->SetNavigation();
    EXPECT_FALSE(f->lblBadButton->isHidden());
    EXPECT_EQ(names(f->NavTiles()), (QStringList{"Nav1", "Nav2"}));

    // The selected page deleted elsewhere: the first page is selected.
    Db().exec(QStringLiteral("UPDATE MTNAV SET \"NAME\" = 'Nav3' WHERE \"NAME\" = ''"));
    // Nav2 is the selected page at this point, so its name is still remembered while its row is
    // gone. The redraw must notice this and choose a page that exists.
    Db().exec(QStringLiteral("DELETE FROM MTNAV WHERE \"NAME\" = 'Nav2'"));
    TOpenDataSets::MTNavOpen();
    f->SetNavigation();
    EXPECT_EQ(names(f->NavTiles()), (QStringList{"Nav1", "Nav3"}));
    EXPECT_EQ(f->ClickNavName, QStringLiteral("Nav1"));
    EXPECT_EQ(f->NavTile(QStringLiteral("Nav1"))->Fill(), accent());
}

TEST_F(Designer, TheViewChooserNeedsAProjectFolder)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    // The locations are shared by the whole program. The folder is kept so that it can be put back
    // at the end; left empty, it would affect whatever runs next.
    const QString folder = ZavTheLocations::instance().ProjDir;
    ASSERT_FALSE(folder.isEmpty());
    f->imgViewPhone->click();
    EXPECT_FALSE(f->rectViews->isHidden());
    f->btnViewTC->click();
    EXPECT_TRUE(f->rectViews->isHidden());
    EXPECT_EQ(f->View, QStringLiteral("TC"));
    // Choosing a view also changes the kind of tile, as the monitor draws its buttons differently
    // from the grid views.
    EXPECT_EQ(f->ButTiles()[0]->Kind(), TMTTile::TKind::MonitorButton);
    f->imgViewPhone->click();
    // Closing the panel without a choice keeps the view that was chosen before.
    f->imgCloseViews->click();
    EXPECT_TRUE(f->rectViews->isHidden());
    EXPECT_EQ(f->View, QStringLiteral("TC"));
    ZavTheLocations::instance().ProjDir.clear();
    f->imgViewPhone->click();
    EXPECT_TRUE(f->rectViews->isHidden());
    ZavTheLocations::instance().ProjDir = folder;
}

// Pictures of the designer in the window on a 1024 x 768 screen, for a
// person to look at: the phone view with the page editor and the button
// details, and the monitor view (run by hand under Xvfb with
// TRAMVELO_SCREENSHOTS naming a folder).
TEST_F(Designer, DISABLED_SavePictures)
{
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    ASSERT_NO_FATAL_FAILURE(Enter());
    // A window cannot be made narrower than its contents allow, so the message gives the minimum
    // width that would explain a failure.
    EXPECT_EQ(main->width(), 1024) << "window hint " << main->minimumSizeHint().width();
    f->ButtonPressed(QStringLiteral("b1"));
    f->ButtonReleased();
    SaveScreenshot(main.get(), dir, "buttons-phone");
    f->mFunctieAanpassen->setChecked(true);
    f->Actions->ShowFunctions(1);
    SaveScreenshot(main.get(), dir, "buttons-function-list");
    // Each panel is closed before the next one opens, so that a picture shows one panel at a time.
    f->Actions->imgCloseFunctions->click();
    f->Actions->ShowFlanks(1);
    SaveScreenshot(main.get(), dir, "buttons-flank-panel");
    f->Actions->imgCloseFlank->click();
    f->imgViewPhone->click();
    SaveScreenshot(main.get(), dir, "buttons-view-chooser");
    f->btnViewTC->click();
    SaveScreenshot(main.get(), dir, "buttons-monitor");
    f->ChooseView(QStringLiteral("TabletH"));
    SaveScreenshot(main.get(), dir, "buttons-tablet-horizontal");
    f->ChooseView(QStringLiteral("Phone"));
    f->imgMoveButClick();
    // The drop starts the wait, and the picture is taken before the clock moves, while the waiting
    // panel is still there.
    f->btnButButtonDragDrop(2, 0);
    SaveScreenshot(main.get(), dir, "buttons-waiting");
    Advance(600);
    TImageSelecter *picker = TImageSelecter::Instance();
    f->btnButImage->click();
    picker->edSearchName->setText(QStringLiteral("sfeer"));
    picker->ShowImages(0);
    SaveScreenshot(picker, dir, "buttons-glyph-picker");
    picker->close();
}

// The selected action line is drawn larger and wraps: in each view, with the
// function button shown too (a narrower text), the line is as high as its
// lines of text.
TEST_F(Designer, TheSelectedActionLineShowsAllItsTextInEachView)
{
    ASSERT_NO_FATAL_FAILURE(Enter());
    f->ButtonPressed(QStringLiteral("b1"));
    f->ButtonReleased();
    // The steps add up: the function button shown in the second stays on for the tablet and
    // monitor views, so these are tested with the narrower text as well.
    const std::vector<std::pair<const char *, std::function<void()>>> steps{
        {"phone", [] {}},
        {"function button shown", [&] { f->mFunctieAanpassen->setChecked(true); }},
        {"tablet", [&] { f->ChooseView(QStringLiteral("TabletH")); }},
        {"monitor", [&] { f->ChooseView(QStringLiteral("TC")); }},
    };
    for (const auto &[name, step] : steps) {
        step();
        // Lets the layout handle the change first. Heights measured before that would be those of
        // the previous step.
        QApplication::processEvents();
        ASSERT_FALSE(f->Actions->lblAction[0]->text().isEmpty()) << name;
        const QStringList cut = CutTexts(f->Actions);
        EXPECT_TRUE(cut.isEmpty()) << name << ": " << cut.join(QLatin1Char('\n')).toStdString();
    }
}
