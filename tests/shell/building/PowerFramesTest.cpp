// The power overview and the bus power overview in the running program, on
// a real project database; the building tree through the home server's
// providers; the drawing navigation on the navigation page.
#include "data/DataMod.h"
#include "data/KVD_DSConnectionRemote.h"
#include "fakes/remote/FakeHomeServer.h"
#include "fakes/remote/FakeProviders.h"
#include "platform/dataset/DataSet.h"
#include "shell/EditorDispatch.h"
#include "shell/ShellEditors.h"
#include "shell/StructureData.h"
#include "shell/frBusPower.h"
#include "shell/frGraphNav.h"
#include "shell/frMainBuilding.h"
#include "shell/frMainPower.h"
#include "support/EditorHarness.h"
#include "support/QtPrinters.h"
#include "StructureTestRows.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace trv::test;
using namespace structuretest;

namespace {

// Sets up fuse boxes, fuses and members that between them cover a known type, no type, an unknown
// type and a size outside the choices. Tests open the power or the bus power overview, work its
// widgets and compare the tree, the type grid and the tables. The fuse types are those of the
// project with two rows taken out, so that an id and a position in the list cannot be confused.
class PowerFrames : public EditorHarness {
protected:
    // The tree texts are built from these fields: M1 with 2 and 17 shows as 2.17, followed by its
    // description and then its type, SWC_4.
    std::vector<TMemberRow> Members() const override
    {
        return {{"M1", 2, 17, 1, "SWC_4", "Relais keuken"},
                {"M2", 2, 18, 1, "SWC_4", "Relais living"},
                {"M3", 3, 5, 3, "PQN_21", "Drukknop hal"},
                {"M4", 3, 6, 3, "PQN_21", "Drukknop bad"},
                {"M5", 4, 1, 3, "PQN_21", "Drukknop zolder"}};
    }
    void RegisterEditors() override { RegisterStructureEditors(); }

    void SetUp() override
    {
        EditorHarness::SetUp();
        // Without this test a failed base SetUp would go on to use a database that may not be
        // there.
        if (HasFatalFailure())
            return;
        Db().exec(QStringLiteral("DELETE FROM FUSE"));
        Db().exec(QStringLiteral("DELETE FROM FUSEBOX"));
        // Fuse types whose ids have gaps: the second and fourth are gone.
        const QList<int> ids = typeIds();
        // The ids are read before the delete, so positions 1 and 3 mean the second and fourth of
        // the full list. If the ids ran from 1 to 7, then 1, 3, 5, 6 and 7 would remain, and the
        // fifth choice would be id 7 and not 5.
        Db().exec(QStringLiteral("DELETE FROM FUSETYPE WHERE FUSETYPEID IN (?, ?)"), {ids.value(1), ids.value(3)});
        bord = newRow("FUSEBOX", "FUSEBOXID", "FUSEBOX, NOF_ROWS, MODS_ROW", {"Bord", 2, 12});
        // Larger than the size choices offer, for the test of stored sizes outside them.
        groot = newRow("FUSEBOX", "FUSEBOXID", "FUSEBOX, NOF_ROWS, MODS_ROW", {"Groot", 30, 40});
        // Looked up after the delete. If 2P/16A were one of the two deleted types, this would give
        // 0 and the fuse Keuken would have no valid type.
        type16 = Db().scalar(QStringLiteral("SELECT FUSETYPEID FROM FUSETYPE WHERE FUSETYPENL = '2P/16A'")).toInt();
        keuken = newRow("FUSE", "FUSEID", "FUSEBOXID, FUSE, FUSETYPE", {bord, "Keuken", type16});
        // Reserve has no type at all, while Oven below has an id without a row. Both show their
        // name alone in the tree.
        newRow("FUSE", "FUSEID", "FUSEBOXID, FUSE", {bord, "Reserve"});
        newRow("FUSE", "FUSEID", "FUSEBOXID, FUSE, FUSETYPE", {groot, "Oven", 999999});
        // Two of the five members hang on Keuken; the tests for showing members and for deleting
        // the fuse count on exactly these.
        Db().exec(QStringLiteral("UPDATE MEMBERS SET POWERSOURCE = ? WHERE MEMBERID IN ('M1', 'M3')"), {keuken});
    }
    // Sorted by id, the same order as the rows of the grid and the entries of the type choice, so
    // a position here is also a row there. It reads the table at each call, so a list taken before
    // an add or delete is out of date.
    QList<int> typeIds()
    {
        QList<int> out;
        for (const QSqlRecord &r : Db().select(QStringLiteral("SELECT FUSETYPEID FROM FUSETYPE ORDER BY FUSETYPEID")))
            out << r.value(0).toInt();
        return out;
    }
    int newRow(const char *table, const char *key, const char *columns, const QVariantList &values)
    {
        return NewRow(Db(), table, key, columns, values);
    }
    int count(const QString &table, const QString &where = QString()) { return Count(Db(), table, where); }
    // A fuse without a type gives 0, since a NULL turns into 0 here.
    int fuseType(int fuse) { return Db().scalar(QStringLiteral("SELECT FUSETYPE FROM FUSE WHERE FUSEID = ?"), {fuse}).toInt(); }
    TframeMainPower *openPower()
    {
        Open(QStringLiteral("MainPower"));
        return Editor<TframeMainPower>(QStringLiteral("TframeMainPower"));
    }

    int bord = 0, groot = 0, type16 = 0, keuken = 0;
};

} // namespace

TEST_F(PowerFrames, TheOverviewShowsBoxesFusesAndTypes)
{
    TframeMainPower *f = openPower();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(main->tcMain->currentWidget()->objectName(), QStringLiteral("tiMainPower"));
    EXPECT_EQ(TreeLines(f->tvPower),
              (QStringList{"Bord(2x12)", "  Keuken(2P/16A)", "  Reserve", "Groot(30x40)", "  Oven"}));
    EXPECT_EQ(f->tcPower->currentWidget(), f->tiEditItems);
    EXPECT_EQ(f->tcMainPower->currentWidget(), f->tiPicture);
    // The size fields belong to a fuse box and stay hidden until one is selected.
    EXPECT_FALSE(f->rectFuseBoxSize->isVisibleTo(f));
    for (QPushButton *b : {f->btnChangeFuseBox, f->btnDeleteFuseBox, f->btnChangeFuse, f->btnDeleteFuse,
                           f->btnChangeFuseType, f->btnDeleteFuseType})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();

    // The types in id order, numbered from 1; the id column only on demand.
    const QList<int> ids = typeIds();
    ASSERT_EQ(f->grdFuseType->rowCount(), ids.size());
    ASSERT_EQ(f->cbeFuseType->count(), ids.size());
    // Column 0 has the running number, column 1 the id and column 2 the name. The choice must list
    // the same names in the same order, because its position is what leads to the id.
    for (int r = 0; r < ids.size(); ++r) {
        EXPECT_EQ(f->grdFuseType->item(r, 0)->text(), QString::number(r + 1));
        EXPECT_EQ(f->grdFuseType->item(r, 1)->text(), QString::number(ids[r]));
        EXPECT_EQ(f->cbeFuseType->itemText(r), f->grdFuseType->item(r, 2)->text());
    }
    EXPECT_TRUE(f->grdFuseType->isColumnHidden(1));
    f->mShowFuseTypeID->trigger();
    EXPECT_FALSE(f->grdFuseType->isColumnHidden(1));
    f->mShowFuseTypeID->trigger();
    EXPECT_TRUE(f->grdFuseType->isColumnHidden(1));
}

TEST_F(PowerFrames, AFuseBoxShowsItsSize)
{
    TframeMainPower *f = openPower();
    ASSERT_NE(f, nullptr);
    // A fuse is selected first, so the click on the box has a fuse and a type to clear.
    Click(f->tvPower, "Keuken(2P/16A)");
    Click(f->tvPower, "Bord(2x12)");
    EXPECT_TRUE(f->rectFuseBoxSize->isVisibleTo(f));
    EXPECT_EQ(f->cbeNOf_Rows->currentText(), QStringLiteral("2"));
    EXPECT_EQ(f->cbeMods_Row->currentText(), QStringLiteral("12"));
    EXPECT_EQ(f->edSelFuseBox->text(), QStringLiteral("Bord"));
    EXPECT_EQ(f->edSelFuse->text(), QString());
    EXPECT_EQ(f->SelectedFuseID, QString());
    // An index of -1 means no entry is chosen: a box has no type of its own, so the choice is also
    // switched off.
    EXPECT_EQ(f->cbeFuseType->currentIndex(), -1);
    EXPECT_FALSE(f->cbeFuseType->isEnabled());

    // Stored sizes outside the choices show the first choice.
    Click(f->tvPower, "Groot(30x40)");
    EXPECT_EQ(f->cbeNOf_Rows->currentText(), QStringLiteral("1"));
    EXPECT_EQ(f->cbeMods_Row->currentText(), QStringLiteral("1"));
    // The choices start at 1, so index 23 is 24 rows and index 31 is 32 modules.
    f->cbeNOf_Rows->setCurrentIndex(23);
    f->cbeMods_Row->setCurrentIndex(31);
    f->btnSaveFuseBoxSize->click();
    EXPECT_EQ(count("FUSEBOX", QStringLiteral("FUSEBOXID = %1 AND NOF_ROWS = 24 AND MODS_ROW = 32").arg(groot)), 1);
    // Saving fills the tree again, and the box now carries the new size in its text.
    EXPECT_NE(ItemAt(f->tvPower, "Groot(24x32)"), nullptr);
}

TEST_F(PowerFrames, TheFifthTypeChoiceStoresTheFifthId)
{
    TframeMainPower *f = openPower();
    ASSERT_NE(f, nullptr);
    Click(f->tvPower, "Keuken(2P/16A)");
    // The click only shows: nothing is written while it fills the choice.
    EXPECT_EQ(fuseType(keuken), type16);
    EXPECT_TRUE(f->cbeFuseType->isEnabled());
    EXPECT_EQ(f->cbeFuseType->currentText(), QStringLiteral("2P/16A"));
    EXPECT_EQ(f->SelectedFuseTypeID, QString::number(type16));

    // Changing the choice saves at once, without a button. Index 4 must store the id of the fifth
    // row, which the gaps make different from the position.
    f->cbeFuseType->setCurrentIndex(4);
    const int fifth = typeIds().value(4);
    EXPECT_EQ(fuseType(keuken), fifth);
    const QString name = Db().scalar(QStringLiteral("SELECT FUSETYPENL FROM FUSETYPE WHERE FUSETYPEID = ?"), {fifth}).toString();
    EXPECT_NE(ItemAt(f->tvPower, QStringLiteral("Keuken(") + name + QLatin1Char(')')), nullptr);

    // A fuse without a type: the name alone, and no choice shown.
    Click(f->tvPower, "Reserve");
    // A missing type is kept as the text 0, not as an empty string.
    EXPECT_EQ(f->SelectedFuseTypeID, QStringLiteral("0"));
    EXPECT_EQ(f->cbeFuseType->currentIndex(), -1);
}

TEST_F(PowerFrames, MembersShowUnderTheirFuse)
{
    TframeMainPower *f = openPower();
    ASSERT_NE(f, nullptr);
    f->cbShowMembers->setChecked(true);
    // The five lines of boxes and fuses plus M1 and M3. M2, M4 and M5 have no fuse from SetUp and
    // do not appear.
    EXPECT_EQ(TreeLines(f->tvPower).size(), 7);
    EXPECT_EQ(Children(f->tvPower, "Bord(2x12)|Keuken(2P/16A)"),
              (QStringList{"2.17 Relais keuken, SWC_4", "3.5 Drukknop hal, PQN_21"}));
    EXPECT_EQ(Children(f->tvPower, "Groot(30x40)|Oven"), QStringList());
    // A member's tag is its text id, where boxes and fuses have a number.
    EXPECT_EQ(structure::TagText(ItemAt(f->tvPower, "2.17 Relais keuken, SWC_4")), QStringLiteral("M1"));
    f->cbShowMembers->setChecked(false);
    EXPECT_EQ(TreeLines(f->tvPower).size(), 5);
}

TEST_F(PowerFrames, MessagesForMissingNamesAndSelections)
{
    TframeMainPower *f = openPower();
    ASSERT_NE(f, nullptr);
    // Names are tested before the parent: a fuse with a blank name brings the name message
    // although no box is selected. With the name Droogkast the missing box is reported. Spaces
    // alone count as an empty name, for renames too. The edit for a new type is the same one that
    // shows the selected type.
    ExpectOnlyMessages(
        *prompts, Db(),
        {{"box without name", f->edFuseBox, "", f->btnAddFuseBox, "Geef een naam voor het nieuwe bord"},
         {"fuse without name", f->edFuse, " ", f->btnAddFuse, "Geef een naam voor de nieuwe automaat"},
         {"fuse without box", f->edFuse, "Droogkast", f->btnAddFuse, "Selecteer een bord om deze automaat aan toe te kennen"},
         {"type without name", f->edSelFuseType, "", f->btnAddFuseType, "Geef een naam voor het  nieuwe type"},
         {"box renamed blank", f->edSelFuseBox, "  ", f->btnChangeFuseBox, "Geef een omschrijving voor het bord"},
         {"fuse renamed blank", f->edSelFuse, "  ", f->btnChangeFuse, "Geef een omschrijving voor de automaat"}},
        {"FUSEBOX", "FUSE", "FUSETYPE"});
}

TEST_F(PowerFrames, AddRenameAndDelete)
{
    TframeMainPower *f = openPower();
    ASSERT_NE(f, nullptr);
    f->tcPower->setCurrentWidget(f->tiAddItems);
    f->edFuseBox->setText(QStringLiteral("Garage"));
    QTest::keyClick(f->edFuseBox, Qt::Key_Return);
    // An ASSERT, because the next line clicks this node. The new box has no size yet and shows
    // (x).
    ASSERT_NE(ItemAt(f->tvPower, "Garage(x)"), nullptr);
    // The fuse added next goes into the selected box, so the new box has to be clicked first.
    Click(f->tvPower, "Garage(x)");
    f->edFuse->setText(QStringLiteral("Poort"));
    QTest::keyClick(f->edFuse, Qt::Key_Return);
    // Boxes in name order: the new one comes before "Groot".
    EXPECT_EQ(TreeLines(f->tvPower).mid(3, 2), (QStringList{"Garage(x)", "  Poort"}));
    EXPECT_EQ(f->edFuse->text(), QString());

    // Clicking the fuse selects its box too, so both can be renamed here without another click.
    // The second rename needs the selection to outlast the refill after the first.
    Click(f->tvPower, "Poort");
    f->edSelFuse->setText(QStringLiteral("Poortmotor"));
    f->btnChangeFuse->click();
    f->edSelFuseBox->setText(QStringLiteral("Garagebord"));
    f->btnChangeFuseBox->click();
    EXPECT_EQ(TreeLines(f->tvPower).mid(3, 2), (QStringList{"Garagebord(x)", "  Poortmotor"}));

    prompts->buttonAnswers = {trv::PromptButton::Yes};
    f->btnDeleteFuseBox->click();
    EXPECT_EQ(prompts->shown, QStringList{"Wil je het geselecteerde bord te verwijderen?."});
    // Back to the five lines from SetUp: the fuse Poortmotor went together with its box.
    EXPECT_EQ(TreeLines(f->tvPower).size(), 5);
    EXPECT_EQ(count("FUSE", QStringLiteral("FUSE = 'Poortmotor'")), 0);
    EXPECT_EQ(f->SelectedFuseBoxID, QString());
    EXPECT_FALSE(f->btnDeleteFuse->isEnabled());

    // Members on a fuse that goes keep their POWERSOURCE.
    Click(f->tvPower, "Keuken(2P/16A)");
    prompts->buttonAnswers = {trv::PromptButton::No};
    f->btnDeleteFuse->click();
    EXPECT_EQ(count("FUSE", QStringLiteral("FUSEID = %1").arg(keuken)), 1);
    prompts->buttonAnswers = {trv::PromptButton::Yes};
    f->btnDeleteFuse->click();
    EXPECT_EQ(count("FUSE", QStringLiteral("FUSEID = %1").arg(keuken)), 0);
    // M1 and M3 still hold the key of the deleted fuse, so a POWERSOURCE may point at a row that
    // no longer exists.
    EXPECT_EQ(count("MEMBERS", QStringLiteral("POWERSOURCE = %1").arg(keuken)), 2);
}

TEST_F(PowerFrames, FuseTypesFromTheGrid)
{
    TframeMainPower *f = openPower();
    ASSERT_NE(f, nullptr);
    f->btnFuseTypeSettings->click();
    EXPECT_EQ(f->tcMainPower->currentWidget(), f->tiFuseTypes);
    f->edSelFuseType->setText(QStringLiteral("1P/10A"));
    f->btnAddFuseType->click();
    // Read again after the add. The new type has the highest id and is therefore the last row of
    // the grid.
    const QList<int> ids = typeIds();
    ASSERT_EQ(f->grdFuseType->rowCount(), ids.size());
    EXPECT_EQ(f->grdFuseType->item(ids.size() - 1, 2)->text(), QStringLiteral("1P/10A"));
    EXPECT_EQ(f->edSelFuseType->text(), QString());

    // The row of 2P/16A: rename it, then delete it while a fuse uses it.
    int row = -1;
    for (int r = 0; r < f->grdFuseType->rowCount(); ++r)
        if (f->grdFuseType->item(r, 2)->text() == QLatin1String("2P/16A"))
            row = r;
    ASSERT_GE(row, 0);
    // Moving the current cell selects the type, just as a click on the row would.
    f->grdFuseType->setCurrentCell(row, 2);
    EXPECT_EQ(f->SelectedFuseTypeID, QString::number(type16));
    EXPECT_EQ(f->edSelFuseType->text(), QStringLiteral("2P/16A"));
    f->edSelFuseType->setText(QStringLiteral("2P/16A C"));
    f->btnChangeFuseType->click();
    EXPECT_NE(ItemAt(f->tvPower, "Keuken(2P/16A C)"), nullptr);
    // The rename writes the FUSETYPENL column alone; FUSETYPEEN keeps the old name.
    EXPECT_EQ(count("FUSETYPE", QStringLiteral("FUSETYPEID = %1 AND FUSETYPENL = '2P/16A C' AND FUSETYPEEN = '2P/16A'").arg(type16)), 1);

    prompts->buttonAnswers = {trv::PromptButton::Yes};
    f->btnDeleteFuseType->click();
    EXPECT_EQ(prompts->shown.last(), QStringLiteral("Wil je het geselecteerde type te verwijderen?."));
    EXPECT_EQ(f->grdFuseType->rowCount(), ids.size() - 1);
    // The type can be deleted while Keuken still uses it. The fuse stays in the tree and loses the
    // brackets, as its type is no longer found.
    EXPECT_NE(ItemAt(f->tvPower, "Keuken"), nullptr);

    f->tcMainPower->setCurrentWidget(f->tiPicture);
    f->tcPower->setCurrentWidget(f->tiAddItems);
    // A second way to the type page, by the button that goes with adding items.
    f->btnFuseType->click();
    EXPECT_EQ(f->tcMainPower->currentWidget(), f->tiFuseTypes);
}

TEST_F(PowerFrames, TestFuseBoxesWithoutAsking)
{
    TframeMainPower *f = openPower();
    ASSERT_NE(f, nullptr);
    f->mTestFuseBox->trigger();
    // Unlike the test buildings, this menu item replaces the contents without a question.
    EXPECT_TRUE(prompts->shown.isEmpty());
    // Three boxes with three fuses each, 12 lines. The fuse types are replaced as well: 16 rows,
    // whatever SetUp and the project had left.
    EXPECT_EQ(TreeLines(f->tvPower).size(), 3 + 9);
    EXPECT_EQ(f->grdFuseType->rowCount(), 16);
    EXPECT_NE(ItemAt(f->tvPower, "Aut. 3.3(2P/16A)"), nullptr);
}

// ------------------------------------------------------------ bus power

TEST_F(PowerFrames, BusPowerSumsEachSourcesOwnLoads)
{
    // The project already has a source with key 1, shown below as VOEDING 1; this adds a second
    // one to keep the two sums apart.
    const int second = newRow("BUS_PWSOURCE", "PWSOURCEID", "DESCRIPTION", {"VOEDING 2"});
    // Member, source and load. Source 1 has 2.5 + 0 + 0.16 + 0.2 = 2.86, and source 2 has the 1.25
    // of M2 alone.
    const std::tuple<const char *, int, double> loads[] = {
        {"M1", 1, 2.5}, {"M2", second, 1.25}, {"M3", 1, 0}, {"M4", 1, 0.16}, {"M5", 1, 0.2}};
    for (const auto &[id, source, load] : loads)
        Db().exec(QStringLiteral("UPDATE MEMBERS SET BUS_PWR = ?, BUS_LOAD = ? WHERE MEMBERID = ?"),
                  {source, load, QString::fromLatin1(id)});
    Open(QStringLiteral("BusPower"));
    auto *f = Editor<TframeBusPower>(QStringLiteral("TframeBusPower"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(main->tcMain->currentWidget()->objectName(), QStringLiteral("tiBusPower"));
    // Two sources and four members. M3 belongs to source 1 but has a load of 0 and is left out.
    EXPECT_EQ(TreeLines(f->tvBusPower).size(), 6);
    // The smallest load comes first, so the members are not in the order of their addresses: 2.17
    // is last.
    EXPECT_EQ(Children(f->tvBusPower, "VOEDING 1 (Busload: 2.86)"),
              (QStringList{"(0.16) 3.6 Drukknop bad, PQN_21", "(0.2) 4.1 Drukknop zolder, PQN_21",
                           "(2.5) 2.17 Relais keuken, SWC_4"}));
    EXPECT_EQ(Children(f->tvBusPower, "VOEDING 2 (Busload: 1.25)"), QStringList{"(1.25) 2.18 Relais living, SWC_4"});
    EXPECT_EQ(structure::TagText(ItemAt(f->tvBusPower, "VOEDING 2 (Busload: 1.25)")), QString::number(second));
    f->btnBack->click();
    EXPECT_EQ(main->tcMain->currentWidget()->objectName(), QStringLiteral("tiNavigation"));
}

// ------------------------------------------------------------ home server

namespace {

// Runs the program against a fake home server in the same process, with the project's tables
// served by providers in place of a local database. The tables must be in place before start,
// since the program reads them when it connects. The test then works the building overview as
// usual and looks in the provider's table to see what arrived.
class HomeServerBuilding : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The registry is static and outlives a test, so it is emptied before and after; otherwise
        // editors of one test would still be registered in the next.
        TEditorRegistry::Clear();
        RegisterStructureEditors();
        ASSERT_TRUE(server.listen());
        // The field definitions come from the program's own datasets, so the served columns match
        // what the program expects to read. An empty row list gives a table with columns and no
        // rows.
        providers.setTable(QStringLiteral("dspProjS"), dm->cdsProjS->fieldDefs(),
                           {{{"PROJSID", 1}, {"GUID", "HGW-GUID"}, {"UNAAM", "Familie Server"}}});
        providers.setTable(QStringLiteral("dspMembers"), dm->cdsMembers->fieldDefs(), {});
        providers.setTable(QStringLiteral("dspToSync"), dm->cdsToSync->fieldDefs(), {});
        providers.setTable(QStringLiteral("dspDBVersion"), dm->cdsDBVersion->fieldDefs(),
                           {{{"DBVERSIONID", 1}, {"DBVERSIONNR", 15}}});
        // Villa, with key 7, gets the floor and the room below; Atelier, with key 8, starts empty
        // and receives the floor that the test adds.
        providers.setTable(QStringLiteral("dspBuilding"), dm->cdsBuilding->fieldDefs(),
                           {{{"BUILDINGID", 7}, {"BUILDING", "Villa"}}, {{"BUILDINGID", 8}, {"BUILDING", "Atelier"}}});
        providers.setTable(QStringLiteral("dspFloor"), dm->cdsFloor->fieldDefs(),
                           {{{"FLOORID", 21}, {"BUILDINGID", 7}, {"FLOOR", "Kelder"}}});
        providers.setTable(QStringLiteral("dspRoom"), dm->cdsRoom->fieldDefs(),
                           {{{"ROOMID", 31}, {"FLOORID", 21}, {"ROOM", "Wijnkelder"}}});
    }
    void TearDown() override
    {
        // The connection object is a singleton that outlives the fixture. It is closed here, while
        // the server still exists, because the fixture's members are destroyed after TearDown.
        ZavDSConnectionRemote::instance().sqlHGW.close();
        MainWindowFixture::TearDown();
        TEditorRegistry::Clear();
    }

    // The server is declared before the providers, which take it in their constructor. Members are
    // destroyed in reverse order, so the providers go first.
    trv::fake::FakeHomeServer server;
    trv::fake::FakeProviders providers{server, trv::fake::FakeHomeServer::className};
};

} // namespace

TEST_F(HomeServerBuilding, TheBuildingTreeComesFromTheServer)
{
    TKVSXEAppIniSettings::SetServerActive(true);
    TKVSXEAppIniSettings::SetServerIP(QStringLiteral("127.0.0.1"));
    // The setting is the bus port, and the data connection uses the port one above it. A fake
    // server listening on 50001 therefore needs 50000 here.
    TKVSXEAppIniSettings::SetServerBusPort(server.port() - 1);
    start();
    // If no project opened, the messages the program showed are printed, which usually tell why
    // the connection failed.
    ASSERT_TRUE(projectShown()) << prompts->shown.join(QStringLiteral(" | ")).toStdString();
    DataModuleKVS->RetForm = QStringLiteral("MainBuilding");
    // RetForm names the editor and this call opens it. Set in the other order, the navigation
    // would not know which one is wanted.
    main->Navigation->ActivateAFrame();
    // The cast gives null both for an editor that was not made and for one of another type; the
    // ASSERT stops the test in either case.
    auto *f = dynamic_cast<TframeMainBuilding *>(main->Navigation->Dispatcher().editor(QStringLiteral("TframeMainBuilding")));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(TreeLines(f->tvBuilding), (QStringList{"Villa", "  Kelder", "    Wijnkelder", "Atelier"}));

    // A floor added in the screen reaches the server's table.
    Click(f->tvBuilding, "Atelier");
    f->edFloor->setText(QStringLiteral("Mezzanine"));
    f->btnAddFloor->click();
    EXPECT_EQ(TreeLines(f->tvBuilding), (QStringList{"Villa", "  Kelder", "    Wijnkelder", "Atelier", "  Mezzanine"}));
    // A reference to the provider's own table and not a copy, so it shows what the add has written
    // on the server's side.
    const trv::DataPacket &floors = providers.tables[QStringLiteral("dspFloor")];
    ASSERT_EQ(floors.rows.size(), 2u);
    // The column is found by its field name, as a packet row holds bare values in field order. The
    // value 8 is Atelier, the building that was clicked.
    EXPECT_EQ(floors.rows[1][size_t(trv::indexOfField(floors.fields, "BUILDINGID"))].toInt(), 8);
}

// ------------------------------------------------------------ drawing navigation

namespace {
class DrawingNavigation : public MainWindowFixture {};
} // namespace

TEST_F(DrawingNavigation, TheDrawingPagesSlideWithBackAndNext)
{
    start();
    // Made with the open project's page, on the navigation's first use.
    TMainNavigation &nav = *main->Navigation;
    ASSERT_NE(main->fGraphNav, nullptr);
    EXPECT_EQ(main->fGraphNav->parentWidget(), nav.tiNavigationScreens);
    QStackedWidget *screens = main->fGraphNav->tcNavScreens;
    ASSERT_EQ(screens->count(), 3);
    // Both levels of pages are set by hand, so the steps start from the original navigation page
    // however the program opened.
    main->tcMain->setCurrentWidget(main->tiNavigation);
    nav.tcNavigation->setCurrentWidget(nav.tiNavigationOriginal);
    // Each step has the button to click, then the page and the drawing index expected after it.
    // Button7 goes forward: its first click opens the drawings at index 0, and at the last one,
    // index 2, a further click stays there. Button4 goes back, and from index 0 it returns to the
    // original page, with the index left at 0.
    const std::pair<QPushButton *, std::pair<QWidget *, int>> steps[] = {
        {nav.Button7, {nav.tiNavigationScreens, 0}}, {nav.Button7, {nav.tiNavigationScreens, 1}},
        {nav.Button7, {nav.tiNavigationScreens, 2}}, {nav.Button7, {nav.tiNavigationScreens, 2}},
        {nav.Button4, {nav.tiNavigationScreens, 1}}, {nav.Button4, {nav.tiNavigationScreens, 0}},
        {nav.Button4, {nav.tiNavigationOriginal, 0}}};
    // Counts the steps for the failure message, as the same button occurs several times in the
    // table.
    int i = 0;
    for (const auto &[button, want] : steps) {
        button->click();
        EXPECT_EQ(nav.tcNavigation->currentWidget(), want.first) << "step " << i;
        EXPECT_EQ(screens->currentIndex(), want.second) << "step " << i;
        ++i;
    }
}
