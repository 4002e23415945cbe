// The export's speed and communication buttons in the running program: their
// tiles, automatic names and address buttons, new and deleted buttons, the
// drop and its wait, the picker's hand-over and the live test of an address
// button.
#include "app/MTSideButtons.h"
#include "app/buttons/DesignerFixture.h"
#include "app/frMTCommButtons.h"
#include "app/uImageSelecter.h"
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "shell/MainNavigation.h"
#include "support/PickerDriver.h"
#include "support/Screenshots.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>

using namespace trv::test;

namespace {

// Export 10 "Basis" has, besides its pages, three speed buttons and three
// communication buttons:
//   s0 switches M1, s1 has a caption of its own, s2 no target (glyph 0);
//   k0 switches M2, k1 no target, k2 an address button (caption "Site",
//   its automatic name "vast" kept) with a line on M1.
// Export 11 "Ander" has none.
class SideButtons : public Designer {
protected:
    QStringList MoreSql() const override
    {
        // The base designer's statements come first and the UPDATE on k2 last, because it needs
        // the row that buttonIn has inserted by then.
        QStringList s = Designer::MoreSql();
        const QString sb = QStringLiteral("MTSPEEDBUT"), sa = QStringLiteral("MTSPEEDACT");
        const QString cb = QStringLiteral("MTCOMMBUT"), ca = QStringLiteral("MTCOMMACT");
        s << buttonIn(sb, sa, 10, {}, "s0", 0, {}, "M1", 3) << buttonIn(sb, sa, 10, {}, "s1", 1, "Eigen", "M2", 4)
          << buttonIn(sb, sa, 10, {}, "s2", 2, {}, {}, 0);
        s << buttonIn(cb, ca, 10, {}, "k0", 0, {}, "M2") << buttonIn(cb, ca, 10, {}, "k1", 1)
          << buttonIn(cb, ca, 10, {}, "k2", 2, "Site", "M1");
        // This turns k2 from an ordinary button into an address button: ACTIONID 'NOID' marks it
        // and STARTIT holds the address to open. Its line on M1 stays, so a press has both
        // something to send and something to open.
        s << "UPDATE MTCOMMBUT SET ACTIONID = 'NOID', BTNNAME = 'vast', STARTIT = 'http://www.example.com' WHERE \"NAME\" = 'k2'";
        return s;
    }
    void TearDown() override
    {
        // The opener is static and one test sets it to a lambda that refers to its local vector.
        // Left in place it would outlive that vector and reach into the next test.
        TMTActionPanel::StartItOpener = nullptr;
        Designer::TearDown();
    }
    // The designer entered, then the speed or the communication buttons.
    template <class T>
    T *EnterSide(const char *key, const char *cls)
    {
        Enter();
        // A fatal assertion inside Enter() ends that function but not this one, so the failure is
        // looked up here. The null that comes back is caught by the ASSERT_NE in the tests.
        if (HasFatalFailure())
            return nullptr;
        m->ShowDesignerPage(QLatin1String(key));
        // The page may not be there as soon as it is asked for, so its editor is waited for. If
        // the wait runs out, the lookup below gives null instead of a stale editor.
        waitFor([&] { return Editor<T>(QLatin1String(cls)) != nullptr; }, 2000);
        return Editor<T>(QLatin1String(cls));
    }
    TframeMTSpeedButtons *Speed() { return EnterSide<TframeMTSpeedButtons>("MTSpeedBut", "TframeMTSpeedButtons"); }
    TframeMTCommButtons *Comm() { return EnterSide<TframeMTCommButtons>("MTCommButtons", "TframeMTCommButtons"); }
    QString order(const QString &table)
    {
        // The order is read from the database and not from the tiles, so it shows what was really
        // stored. It is limited to export 10 and gives, for example, "k2 k0 k1".
        return column(QStringLiteral("SELECT \"NAME\" FROM %1 WHERE MTEXPORTID = 10 ORDER BY INDEXER").arg(table)).join(QLatin1Char(' '));
    }
    QString row(const QString &table, const QString &columns, const QString &where, const QVariantList &v = {})
    {
        // Each row found gives one value, and the rows are joined with '|'. To compare several
        // fields the caller puts them into one SQL expression with ':' between them; a field that
        // can be NULL needs COALESCE there, since one NULL makes the whole concatenation NULL.
        return column(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(columns, table, where), v).join(QLatin1Char('|'));
    }
};

} // namespace

TEST_F(SideButtons, TilesStackOrStandSideBySideWithTheirNames)
{
    struct Case {
        const char *key, *cls, *table;
        TMTTile::TKind kind;
        QStringList captions;
        QString hint;
    };
    // A caption is the button's own if it has one ("Eigen", "Site"), else the name of the target
    // on its line: M1 is "Relais keuken" and M2 "Relais living". With neither it is "NO DATA".
    const Case cases[] = {
        {"MTSpeedBut", "TframeMTSpeedButtons", "MTSPEEDBUT", TMTTile::TKind::SpeedButton,
         {"Relais keuken", "Eigen", "NO DATA"}, "Maak een nieuwe sneltoets aan met de 'Plus'-knop"},
        {"MTCommButtons", "TframeMTCommButtons", "MTCOMMBUT", TMTTile::TKind::CommButton,
         {"Relais living", "NO DATA", "Site"}, "Maak een nieuwe communicatietoets aan met de 'Plus'-knop"},
    };
    ASSERT_NO_FATAL_FAILURE(Enter());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        m->ShowDesignerPage(QLatin1String(c.key));
        // Both editors are handled through their common base class, so one loop checks what they
        // share and the kind decides about the rest.
        waitFor([&] { return Editor<TframeMTSideButtons>(QLatin1String(c.cls)) != nullptr; }, 2000);
        auto *e = Editor<TframeMTSideButtons>(QLatin1String(c.cls));
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(e->isVisible());
        const QList<TMTTile *> tiles = e->ButTiles();
        ASSERT_EQ(tiles.size(), 3);
        QStringList captions;
        for (int i = 0; i < 3; ++i) {
            captions << tiles[i]->Label()->text();
            EXPECT_EQ(tiles[i]->Kind(), c.kind);
            // The tag is the tile's position from 0, the same number the drop works with.
            EXPECT_EQ(tiles[i]->Tag(), i);
            if (i == 0)
                continue;
            const QRect prev = tiles[i - 1]->geometry(), r = tiles[i]->geometry();
            if (c.kind == TMTTile::TKind::SpeedButton) {
                // 90 high, one below the other, in the strip on the right.
                EXPECT_EQ(r.height(), 90);
                EXPECT_EQ(r.x(), prev.x());
                EXPECT_GE(r.y(), prev.bottom());
            } else {
                // 160 wide, side by side, in the strip at the bottom.
                EXPECT_EQ(r.width(), 160);
                EXPECT_EQ(r.y(), prev.y());
                EXPECT_GE(r.x(), prev.right());
            }
        }
        EXPECT_EQ(captions, c.captions);
        if (c.kind == TMTTile::TKind::SpeedButton) {
            EXPECT_EQ(tiles[0]->Glyph(), 3);
            EXPECT_EQ(e->rectButtons->width(), 260);
            EXPECT_GT(e->rectButtons->x(), e->rectSwitchData->x()) << "the strip lies on the right";
        } else {
            EXPECT_EQ(e->rectButtons->height(), 100);
            EXPECT_GT(e->rectButtons->y(), e->rectSwitchData->y()) << "the strip lies at the bottom";
        }
        // The automatic names are posted; an address button keeps its own.
        const QString t = QLatin1String(c.table);
        // The fixture gave s0 and k0 no name of their own. Drawing the list derives the target's
        // name and id, and both must have reached the table without any further action here.
        EXPECT_EQ(row(t, "BTNNAME || ':' || ACTIONID", "\"NAME\" IN ('s0', 'k0')"),
                  c.kind == TMTTile::TKind::SpeedButton ? QStringLiteral("Relais keuken:M1") : QStringLiteral("Relais living:M2"));
        if (c.kind == TMTTile::TKind::CommButton) {
            EXPECT_EQ(row(t, "BTNNAME || ':' || ACTIONID", "\"NAME\" = 'k2'"), QStringLiteral("vast:NOID"));
        }
        // The first button is the selected one, its lines in the details.
        EXPECT_EQ(e->ClickButName, tiles[0]->objectName());
        EXPECT_EQ(tiles[0]->Fill(), accent());
        EXPECT_FALSE(e->rectSwitchData->isHidden());
        EXPECT_FALSE(e->Actions->lblAction[0]->text().isEmpty());
        EXPECT_EQ(DataModuleKVS->RetForm, QLatin1String(c.key));
        EXPECT_TRUE(e->Actions->imgFunction[0]->isHidden()) << "no function icons here";

        // An export without such buttons: the start hint, no details.
        ChooseExport(QStringLiteral("Ander"));
        EXPECT_TRUE(e->ButTiles().isEmpty());
        EXPECT_FALSE(e->lblButStart->isHidden());
        EXPECT_EQ(e->lblButStart->text(), c.hint);
        EXPECT_TRUE(e->rectSwitchData->isHidden());
        // Going back must bring the tiles again and hide the hint. It also leaves "Basis" chosen
        // for the next kind of button, whose checks start from three tiles.
        ChooseExport(QStringLiteral("Basis"));
        EXPECT_EQ(e->ButTiles().size(), 3);
        EXPECT_TRUE(e->lblButStart->isHidden());
    }
}

TEST_F(SideButtons, NewAndDeletedButtonsAndTheGlyph)
{
    // Speed() enters the designer itself, so no separate Enter() is needed here.
    auto *e = Speed();
    ASSERT_NE(e, nullptr);
    PickerDriver pick;
    // Glyph 0 shown: the new button gets glyph 1.
    e->ButtonPressed(QStringLiteral("s2"));
    e->ButtonReleased();
    // The new button's glyph depends on the glyph shown at that moment, so the starting point is
    // pinned down first. s2 is the fixture's button with glyph 0.
    ASSERT_EQ(e->gpButImage->Glyph(), 0);
    e->imgNewButtonClick();
    // The name is generated, so it is taken from the selection; the test relies on its beginning
    // alone and uses the rest as found.
    const QString made = e->ClickButName;
    ASSERT_TRUE(made.startsWith(QStringLiteral("bt_4"))) << made.toStdString();
    // The new button is placed after the existing ones in INDEXER order.
    EXPECT_EQ(order(QStringLiteral("MTSPEEDBUT")), QStringLiteral("s0 s1 s2 ") + made);
    EXPECT_EQ(row(QStringLiteral("MTSPEEDBUT"), "DIM || ':' || COALESCE(SCREEN, '')", "\"NAME\" = ?", {made}), QStringLiteral("1:"));
    // Four lines on no page, named after the button; the picker opens on the first.
    EXPECT_EQ(row(QStringLiteral("MTSPEEDACT"), "REGISTER || ':' || COALESCE(SCREEN, '') || ':' || \"NAME\"", "BUTTON = ? ORDER BY REGISTER",
                  {made}),
              QStringLiteral("1::%1|2::%1|3::%1|4::%1").arg(made));
    ASSERT_TRUE(pick.IsOpen());
    // RetLine is the line the pick will be written to. It has to be 1 here, or the target would
    // end up on another line of the new button.
    EXPECT_EQ(e->Actions->RetLine, 1);
    ASSERT_TRUE(pick.Choose(QStringLiteral("M2")));
    // The choice has to be completed with the toggle button. A picker closed without a choice
    // would take the new button away again, and the glyph and delete steps below would have
    // nothing to work on.
    ASSERT_TRUE(pick.Press(QStringLiteral("btnToggle")));
    ASSERT_EQ(e->ButTiles().size(), 4);

    // A glyph chosen later is stored.
    e->gpButImage->SetGlyphOrNone(5);
    // Setting the glyph is enough: it goes to the table without a separate save, and the tile
    // shows it without the list being opened again.
    EXPECT_EQ(row(QStringLiteral("MTSPEEDBUT"), "DIM", "\"NAME\" = ?", {made}), QStringLiteral("5"));
    EXPECT_EQ(e->ButTile(made)->Glyph(), 5);

    // Delete: No keeps it, Yes removes it with its lines.
    prompts->buttonAnswers.push_back(trv::PromptButton::No);
    // The question is answered within this click, so the answer must already stand in the queue.
    e->imgDeleteButClick();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTSPEEDBUT WHERE \"NAME\" = ?"), {made}), 1);
    prompts->buttonAnswers.push_back(trv::PromptButton::Yes);
    e->imgDeleteButClick();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTSPEEDBUT WHERE \"NAME\" = ?"), {made}), 0);
    // The lines are in a table of their own and refer to the button by name, so they are counted
    // separately. Lines left behind would belong to no button.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTSPEEDACT WHERE BUTTON = ?"), {made}), 0);
    EXPECT_EQ(names(e->ButTiles()), (QStringList{"s0", "s1", "s2"}));
    EXPECT_EQ(e->ClickButName, QStringLiteral("s0")) << "the first button is selected again";
}

TEST_F(SideButtons, ADropReordersAndTheListWaits600Ms)
{
    auto *e = Comm();
    ASSERT_NE(e, nullptr);
    struct Case {
        int s, t;
        const char *order;
    };
    // Position 2 onto 0 puts k2 in front, and 0 onto 2 puts k0 at the end. A drop onto the same
    // tile changes no order, yet runs through the same wait.
    const Case cases[] = {{2, 0, "k2 k0 k1"}, {0, 2, "k1 k2 k0"}, {1, 1, "k0 k1 k2"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.s) + " onto " + std::to_string(c.t));
        // The case before has renumbered the rows. The digit in the name restores the start: 'k2'
        // from its second character is '2', so INDEXER becomes 2.
        Db().exec(QStringLiteral("UPDATE MTCOMMBUT SET INDEXER = CAST(SUBSTRING(\"NAME\" FROM 2) AS INTEGER)"));
        // The UPDATE went straight to the database, past the open data sets. They are opened again
        // before the tiles are built, or the editor would go on with the old order.
        TOpenDataSets::MTCommButOpen();
        TOpenDataSets::MTCommActOpen();
        e->SetButtons();
        ASSERT_EQ(names(e->ButTiles()).join(QLatin1Char(' ')), QStringLiteral("k0 k1 k2"));
        e->imgMoveButClick();
        EXPECT_TRUE(e->cbDragDropBut->isChecked());
        EXPECT_EQ(e->lblUse->text(), QStringLiteral("Bediening uitgeschakeld. Je kan de knoppen verplaatsen"));
        EXPECT_TRUE(e->rectSwitchData->isHidden());
        TMTTile *from = e->ButTiles()[c.s];
        TMTTile *onto = e->ButTiles()[c.t];
        // The selection is kept from before the press, because outside the move mode pressing a
        // tile would select it.
        const QString selected = e->ClickButName;
        QTest::mousePress(from, Qt::LeftButton, {}, QPoint(40, 40));
        EXPECT_EQ(e->ClickButName, selected) << "a drag selects nothing";
        // The release goes to the tile that was pressed, as with a real drag, where that tile
        // keeps the mouse. The place on the other tile is therefore converted through global
        // coordinates into those of the dragged one.
        QTest::mouseRelease(from, Qt::LeftButton, {}, from->mapFromGlobal(onto->mapToGlobal(QPoint(40, 40))));
        EXPECT_EQ(e->StartDragBut, QString::number(c.s));
        EXPECT_EQ(e->StopDragBut, QString::number(c.t));
        // The new order is stored at the drop itself. What waits is the redrawing of the tiles.
        EXPECT_EQ(order(QStringLiteral("MTCOMMBUT")), QLatin1String(c.order));
        // Waiting: the list is drawn again only after 600 ms; a drop meanwhile is not taken.
        EXPECT_TRUE(e->DragDelayRunning());
        EXPECT_FALSE(e->rectWaiting->isHidden());
        // This drop would swap the first two buttons if it were taken, so the unchanged order
        // shows that it was ignored during the wait.
        e->btnButButtonDragDrop(0, 1);
        EXPECT_EQ(order(QStringLiteral("MTCOMMBUT")), QLatin1String(c.order));
        // The two steps test the limit exactly: at 599 ms the waiting panel is still there, and
        // one more ends it.
        Advance(599);
        EXPECT_FALSE(e->rectWaiting->isHidden());
        Advance(1);
        EXPECT_FALSE(e->DragDelayRunning());
        EXPECT_TRUE(e->rectWaiting->isHidden());
        EXPECT_FALSE(e->cbDragDropBut->isChecked());
        // The end of the wait also leaves the move mode, so a second move needs another click on
        // the move button.
        EXPECT_FALSE(e->MoveMode());
        EXPECT_EQ(names(e->ButTiles()).join(QLatin1Char(' ')), QLatin1String(c.order));
        EXPECT_FALSE(e->ButTiles()[0]->DragAuto);
        // The address button keeps its name through the renumbering.
        EXPECT_EQ(row(QStringLiteral("MTCOMMBUT"), "BTNNAME || ':' || ACTIONID", "\"NAME\" = 'k2'"), QStringLiteral("vast:NOID"));
    }
}

TEST_F(SideButtons, ChoosingLineTwoEmptiesTheLaterLines)
{
    struct Case {
        const char *key, *cls, *table;
        QString button;
    };
    const Case cases[] = {{"MTSpeedBut", "TframeMTSpeedButtons", "MTSPEEDACT", "s0"},
                          {"MTCommButtons", "TframeMTCommButtons", "MTCOMMACT", "k0"}};
    ASSERT_NO_FATAL_FAILURE(Enter());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const QString t = QLatin1String(c.table);
        // No REGISTER is named, so all four lines get the same target and flank 2. A line that is
        // emptied or changed later then stands out from the others.
        Db().exec(QStringLiteral("UPDATE %1 SET ACTIONID = 'M2', \"FUNCTION\" = 32, FLANK = 2, ON_OFF = -1 WHERE BUTTON = ?").arg(t), {c.button});
        m->ShowDesignerPage(QLatin1String(c.key));
        waitFor([&] { return Editor<TframeMTSideButtons>(QLatin1String(c.cls)) != nullptr; }, 2000);
        auto *e = Editor<TframeMTSideButtons>(QLatin1String(c.cls));
        ASSERT_NE(e, nullptr);
        // The lines were changed directly in the database, so the set belonging to this table is
        // opened again before the button is selected.
        TOpenDataSets::Open(t.startsWith(QLatin1String("MTSPEED")) ? QStringLiteral("MTSpeedAct") : QStringLiteral("MTCommAct"));
        e->ButtonPressed(c.button);
        e->ButtonReleased();
        PickerDriver pick;
        const QString lines = QStringLiteral("REGISTER || ':' || COALESCE(ACTIONID, '') || ':' || COALESCE(FLANK, 0)");
        // Closed without a choice: every line as it was, the later ones too.
        e->Actions->ChooseTarget(2);
        ASSERT_TRUE(pick.IsOpen());
        pick.Close();
        EXPECT_EQ(row(t, lines, "BUTTON = ? ORDER BY REGISTER", {c.button}), QStringLiteral("1:M2:2|2:M2:2|3:M2:2|4:M2:2"));

        // The later lines are emptied in one commit: refused, both stay
        // and it is logged (the chosen line's own write goes through).
        NoteWrites(t);
        {
            // The capture has to exist before the refused write, as the log is part of what is
            // checked.
            LogCapture log;
            Storing(true, [&] { e->Actions->ChooseTarget(2); }, 2);
            ASSERT_TRUE(pick.IsOpen());
            EXPECT_EQ(row(t, lines, "BUTTON = ? AND REGISTER > 2 ORDER BY REGISTER", {c.button}), QStringLiteral("3:M2:2|4:M2:2"));
            EXPECT_TRUE(LogsRefusedCommit(log, QLatin1String(c.cls) + QStringLiteral(".ChooseTarget/Later")));
            pick.Close();
        }

        e->Actions->ChooseTarget(2);
        ASSERT_TRUE(pick.IsOpen());
        EXPECT_FALSE(pick->SelectOneLine);
        EXPECT_EQ(DataModuleKVS->RetForm, QLatin1String(c.key));
        // Lines 3 and 4 are emptied, nothing sent.
        EXPECT_TRUE(Written().empty());
        EXPECT_EQ(row(t, lines, "BUTTON = ? ORDER BY REGISTER", {c.button}), QStringLiteral("1:M2:2|2:M2:1|3::0|4::0"));
        ASSERT_TRUE(pick.Choose(QStringLiteral("M1")));
        ASSERT_TRUE(pick.Press(QStringLiteral("btnToggle")));
        EXPECT_FALSE(pick.IsOpen());
        EXPECT_EQ(row(t, "COALESCE(ACTIONID, '')", "BUTTON = ? ORDER BY REGISTER", {c.button}), QStringLiteral("M2|M1||"));
        EXPECT_EQ(e->Actions->RetLine, 2) << "the line chosen stays selected";
        EXPECT_TRUE(e->isVisible()) << "the picker returns to the editor";
        EXPECT_TRUE(e->Actions->rectLine[2]->isHidden());

        // Line 4 alone; closed without a choice it is put back.
        e->Actions->ChooseTarget(4);
        ASSERT_TRUE(pick.IsOpen());
        EXPECT_TRUE(pick->SelectOneLine);
        pick.Close();
        EXPECT_EQ(row(t, "COALESCE(ACTIONID, '')", "BUTTON = ? ORDER BY REGISTER", {c.button}), QStringLiteral("M2|M1||"));
    }
}

TEST_F(SideButtons, TheListSurvivesBadRowsAndATargetDeletedFromTheProject)
{
    auto *e = Speed();
    ASSERT_NE(e, nullptr);
    // A target removed from the project: the button says so, its line stays.
    trv::DataSet *members = DataModuleKVS->cdsMembers;
    // M1 must be the current row before remove(), which works on the row the set stands on. Were
    // it not found, another target would be deleted.
    ASSERT_TRUE(members->locate(QStringLiteral("MEMBERID"), {QStringLiteral("M1")}));
    members->remove();
    e->SetButtons();
    ASSERT_EQ(e->ButTiles().size(), 3);
    EXPECT_EQ(e->ButTile(QStringLiteral("s0"))->Label()->text(), QStringLiteral("Undefined Member"));
    // The line keeps its reference to M1 even though the project no longer has that target:
    // drawing the tiles does not clean up the table.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTSPEEDACT WHERE BUTTON = 's0' AND ACTIONID = 'M1'")), 1);
    // With the use switched on, pressing s0 goes the way of a live button although its target is
    // gone. That may not bring up a message.
    e->cbUse->setChecked(true);
    Quiet();
    e->ButtonPressed(QStringLiteral("s0"));
    e->ButtonReleased();
    EXPECT_TRUE(prompts->shown.isEmpty());

    // A button whose lines are missing: the message, no picker.
    Db().exec(QStringLiteral("DELETE FROM MTSPEEDACT WHERE BUTTON = 's1'"));
    // The open set still holds the lines of s1 until it is read again.
    TOpenDataSets::MTSpeedActOpen();
    e->ButtonPressed(QStringLiteral("s1"));
    e->ButtonReleased();
    PickerDriver pick;
    // A new action needs the button's lines to be there. s1 has none left, so the message comes
    // instead of the picker.
    e->Actions->NewAction();
    EXPECT_FALSE(pick.IsOpen());
    EXPECT_EQ(prompts->shown, QStringList{"DataSet is niet compleet. Je kan op dit moment niet invoegen."});

    // A repeated name: the tiles before it stay, the warning shows.
    Db().exec(QStringLiteral("UPDATE MTSPEEDBUT SET \"NAME\" = 's0' WHERE \"NAME\" = 's2'"));
    TOpenDataSets::MTSpeedButOpen();
    LogCapture log;
    e->SetButtons();
    // The third row now carries the name of the first. Building stops there: s0 and s1 keep their
    // tiles, and the fault is shown in the editor and logged.
    EXPECT_EQ(names(e->ButTiles()), (QStringList{"s0", "s1"}));
    EXPECT_FALSE(e->lblBadButton->isHidden());
    EXPECT_TRUE(log.contains(QStringLiteral("TframeMTSpeedButtons.SetButtons")));
}

TEST_F(SideButtons, ASearchResultSelectsItsExportAndButton)
{
    auto *e = Comm();
    ASSERT_NE(e, nullptr);
    ChooseExport(QStringLiteral("Ander"));
    // The search hands its result over in this shared record: the flag says that a result is
    // waiting, and the export and button are given as text. ActivateTheForm uses it once and
    // clears the flag, so a later activation does not jump there again.
    frameSearchReturn.RFSearch = true;
    frameSearchReturn.RFMTExport = QStringLiteral("10");
    // k1 is not the first button, so its selection cannot come from the default choice. The other
    // export was chosen beforehand for the same reason.
    frameSearchReturn.RFMTButton = QStringLiteral("k1");
    e->ActivateTheForm();
    EXPECT_FALSE(frameSearchReturn.RFSearch);
    EXPECT_EQ(m->ExportNr, 10);
    EXPECT_EQ(e->ClickButName, QStringLiteral("k1"));
    EXPECT_EQ(e->ButTile(QStringLiteral("k1"))->Fill(), accent());
}

TEST_F(SideButtons, AddressButtonsAreAddedChangedAndOpened)
{
    auto *e = Comm();
    ASSERT_NE(e, nullptr);
    // A web address typed fills the caption with the site's name; another path leaves it.
    e->imgAddURL->click();
    EXPECT_FALSE(e->rectURL->isHidden());
    EXPECT_FALSE(e->loMain->isEnabled()) << "the panel is modal";
    struct Typed {
        const char *path, *caption;
    };
    const Typed typed[] = {{"http://www.example", "example"}, {"/srv/plan.pdf", "example"}, {"https://www.x", "example"},
                           {"http://www.", ""}};
    for (const Typed &t : typed) {
        SCOPED_TRACE(t.path);
        // Typed keys are added to what the field holds, so it is emptied first. The caption
        // survives this: the second row still expects "example".
        e->edURLPath->clear();
        QTest::keyClicks(e->edURLPath, QLatin1String(t.path));
        EXPECT_EQ(e->edURLCaption->text(), QLatin1String(t.caption));
    }
    // "Annuleer" makes nothing.
    e->btnURLCancel->click();
    EXPECT_TRUE(e->rectURL->isHidden());
    EXPECT_TRUE(e->loMain->isEnabled());
    // These are the fixture's three buttons; the other export has none.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTCOMMBUT")), 3);

    // "OK": a new address button with four empty lines on no page.
    e->imgAddURL->click();
    QTest::keyClicks(e->edURLPath, QStringLiteral("http://www.example.org"));
    e->btnURLOK->click();
    EXPECT_TRUE(e->rectURL->isHidden());
    EXPECT_TRUE(e->loMain->isEnabled());
    // ChangeButton tells "OK" whether to make a button or to change the selected one. After a new
    // button it has to be off.
    EXPECT_FALSE(e->ChangeButton);
    const QString made = e->ClickButName;
    ASSERT_TRUE(made.startsWith(QStringLiteral("bt4_"))) << made.toStdString();
    // The caption is the part of the address the panel filled in, while STARTIT holds the address
    // in full.
    EXPECT_EQ(row(QStringLiteral("MTCOMMBUT"), "ACTIONID || ':' || BUTCAP || ':' || STARTIT || ':' || COALESCE(SCREEN, '') || ':' || MTEXPORTID",
                  "\"NAME\" = ?", {made}),
              QStringLiteral("NOID:example.org:http://www.example.org::10"));
    EXPECT_EQ(row(QStringLiteral("MTCOMMACT"), "REGISTER || ':' || COALESCE(SCREEN, '') || ':' || \"NAME\" || ':' || COALESCE(ACTIONID, '')",
                  "BUTTON = ? ORDER BY REGISTER", {made}),
              QStringLiteral("1::%1:|2::%1:|3::%1:|4::%1:").arg(made));
    EXPECT_EQ(names(e->ButTiles()), (QStringList{"k0", "k1", "k2", made}));
    EXPECT_EQ(e->ButTile(made)->Label()->text(), QStringLiteral("example.org"));

    // Changed: k0 becomes an address button, its lines kept.
    e->ButtonPressed(QStringLiteral("k0"));
    e->ButtonReleased();
    // The change applies to the selected button, which is why k0 was pressed first.
    e->imgChangeURL->click();
    EXPECT_TRUE(e->ChangeButton);
    // k0 has no caption of its own, so the field is empty and does not show the one typed for the
    // button before.
    EXPECT_EQ(e->edURLCaption->text(), QString());
    e->edURLCaption->setText(QStringLiteral("Plan"));
    e->edURLPath->setText(QStringLiteral("/srv/plan.pdf"));
    e->btnURLOK->click();
    EXPECT_EQ(row(QStringLiteral("MTCOMMBUT"), "ACTIONID || ':' || BUTCAP || ':' || STARTIT", "\"NAME\" = 'k0'"),
              QStringLiteral("NOID:Plan:/srv/plan.pdf"));
    // Only the button's own row changes. The first line still has M2 and the other three are as
    // empty as before.
    EXPECT_EQ(row(QStringLiteral("MTCOMMACT"), "COALESCE(ACTIONID, '')", "BUTTON = 'k0' ORDER BY REGISTER"), QStringLiteral("M2|||"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTCOMMBUT")), 4);
    EXPECT_EQ(e->ButTile(QStringLiteral("k0"))->Label()->text(), QStringLiteral("Plan"));
    // The next refresh keeps it an address button.
    e->SetButtons();
    // k0 still has a line with target M2, from which an ordinary button would get its ACTIONID
    // when the list is drawn. For an address button this must not overwrite 'NOID', or it would
    // become an ordinary button again.
    EXPECT_EQ(row(QStringLiteral("MTCOMMBUT"), "ACTIONID", "\"NAME\" = 'k0'"), QStringLiteral("NOID"));

    // Pressed with the switch on: its line is sent, its address opened.
    std::vector<QUrl> opened;
    // The replacement notes the address instead of handing it to the system, so no browser opens
    // during the test.
    TMTActionPanel::StartItOpener = [&](const QUrl &u) {
        opened.push_back(u);
        return true;
    };
    e->imgUseButtonClick();
    EXPECT_EQ(e->lblUse->text(), QStringLiteral("Bediening ingeschakeld. Knoppen sturen nu WEL informatie op de bus"));
    Quiet();
    e->ButtonPressed(QStringLiteral("k2"));
    e->ButtonReleased();
    EXPECT_EQ(Written(), (std::vector<TWord>{{17, 34}}));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("http://www.example.com")));
    // A path that is not there: logged, nothing opened, no message.
    LogCapture log;
    // Earlier messages are dropped, so that the check at the end speaks of this press alone.
    prompts->shown.clear();
    e->ButtonPressed(QStringLiteral("k0"));
    e->ButtonReleased();
    // The count is still that of k2's press before.
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(log.contains(QStringLiteral("/srv/plan.pdf")));
    EXPECT_TRUE(prompts->shown.isEmpty());
}

// An address button opens its path: without one, "OK" says so and stores
// nothing, for a new button as for a changed one; the panel stays open.
TEST_F(SideButtons, AnAddressButtonIsNotSavedWithoutAPath)
{
    auto *e = Comm();
    ASSERT_NE(e, nullptr);
    // The state of k0 is noted before the first attempt and compared after each one, for the new
    // buttons too: no attempt may write to the existing button.
    const QString k0 = row(QStringLiteral("MTCOMMBUT"), "COALESCE(ACTIONID, '') || ':' || COALESCE(STARTIT, '')", "\"NAME\" = 'k0'");
    const struct {
        const char *what;
        bool change;
        const char *path;
    } cases[] = {{"new, no path", false, ""}, {"new, blanks", false, "   "}, {"k0 changed, path removed", true, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        prompts->shown.clear();
        if (c.change) {
            e->ButtonPressed(QStringLiteral("k0"));
            e->ButtonReleased();
            e->imgChangeURL->click();
        } else {
            e->imgAddURL->click();
        }
        // The caption is filled in each time, so the missing path is the one reason left to
        // refuse.
        e->edURLCaption->setText(QStringLiteral("Plan"));
        e->edURLPath->setText(QLatin1String(c.path));
        e->btnURLOK->click();
        EXPECT_EQ(prompts->shown, QStringList{QStringLiteral("Geef het pad (een webadres of een bestand) dat de knop moet openen.")});
        EXPECT_FALSE(e->rectURL->isHidden());
        EXPECT_FALSE(e->loMain->isEnabled());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MTCOMMBUT")), 3);
        EXPECT_EQ(row(QStringLiteral("MTCOMMBUT"), "COALESCE(ACTIONID, '') || ':' || COALESCE(STARTIT, '')", "\"NAME\" = 'k0'"), k0);
        // The panel is still open and modal after the refusal. Cancelling it gives the next case
        // the main part back and a fresh start.
        e->btnURLCancel->click();
    }
}

// A new address button, its four lines and its address are stored
// together or not at all: the database refusing one line (the third row it
// writes) leaves no button, no line and no tile; with nothing refused the
// same "OK" makes it whole.
TEST_F(SideButtons, ANewAddressButtonIsStoredWithItsFourLinesOrNotAtAll)
{
    auto *e = Comm();
    ASSERT_NE(e, nullptr);
    // The save touches two tables, the button in one and its lines in the other, so writes to both
    // are followed.
    NoteWrites(QStringLiteral("MTCOMMBUT"));
    NoteWrites(QStringLiteral("MTCOMMACT"));
    // The refused attempt comes first. The second then also shows that nothing was left behind
    // that stands in the way of the same "OK".
    for (const bool refuse : {true, false}) {
        SCOPED_TRACE(refuse ? "refused" : "taken");
        const QStringList tiles = names(e->ButTiles());
        e->imgAddURL->click();
        QTest::keyClicks(e->edURLPath, QStringLiteral("http://www.example.org"));
        // Storing runs the click and returns the number of transactions that stored something,
        // expected to be 0 when the third row is refused. By then rows have already been written,
        // so they have to be undone as well.
        const int transactions = Storing(refuse, [&] { e->btnURLOK->click(); }, 3);
        const int buttons = count(QStringLiteral("SELECT COUNT(*) FROM MTCOMMBUT"));
        // STARTING WITH takes the underscore as it is, whereas LIKE would accept any character in
        // its place.
        const int lines = count(QStringLiteral("SELECT COUNT(*) FROM MTCOMMACT WHERE BUTTON STARTING WITH 'bt4_'"));
        if (refuse) {
            EXPECT_EQ(transactions, 0);
            EXPECT_EQ(buttons, 3);
            EXPECT_EQ(lines, 0);
            EXPECT_EQ(names(e->ButTiles()), tiles);
            // The editor is compared with itself opened again from the database. The second
            // function sets e anew, because the pointer from before may not be used after the
            // reopening.
            ExpectShownAsReopened([&] { return static_cast<QWidget *>(e); }, [&] { e = Comm(); });
        } else {
            EXPECT_GE(transactions, 1);
            EXPECT_EQ(buttons, 4);
            EXPECT_EQ(lines, 4);
            EXPECT_EQ(names(e->ButTiles()).size(), tiles.size() + 1);
        }
        // Neither set may hold changes that are still to be written. After a refusal such a
        // remainder could go to the database with the next save.
        EXPECT_EQ(DataModuleKVS->cdsMTCommBut->changeCount(), 0);
        EXPECT_EQ(DataModuleKVS->cdsMTCommAct->changeCount(), 0);
    }
}

TEST_F(SideButtons, DISABLED_SavePictures)
{
    // This test is disabled by its name and runs when disabled tests are asked for. It checks
    // little and serves to save pictures; without a folder it is skipped.
    const QString dir = ScreenshotFolder();
    if (dir.isEmpty())
        GTEST_SKIP() << "TRAMVELO_SCREENSHOTS names no folder";
    auto *s = Speed();
    ASSERT_NE(s, nullptr);
    // s0 gets a second line with a target, so the picture shows more than one filled line.
    Db().exec(QStringLiteral("UPDATE MTSPEEDACT SET ACTIONID = 'M2', \"FUNCTION\" = 16, FLANK = 0, ON_OFF = 0 WHERE BUTTON = 's0' AND REGISTER = 2"));
    TOpenDataSets::MTSpeedActOpen();
    s->SetButtons();
    s->imgUseButtonClick();
    SaveScreenshot(main.get(), dir, "speed-buttons");
    s->Actions->ShowFlanks(1);
    SaveScreenshot(main.get(), dir, "speed-flank-panel");
    s->Actions->imgCloseFlank->click();
    s->imgMoveButClick();
    // The drop is called directly, without mouse events. The picture after it has to be taken
    // before the clock moves on, while the waiting panel is showing.
    s->btnButButtonDragDrop(2, 0);
    SaveScreenshot(main.get(), dir, "speed-waiting");
    // The wait is run out before the page changes, so it does not reach into the following
    // pictures.
    Advance(600);
    m->ShowDesignerPage(QStringLiteral("MTCommButtons"));
    waitFor([&] { return Editor<TframeMTCommButtons>(QStringLiteral("TframeMTCommButtons")) != nullptr; }, 2000);
    auto *c = Editor<TframeMTCommButtons>(QStringLiteral("TframeMTCommButtons"));
    ASSERT_NE(c, nullptr);
    c->ButtonPressed(QStringLiteral("k2"));
    c->ButtonReleased();
    SaveScreenshot(main.get(), dir, "comm-buttons");
    c->imgChangeURL->click();
    SaveScreenshot(main.get(), dir, "comm-address-panel");
    c->btnURLCancel->click();
    m->ShowDesignerPage(QStringLiteral("MTButtons"));
    quiet();
    f->ButtonPressed(QStringLiteral("b0"));
    f->ButtonReleased();
    SaveScreenshot(main.get(), dir, "buttons-action-panel");
}

// "+" makes a button and opens the picker on its first line: a pick
// closed without a choice takes the button and its four lines away again
// (none is left captioned "NO DATA", stored and exported); a pick made
// keeps it with its target. For the page buttons, the speed buttons and
// the communication buttons alike.
TEST_F(SideButtons, ACancelledPickForANewButtonLeavesNoButton)
{
    // Within this test the name Editor means this enum and hides the fixture's Editor<T>().
    // Speed() and Comm() are members and still reach the function.
    enum Editor { PageButtons, SpeedButtons, CommButtons };
    const struct {
        const char *name;
        Editor editor;
        bool chosen; // a target chosen, else the picker closed
    } cases[] = {
        {"page button closed", PageButtons, false},   {"page button chosen", PageButtons, true},
        {"speed button closed", SpeedButtons, false}, {"speed button chosen", SpeedButtons, true},
        {"comm button closed", CommButtons, false},   {"comm button chosen", CommButtons, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The designer is entered again for each case, also for the page buttons, which have no
        // helper like Speed() or Comm() that does it.
        ASSERT_NO_FATAL_FAILURE(Enter());
        // The three editors share this base class, so the checks after the switch are the same for
        // all of them.
        TMTButtonSide *side = nullptr;
        QString butTable, actTable;
        switch (c.editor) {
        case PageButtons:
            f->NavigationPressed(QStringLiteral("Nav3"));
            side = f;
            butTable = QStringLiteral("MTBUT");
            actTable = QStringLiteral("MTACT");
            break;
        case SpeedButtons:
            side = Speed();
            butTable = QStringLiteral("MTSPEEDBUT");
            actTable = QStringLiteral("MTSPEEDACT");
            break;
        case CommButtons:
            side = Comm();
            butTable = QStringLiteral("MTCOMMBUT");
            actTable = QStringLiteral("MTCOMMACT");
            break;
        }
        ASSERT_NE(side, nullptr);
        // The counts are taken anew in each case and later compared as differences, so a button
        // kept by an earlier case does no harm.
        const int buttonsBefore = count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(butTable));
        const int linesBefore = count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(actTable));
        const int tilesBefore = int(side->ButTiles().size());
        PickerDriver pick;
        // The click on "+" is called on the editor's own class: f for the page buttons, and the
        // common class of the two side editors for the others. The cast holds because side was set
        // by Speed() or Comm() in those cases.
        if (c.editor == PageButtons)
            f->imgNewButtonClick();
        else
            static_cast<TframeMTSideButtons *>(side)->imgNewButtonClick();
        // The name is kept now, because a cancelled pick selects another button and the new name
        // could no longer be asked for.
        const QString made = side->ClickButName;
        ASSERT_TRUE(pick.IsOpen());
        // The button is already stored while the picker is open. Cancelling therefore has to
        // delete it; not saving it would not be enough.
        ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"NAME\" = ?").arg(butTable), {made}), 1);
        if (c.chosen) {
            ASSERT_TRUE(pick.Choose(QStringLiteral("M2")));
            ASSERT_TRUE(pick.Press(QStringLiteral("btnToggle")));
        } else {
            pick.Close();
        }
        ASSERT_FALSE(pick.IsOpen());
        // One number covers both outcomes: a choice adds 1 button, 4 * 1 lines and 1 tile, a
        // cancelled pick adds 0 of each.
        const int kept = c.chosen ? 1 : 0;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(butTable)), buttonsBefore + kept);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(actTable)), linesBefore + 4 * kept);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"NAME\" = ?").arg(butTable), {made}), kept);
        EXPECT_EQ(int(side->ButTiles().size()), tilesBefore + kept);
        if (c.chosen) {
            EXPECT_EQ(side->ClickButName, made);
            EXPECT_NE(side->ButTile(made)->Label()->text(), QStringLiteral("NO DATA"));
        } else {
            // The selection may not stay on a button that is gone, or the next action in the
            // details would work on a name without a row.
            EXPECT_NE(side->ClickButName, made);
            EXPECT_EQ(side->ButTile(made), nullptr);
        }
    }
}
