// The building overview and the member placement frame in the running
// program, on a real project database: the tree, the messages for missing
// names and selections, clicks by level, placement written to the member,
// and a database that refuses a delete.
#include "data/DataMod.h"
#include "platform/dataset/DataSet.h"
#include "shell/ShellEditors.h"
#include "shell/StructureData.h"
#include "shell/frBuilding.h"
#include "shell/frMainBuilding.h"
#include "support/EditorHarness.h"
#include "support/QtPrinters.h"
#include "StructureTestRows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace trv::test;
using namespace structuretest;

namespace {

// Gives its tests a database whose building tables hold seven known rows, with their keys kept in
// members, so that tree tags and selections can be compared with real ids. A test opens the
// overview with openOverview, works its widgets and then compares the tree, the frame's selection
// strings and the tables. Questions are answered through prompts during the click itself, so the
// answer has to be set before the click.
class BuildingFrames : public EditorHarness {
protected:
    void RegisterEditors() override { RegisterStructureEditors(); }

    void SetUp() override
    {
        EditorHarness::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so it is tested here
        // before the database is used.
        if (HasFatalFailure())
            return;
        // A small structure of our own instead of the new project's.
        Db().exec(QStringLiteral("DELETE FROM ROOM"));
        // Rooms go before floors and floors before buildings, so no row is left pointing at a
        // parent that is gone. FLOOR is also the name of an SQL function, hence the quotes around
        // the table and the column.
        Db().exec(QStringLiteral("DELETE FROM \"FLOOR\""));
        Db().exec(QStringLiteral("DELETE FROM BUILDING"));
        // Parents come first, because the key returned for a building or floor is a value in the
        // rows below it. Huis gets two floors with one room each and Schuur one floor without
        // rooms, which makes seven tree lines.
        huis = newRow("BUILDING", "BUILDINGID", "BUILDING", {"Huis"});
        schuur = newRow("BUILDING", "BUILDINGID", "BUILDING", {"Schuur"});
        beneden = newRow("FLOOR", "FLOORID", "BUILDINGID, \"FLOOR\"", {huis, "Beneden"});
        boven = newRow("FLOOR", "FLOORID", "BUILDINGID, \"FLOOR\"", {huis, "Boven"});
        zolder = newRow("FLOOR", "FLOORID", "BUILDINGID, \"FLOOR\"", {schuur, "Zolder"});
        keuken = newRow("ROOM", "ROOMID", "FLOORID, ROOM", {beneden, "Keuken"});
        bad = newRow("ROOM", "ROOMID", "FLOORID, ROOM", {boven, "Bad"});
    }

    // The values stand in the same order as the names in columns. The result is the key of the new
    // row, ready to be used as the parent key of another.
    int newRow(const char *table, const char *key, const char *columns, const QVariantList &values)
    {
        return NewRow(Db(), table, key, columns, values);
    }
    // Without a condition the whole table is counted. The condition is plain SQL text, so a quote
    // inside a name has to be doubled by the caller.
    int count(const QString &table, const QString &where = QString()) { return Count(Db(), table, where); }

    // Tests check the result with ASSERT_NE before they touch a widget, since going on with a null
    // frame would crash the whole run.
    TframeMainBuilding *openOverview()
    {
        Open(QStringLiteral("MainBuilding"));
        return Editor<TframeMainBuilding>(QStringLiteral("TframeMainBuilding"));
    }

    int huis = 0, schuur = 0, beneden = 0, boven = 0, zolder = 0, keuken = 0, bad = 0;
};

} // namespace

// ------------------------------------------------------------ overview

TEST_F(BuildingFrames, TheOverviewShowsTheTreeWithItsKeys)
{
    TframeMainBuilding *f = openOverview();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(main->tcMain->currentWidget()->objectName(), QStringLiteral("tiMainBuilding"));
    // Buildings come as the database reads them; floors and rooms by name.
    QStringList lines = TreeLines(f->tvBuilding);
    // Schuur's branch is two lines long. If the database returns it first, those two lines move to
    // the end, so one expected list serves both orders of the buildings.
    if (lines.value(0) == QLatin1String("Schuur"))
        lines = lines.mid(2) + lines.mid(0, 2);
    EXPECT_EQ(lines, (QStringList{"Huis", "  Beneden", "    Keuken", "  Boven", "    Bad", "Schuur", "  Zolder"}));
    // A node's text tag is the key of its own row, whatever the level. The integer tag of a room
    // holds the key of its building instead, so Bad carries both bad and huis.
    EXPECT_EQ(structure::TagText(ItemAt(f->tvBuilding, "Huis")), QString::number(huis));
    EXPECT_EQ(structure::TagText(ItemAt(f->tvBuilding, "Huis|Boven")), QString::number(boven));
    EXPECT_EQ(structure::TagText(ItemAt(f->tvBuilding, "Huis|Boven|Bad")), QString::number(bad));
    EXPECT_EQ(structure::IntTag(ItemAt(f->tvBuilding, "Huis|Boven|Bad")), huis);
    EXPECT_EQ(f->tcBuilding->currentWidget(), f->tiEditItems);
    // Nothing is selected in a freshly opened overview, so there is no row that these buttons
    // could change or delete.
    for (QPushButton *b : {f->btnChangeBuilding, f->btnChangeFloor, f->btnChangRoom, f->btnDeleteBuilding,
                           f->btnDeleteFloor, f->btnDeleteRoom})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(DataModuleKVS->RetForm, QStringLiteral("MainBuilding"));
}

TEST_F(BuildingFrames, ClicksSelectByLevel)
{
    TframeMainBuilding *f = openOverview();
    ASSERT_NE(f, nullptr);
    // One click on a room selects its floor and building as well, so the three selection strings
    // change together.
    Click(f->tvBuilding, "Huis|Boven|Bad");
    EXPECT_EQ(f->SelectedBuildingID, QString::number(huis));
    EXPECT_EQ(f->SelectedFloorID, QString::number(boven));
    EXPECT_EQ(f->SelectedRoomID, QString::number(bad));
    EXPECT_EQ(f->edSelRoom->text(), QStringLiteral("Bad"));
    EXPECT_TRUE(f->btnChangRoom->isEnabled());
    EXPECT_TRUE(f->btnDeleteRoom->isEnabled());

    // A floor: the room is no longer selected and its buttons go off.
    Click(f->tvBuilding, "Schuur|Zolder");
    EXPECT_EQ(f->edSelBuilding->text(), QStringLiteral("Schuur"));
    EXPECT_EQ(f->edSelFloor->text(), QStringLiteral("Zolder"));
    EXPECT_EQ(f->SelectedFloorID, QString::number(zolder));
    EXPECT_EQ(f->edSelRoom->text(), QString());
    EXPECT_EQ(f->SelectedRoomID, QString());
    EXPECT_FALSE(f->btnChangRoom->isEnabled());
    EXPECT_FALSE(f->btnDeleteRoom->isEnabled());
    EXPECT_TRUE(f->btnDeleteFloor->isEnabled());

    // A building clicked directly leaves no floor selected: Zolder, chosen above, belongs to
    // Schuur and must not stay behind under Huis.
    Click(f->tvBuilding, "Huis");
    EXPECT_EQ(f->SelectedBuildingID, QString::number(huis));
    EXPECT_EQ(f->SelectedFloorID, QString());
    EXPECT_FALSE(f->btnChangeFloor->isEnabled());
}

TEST_F(BuildingFrames, AClickOnARowThatIsGoneIsLoggedAndChangesNothing)
{
    TframeMainBuilding *f = openOverview();
    ASSERT_NE(f, nullptr);
    // Keuken is selected first, so there is a known selection that the failing clicks below must
    // leave alone.
    Click(f->tvBuilding, "Huis|Beneden|Keuken");
    LogCapture log;
    // The row is deleted behind the frame's back. The tree is not refilled and still has the node,
    // so the click meets a key that the database no longer knows.
    Db().exec(QStringLiteral("DELETE FROM ROOM WHERE ROOMID = ?"), {bad});
    Click(f->tvBuilding, "Huis|Boven|Bad");
    EXPECT_TRUE(log.contains(QStringLiteral("TreeView/OnClick Room locate fail: %1").arg(bad)));
    EXPECT_EQ(f->SelectedRoomID, QString::number(keuken));
    EXPECT_EQ(f->edSelFloor->text(), QStringLiteral("Beneden"));

    // This time the building row is gone. The message for a floor click names the building's key,
    // and the selection is still the one made on Keuken, in Huis.
    Db().exec(QStringLiteral("DELETE FROM BUILDING WHERE BUILDINGID = ?"), {schuur});
    Click(f->tvBuilding, "Schuur|Zolder");
    EXPECT_TRUE(log.contains(QStringLiteral("TreeView/OnClick Building-Floor locate fail: %1").arg(schuur)));
    EXPECT_EQ(f->SelectedBuildingID, QString::number(huis));
}

TEST_F(BuildingFrames, AddingNeedsANameAndAParent)
{
    TframeMainBuilding *f = openOverview();
    ASSERT_NE(f, nullptr);
    // Each case gives a label, an edit, the text put in it, the button and the message; the last
    // list names the tables involved. Names are tested before parents: an empty floor name brings
    // the name message although no building is selected either. Only with a name such as Kelder
    // does the missing building come up. A single space counts as no name.
    ExpectOnlyMessages(
        *prompts, Db(),
        {{"building without name", f->edBuilding, " ", f->btnAddBuilding, "Geef een naam voor het nieuwe gebouw"},
         {"floor without name", f->edFloor, "", f->btnAddFloor, "Geef een naam voor het nieuwe verdiep"},
         {"floor without building", f->edFloor, "Kelder", f->btnAddFloor, "Selecteer een gebouw om dit verdiep aan toe te kennen"},
         {"room without name", f->edRoom, "", f->btnAddRoom, "Geef een naam voor de nieuwe kamer"},
         {"room without floor", f->edRoom, "Hal", f->btnAddRoom, "Selecteer een verdiep om deze kamer aan toe te kennen"}},
        {"BUILDING", "\"FLOOR\"", "ROOM"});
}

TEST_F(BuildingFrames, EnterAddsAndTheRefillKeepsTheSelection)
{
    TframeMainBuilding *f = openOverview();
    ASSERT_NE(f, nullptr);
    Click(f->tvBuilding, "Schuur|Zolder");
    f->tcBuilding->setCurrentWidget(f->tiAddItems);
    // The apostrophe would end an SQL string early if the name were pasted into a statement as it
    // is. The condition below doubles it for the same reason.
    f->edFloor->setText(QStringLiteral("Hooi'zolder"));
    QTest::keyClick(f->edFloor, Qt::Key_Return);
    EXPECT_EQ(count("\"FLOOR\"", QStringLiteral("BUILDINGID = %1 AND \"FLOOR\" = 'Hooi''zolder'").arg(schuur)), 1);
    EXPECT_NE(ItemAt(f->tvBuilding, "Schuur|Hooi'zolder"), nullptr);
    EXPECT_EQ(f->edFloor->text(), QString());
    // The refill builds new nodes, yet the selection stays on Zolder and does not jump to the
    // added floor. The room added next depends on this, as it goes under the selected floor.
    EXPECT_EQ(f->SelectedFloorID, QString::number(zolder));
    EXPECT_EQ(f->edSelFloor->text(), QStringLiteral("Zolder"));

    f->edRoom->setText(QStringLiteral("Hoek"));
    // Key_Enter is the key on the number pad and Key_Return the one on the main keyboard; Qt
    // reports them as different keys, so both are tried.
    QTest::keyClick(f->edRoom, Qt::Key_Enter);
    EXPECT_NE(ItemAt(f->tvBuilding, "Schuur|Zolder|Hoek"), nullptr);
    f->edBuilding->setText(QStringLiteral("Garage"));
    f->btnAddBuilding->click();
    EXPECT_NE(ItemAt(f->tvBuilding, "Garage"), nullptr);
}

TEST_F(BuildingFrames, RenamesReachTheDatabase)
{
    // The shared buildings dataset is open before the building is added.
    DataModuleKVS->cdsBuilding->open();
    TframeMainBuilding *f = openOverview();
    ASSERT_NE(f, nullptr);
    f->edBuilding->setText(QStringLiteral("Carport"));
    f->btnAddBuilding->click();
    // Carport was added after the shared dataset was opened, so this click and the rename after it
    // work on a row that was not in the first read.
    Click(f->tvBuilding, "Carport");
    f->edSelBuilding->setText(QStringLiteral("Overdekte carport"));
    f->btnChangeBuilding->click();
    EXPECT_EQ(count("BUILDING", QStringLiteral("BUILDING = 'Overdekte carport'")), 1);
    EXPECT_NE(ItemAt(f->tvBuilding, "Overdekte carport"), nullptr);

    // A single click serves both renames. The tree is filled again after the floor's rename, and
    // the room must still be selected then, or the second rename would have no target.
    Click(f->tvBuilding, "Huis|Boven|Bad");
    f->edSelFloor->setText(QStringLiteral("Eerste verdiep"));
    f->btnChangeFloor->click();
    f->edSelRoom->setText(QStringLiteral("Badkamer"));
    f->btnChangRoom->click();
    const QStringList lines = TreeLines(f->tvBuilding);
    // The position of Huis is looked up because the order of the buildings is open. Its branch is
    // five lines: the building, two floors and two rooms. Eerste verdiep still sorts after
    // Beneden.
    EXPECT_EQ(lines.mid(lines.indexOf(QStringLiteral("Huis")), 5),
              (QStringList{"Huis", "  Beneden", "    Keuken", "  Eerste verdiep", "    Badkamer"}));

    // An empty name is refused with the message.
    prompts->shown.clear();
    f->edSelRoom->setText(QStringLiteral("  "));
    f->btnChangRoom->click();
    EXPECT_EQ(prompts->shown, QStringList{"Geef een omschrijving voor de nieuwe kamer"});
    // The refused rename must not have written the blanks: the row still has the name from the
    // rename before.
    EXPECT_EQ(count("ROOM", QStringLiteral("ROOMID = %1 AND ROOM = 'Badkamer'").arg(bad)), 1);
}

TEST_F(BuildingFrames, DeletesAskFirst)
{
    TframeMainBuilding *f = openOverview();
    ASSERT_NE(f, nullptr);
    Click(f->tvBuilding, "Huis|Boven");
    // The question is asked inside the click, so the answer has to be ready beforehand. No leaves
    // the floor in place.
    prompts->buttonAnswers = {trv::PromptButton::No};
    f->btnDeleteFloor->click();
    EXPECT_EQ(prompts->shown, QStringList{"Wil je de geselecteerde verdieping te verwijderen?."});
    EXPECT_EQ(count("\"FLOOR\"", QStringLiteral("FLOORID = %1").arg(boven)), 1);

    prompts->buttonAnswers = {trv::PromptButton::Yes};
    f->btnDeleteFloor->click();
    EXPECT_EQ(count("\"FLOOR\"", QStringLiteral("FLOORID = %1").arg(boven)), 0);
    // The rooms of a floor go with it: Bad stood on Boven and was not deleted by itself.
    EXPECT_EQ(count("ROOM", QStringLiteral("ROOMID = %1").arg(bad)), 0);
    EXPECT_EQ(ItemAt(f->tvBuilding, "Huis|Boven"), nullptr);
    // The floor that went is no longer selected; its building still is.
    EXPECT_EQ(f->SelectedFloorID, QString());
    EXPECT_FALSE(f->btnDeleteFloor->isEnabled());
    EXPECT_EQ(f->edSelBuilding->text(), QStringLiteral("Huis"));

    prompts->buttonAnswers = {trv::PromptButton::Yes};
    // No new click is needed, since Huis stayed selected after its floor went. Its other floor and
    // the room Keuken, two levels down, disappear with it.
    f->btnDeleteBuilding->click();
    EXPECT_EQ(prompts->shown.last(), QStringLiteral("Wil je het geselecteerde gebouw te verwijderen?."));
    EXPECT_EQ(TreeLines(f->tvBuilding), (QStringList{"Schuur", "  Zolder"}));
    EXPECT_EQ(count("ROOM", QStringLiteral("ROOMID = %1").arg(keuken)), 0);
}

TEST_F(BuildingFrames, ARefusedDeleteShowsWhatIsLeft)
{
    TframeMainBuilding *f = openOverview();
    ASSERT_NE(f, nullptr);
    Db().exec(QStringLiteral("CREATE EXCEPTION E_KEEP 'this floor stays'"));
    // The trigger raises the exception for the key of Boven alone, so the database refuses that
    // one floor and lets other deletes pass. Deleting Huis must then fail on one of its floors.
    Db().exec(QStringLiteral("CREATE TRIGGER KEEP_FLOOR FOR \"FLOOR\" BEFORE DELETE AS BEGIN IF (OLD.FLOORID = %1) THEN "
                             "EXCEPTION E_KEEP; END")
                  .arg(boven));
    Click(f->tvBuilding, "Huis");
    LogCapture log;
    prompts->buttonAnswers = {trv::PromptButton::Yes};
    f->btnDeleteBuilding->click();
    EXPECT_TRUE(log.contains(QStringLiteral("TframeMainBuilding.btnDeleteBuildingClick: EDatabaseError")))
        << log.lines.join(" | ").toStdString();
    // The tree shows the database: the refused floor and its building stay.
    const QStringList lines = TreeLines(f->tvBuilding);
    EXPECT_TRUE(lines.contains(QStringLiteral("Huis")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  Boven")));
    // One tree line for each row in the three tables. The numbers are read from the database and
    // not written out, so the check does not depend on how much was deleted before the refusal.
    EXPECT_EQ(lines.count(), 1 + count("\"FLOOR\"") + count("ROOM") + count("BUILDING") - 1);
    EXPECT_EQ(f->SelectedBuildingID, QString::number(huis));
}

TEST_F(BuildingFrames, BackGoesHome)
{
    TframeMainBuilding *f = openOverview();
    ASSERT_NE(f, nullptr);
    f->btnBack->click();
    EXPECT_EQ(main->tcMain->currentWidget()->objectName(), QStringLiteral("tiNavigation"));
    // An empty RetForm goes with the navigation page; while the overview is open it holds
    // MainBuilding.
    EXPECT_EQ(DataModuleKVS->RetForm, QString());
}

// ------------------------------------------------------------ member placement

namespace {

// Adds two fuse boxes with a fuse each to the buildings of the base fixture and makes the
// placement frame directly, without going through the navigation. Member M1 is selected before a
// test starts. Tests click in the frame's two trees and read the result back with stored, from the
// MEMBERS table, or with labels, from the screen.
class MemberPlacement : public BuildingFrames {
protected:
    void SetUp() override
    {
        BuildingFrames::SetUp();
        if (HasFatalFailure())
            return;
        // Fuses refer to their box, so they are deleted first.
        Db().exec(QStringLiteral("DELETE FROM FUSE"));
        Db().exec(QStringLiteral("DELETE FROM FUSEBOX"));
        bord = newRow("FUSEBOX", "FUSEBOXID", "FUSEBOX, NOF_ROWS, MODS_ROW", {"Bord", 2, 12});
        // This box has no rows or modules, which the tree shows as empty places around the x.
        bord2 = newRow("FUSEBOX", "FUSEBOXID", "FUSEBOX", {"Bord 2"});
        // The key of the type depends on the project database, so it is looked up by name.
        type = Db().scalar(QStringLiteral("SELECT FUSETYPEID FROM FUSETYPE WHERE FUSETYPENL = '2P/16A'")).toInt();
        aut = newRow("FUSE", "FUSEID", "FUSEBOXID, FUSE, FUSETYPE", {bord, "Keuken", type});
        // No fuse type has the id 999999, so this fuse refers to a type that cannot be found.
        aut2 = newRow("FUSE", "FUSEID", "FUSEBOXID, FUSE, FUSETYPE", {bord2, "Verlichting", 999999});
        // The main window is passed as parent while the unique_ptr owns the frame. Deleting the
        // frame first is fine in Qt, because a child takes itself off its parent's list.
        frame = std::make_unique<TframeBuilding>(main.get());
        frame->CreateTheFrame();
        SelectMember(QStringLiteral("M1"));
    }
    void TearDown() override
    {
        // The frame has to go before the window. A parent window deletes its children, and the
        // unique_ptr would then delete the same frame a second time.
        frame.reset();
        BuildingFrames::TearDown();
    }
    // Gives the placement columns of a member in the order of the SELECT: building, floor, room,
    // fuse box, fuse, wattage and bus power, at 0 to 6. NULL becomes an empty QVariant and so
    // stays different from a stored 0. Other values are turned into int to compare equal with the
    // expected lists. An unknown member gives an empty list.
    QVariantList stored(const QString &member)
    {
        const auto rows = Db().select(QStringLiteral("SELECT BUILDINGID, FLOORID, ROOMID, FUSEBOXID, POWERSOURCE, WATTAGE,"
                                                     " BUS_PWR FROM MEMBERS WHERE MEMBERID = ?"),
                                      {member});
        QVariantList out;
        for (int i = 0; i < 7 && !rows.isEmpty(); ++i)
            out << (rows.first().isNull(i) ? QVariant() : QVariant(rows.first().value(i).toInt()));
        return out;
    }
    // The order is building, floor, room, fuse box, fuse and fuse type, so mid(0, 3) is the place
    // in the house.
    QStringList labels() const
    {
        return {frame->lblBuilding->text(), frame->lblFloor->text(), frame->lblRoom->text(),
                frame->lblFuseBox->text(), frame->lblFuse->text(), frame->lblFuseType->text()};
    }

    int bord = 0, bord2 = 0, type = 0, aut = 0, aut2 = 0;
    std::unique_ptr<TframeBuilding> frame;
};

} // namespace

TEST_F(MemberPlacement, CollapsedAndExpanded)
{
    // The frame limits its own height: asking for 600 while it is collapsed still gives the
    // collapsed height.
    frame->resize(600, 600);
    EXPECT_EQ(frame->height(), TframeBuilding::CollapsedHeight);
    // isVisibleTo asks whether the widget would show if the frame did, so the answer does not
    // depend on the frame being on screen.
    EXPECT_FALSE(frame->cbAutoSaveBuilding->isVisibleTo(frame.get()));
    EXPECT_FALSE(frame->btnSaveBuildingData->isVisibleTo(frame.get()));
    EXPECT_EQ(labels(), (QStringList{"Geen gebouw geselecteerd", "--", "--", "", "", ""}));
    frame->btnSelection->click();
    frame->resize(600, 600);
    // The expanded height is a minimum, so a larger frame is accepted. Collapsing below brings the
    // fixed height back without a resize.
    EXPECT_GE(frame->height(), TframeBuilding::ExpandedHeight);
    EXPECT_TRUE(frame->cbAutoSaveBuilding->isVisibleTo(frame.get()));
    EXPECT_TRUE(frame->btnSaveBuildingData->isVisibleTo(frame.get()));
    frame->btnSelection->click();
    EXPECT_EQ(frame->height(), TframeBuilding::CollapsedHeight);
}

TEST_F(MemberPlacement, TheTreesShowFusesWithTheirType)
{
    frame->Fill_tvBuilding();
    // The size is written as rows x modules. Bord 2 has neither and shows (x). Verlichting has a
    // type id without a row and shows its name with no brackets.
    EXPECT_EQ(TreeLines(frame->tvPower), (QStringList{"Bord(2x12)", "  Keuken(2P/16A)", "Bord 2(x)", "  Verlichting"}));
    EXPECT_EQ(structure::TagText(ItemAt(frame->tvPower, "Bord(2x12)|Keuken(2P/16A)")), QString::number(aut));
    EXPECT_TRUE(TreeLines(frame->tvBuilding).contains(QStringLiteral("Huis")));
}

TEST_F(MemberPlacement, ClicksWithAutoSavePlaceTheMember)
{
    frame->Fill_tvBuilding();
    frame->ShowMembersTexts();
    frame->cbAutoSaveBuilding->setChecked(true);
    // A word in place of a number; the click that saves must store it as 0.
    frame->edWattage->setText(QStringLiteral("veel"));

    // A floor: the room is left open and stored as not placed.
    Click(frame->tvBuilding, "Huis|Boven");
    EXPECT_EQ(stored("M1").mid(0, 3), (QVariantList{huis, boven, QVariant()}));
    EXPECT_EQ(stored("M1").value(5), QVariant(0)); // a consumption that is no number
    EXPECT_EQ(stored("M1").value(3), QVariant());  // no fuse box chosen yet

    // The fuse click adds the box and the fuse to the row, while the place chosen before stays.
    Click(frame->tvPower, "Bord(2x12)|Keuken(2P/16A)");
    EXPECT_EQ(stored("M1").mid(3, 2), (QVariantList{bord, aut}));
    EXPECT_EQ(labels(), (QStringList{"Huis", "Boven", "--", "Bord", "Keuken", "2P/16A"}));
    EXPECT_EQ(frame->SelectedFuseTypeID, QString::number(type));

    // This click saves the room before the wattage and the bus power are filled in. The second
    // click on the same room writes them too.
    Click(frame->tvBuilding, "Huis|Boven|Bad");
    frame->edWattage->setText(QStringLiteral("40"));
    // The index counts from 0 and the stored bus power from 1, so index 2 is stored as 3.
    frame->cbeBus_Pwr->setCurrentIndex(2);
    Click(frame->tvBuilding, "Huis|Boven|Bad");
    EXPECT_EQ(stored("M1"), (QVariantList{huis, boven, bad, bord, aut, 40, 3}));
    // Only the selected member is written; M2 still has no placement at all.
    EXPECT_EQ(stored("M2").mid(0, 5), (QVariantList{QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}));
}

TEST_F(MemberPlacement, WithoutAutoSaveTheSaveButtonWrites)
{
    frame->Fill_tvBuilding();
    frame->ShowMembersTexts();
    Click(frame->tvBuilding, "Schuur|Zolder");
    // The click changes the frame but not the row, as auto save has not been switched on. The
    // button then writes the place with the room as NULL.
    EXPECT_EQ(stored("M1").mid(0, 2), (QVariantList{QVariant(), QVariant()}));
    frame->btnSaveBuildingData->click();
    EXPECT_EQ(stored("M1").mid(0, 3), (QVariantList{schuur, zolder, QVariant()}));
}

TEST_F(MemberPlacement, AnotherBuildingDropsTheFloorOfTheOld)
{
    frame->Fill_tvBuilding();
    frame->cbAutoSaveBuilding->setChecked(true);
    Click(frame->tvBuilding, "Huis|Boven|Bad");
    Click(frame->tvBuilding, "Huis"); // the same building: floor and room stay
    EXPECT_EQ(stored("M1").mid(0, 3), (QVariantList{huis, boven, bad}));
    // Boven and Bad belong to Huis, so a move to Schuur clears both columns; otherwise the member
    // would be stored on a floor of another building.
    Click(frame->tvBuilding, "Schuur");
    EXPECT_EQ(stored("M1").mid(0, 3), (QVariantList{schuur, QVariant(), QVariant()}));
    EXPECT_EQ(labels().mid(0, 3), (QStringList{"Schuur", "--", "--"}));

    // Fuse boxes follow the same rule: choosing Bord 2 clears the fuse Keuken, which sits in Bord.
    Click(frame->tvPower, "Bord(2x12)|Keuken(2P/16A)");
    Click(frame->tvPower, "Bord 2(x)");
    EXPECT_EQ(stored("M1").mid(3, 2), (QVariantList{bord2, QVariant()}));
}

TEST_F(MemberPlacement, ThePlacementShowsAgainForTheMember)
{
    Db().exec(QStringLiteral("UPDATE MEMBERS SET BUILDINGID = ?, FLOORID = ?, ROOMID = ?, FUSEBOXID = ?, POWERSOURCE = ?,"
                             " WATTAGE = 60, BUS_PWR = 2, CONN_TERMINAL = 'X1', CONN_POSITION = '7' WHERE MEMBERID = 'M1'"),
              {huis, beneden, keuken, bord2, aut2});
    Db().exec(QStringLiteral("UPDATE MEMBERS SET BUILDINGID = ?, FLOORID = ?, ROOMID = 987654 WHERE MEMBERID = 'M2'"),
              {schuur, beneden}); // a floor of another building, a room that is gone
    // The updates went straight to the database, so the shared members dataset has to be read
    // again before the frame can show them.
    DataModuleKVS->cdsMembers->refresh();
    SelectMember(QStringLiteral("M1"));
    frame->Fill_tvBuilding();
    frame->ShowMembersTexts();
    EXPECT_EQ(labels(), (QStringList{"Huis", "Beneden", "Keuken", "Bord 2", "Verlichting", ""}));
    // The unknown type has no name to show, but its id is kept as the selection.
    EXPECT_EQ(frame->SelectedFuseTypeID, QStringLiteral("999999"));
    EXPECT_EQ(frame->edConnTerminal->text(), QStringLiteral("X1"));
    EXPECT_EQ(frame->edConnPosition->text(), QStringLiteral("7"));
    EXPECT_EQ(frame->edWattage->text(), QStringLiteral("60"));
    EXPECT_EQ(frame->cbeBus_Pwr->currentText(), QStringLiteral("2"));

    // Another member needs no new trees, just the texts.
    SelectMember(QStringLiteral("M2"));
    frame->ShowMembersTexts();
    // Beneden exists but belongs to Huis, not to Schuur. The frame keeps the building and shows
    // the floor and room as not placed.
    EXPECT_EQ(labels().mid(0, 3), (QStringList{"Schuur", "--", "--"}));
    EXPECT_EQ(frame->SelectedFloorID, QString());
}

TEST_F(MemberPlacement, EditButtonsOpenTheOverviews)
{
    frame->btnEditPower->click();
    EXPECT_EQ(DataModuleKVS->RetForm, QStringLiteral("MainPower"));
    EXPECT_EQ(main->tcMain->currentWidget()->objectName(), QStringLiteral("tiMainPower"));
    // The second overview opens straight from the first, without going back to the navigation
    // page.
    frame->btnEditBuilding->click();
    EXPECT_EQ(DataModuleKVS->RetForm, QStringLiteral("MainBuilding"));
    EXPECT_EQ(main->tcMain->currentWidget()->objectName(), QStringLiteral("tiMainBuilding"));
}

TEST_F(MemberPlacement, TestBuildingsOnlyWhenConfirmed)
{
    frame->Fill_tvBuilding();
    prompts->buttonAnswers = {trv::PromptButton::No};
    frame->mTestBuilding->trigger();
    EXPECT_EQ(prompts->shown, QStringList{"De huidige items worden gewist en vervangen door standaardwaardes."});
    // After No, Huis and Schuur are still the only buildings.
    EXPECT_EQ(count("BUILDING"), 2);
    prompts->buttonAnswers = {trv::PromptButton::Yes};
    frame->mTestBuilding->trigger();
    EXPECT_EQ(count("BUILDING"), 3);
    // Three buildings with three floors each, and three rooms on each floor: 3 + 9 + 27 = 39
    // lines. Huis and Schuur are gone, or the count above would be 5.
    EXPECT_EQ(TreeLines(frame->tvBuilding).size(), 3 + 9 + 27);

    prompts->shown.clear();
    frame->imgVideo->click();
    EXPECT_EQ(prompts->shown, QStringList{"Deze knop heeft nog geen functie"});
}
