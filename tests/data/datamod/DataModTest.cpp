// The central data module on an in-memory store: write-through, counters
// per family, private instances, module hooks, reconcile errors, the
// designer's button creation, the action-test panel and the facade.
#include "FakeTableStore.h"

#include "data/DataMod.h"
#include "data/DataModSun.h"
#include "data/DataModTables.h"
#include "data/TRV_TheLocations.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

using dmtest::FakeStore;
using trv::DataSet;

namespace {

// Gives each test its own fake store and data module. The TOpenDataSets functions take no module
// argument and work on the global DataModuleKVS, so the fixture points that at its own instance.
class DataModFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = std::make_shared<FakeStore>();
        dm = std::make_unique<TDataModuleKVS>();
        // The providers have to be in place before a test opens its first dataset, because opening
        // reads through them.
        dm->SetProviderFactory(dmtest::fakeProviders(store));
        DataModuleKVS = dm.get();
        // SaveAllXML does nothing without a project folder or a home-server link, so the save
        // tests depend on this path being set.
        ZavTheLocations::instance().ProjDir = QStringLiteral("/tmp/project/");
    }
    // Runs before the fixture's members are destroyed, so the global pointer is cleared while the
    // module still exists. The writers and OnMTUpdateReady are static and hold lambdas that refer
    // to a test's local variables, so they must not outlive that test.
    void TearDown() override
    {
        DataModuleKVS = nullptr;
        TDataModuleKVS::ModuleWriters() = TModuleWriters{};
        TDataModuleKVS::OnMTUpdateReady = nullptr;
        ZavTheLocations::instance().ProjDir.clear();
    }
    // Builds a MEMBERS row for seeding the store directly, past the data module. Taking the key
    // from nextKey and advancing it keeps the keys of seeded rows apart.
    QVariantMap member(const QString &id, int group, int address, const QString &name)
    {
        return {{QStringLiteral("MEMBERKEY"), store->nextKey++}, {QStringLiteral("MEMBERID"), id},
                {QStringLiteral("GROUP"), group}, {QStringLiteral("ADDRESS"), address},
                {QStringLiteral("NAME"), name}};
    }
    std::shared_ptr<FakeStore> store;
    // Declared after the store, so it is destroyed first. The global DataModuleKVS is a plain
    // pointer to this object and does not own it.
    std::unique_ptr<TDataModuleKVS> dm;
};

// A snapshot of the update counters and the backup flag. It is filled by position, here and in the
// case table further down, so reordering the fields means reordering both.
struct Counts {
    int cloud, all, modules, upnp, mt, building, project;
    bool backup;
};

Counts counts(const TDataModuleKVS &d)
{
    return {d.CloudProjectUpdateNr, d.UpdateNr, d.UpdateNrModules, d.UpdateNrUpNP, d.UpdateNrMT,
            d.UpdateNrBuilding, d.UpdateNrProject, d.BackupReadyForVLT};
}

} // namespace

// Counts the bound events on the live datasets, whereas the registry test counts the bindings as
// declared. An event with a handler converts to 1 and an empty one to 0.
TEST_F(DataModFixture, HandlersBoundPerEvent)
{
    int afterInsert = 0, afterPost = 0, afterDelete = 0, afterScroll = 0, calc = 0, reconcile = 0, afterApply = 0,
        beforePost = 0;
    for (DataSet *ds : dm->TableDataSets()) {
        afterInsert += bool(ds->afterInsert);
        afterPost += bool(ds->afterPost);
        afterDelete += bool(ds->afterDelete);
        afterScroll += bool(ds->afterScroll);
        calc += bool(ds->onCalcFields);
        reconcile += bool(ds->onReconcileError);
        afterApply += bool(ds->afterApplyUpdates);
        beforePost += bool(ds->beforePost);
    }
    EXPECT_EQ(afterInsert, 73);   // 62 plain + 11 that also take a parent's key
    EXPECT_EQ(afterPost, 73);     // 62 write-through + 11 module hooks
    EXPECT_EQ(afterDelete, 73);   // write-through everywhere but DBVERSIE
    EXPECT_EQ(afterScroll, 37);   // 36 action datasets + the members' empty handler
    EXPECT_EQ(calc, 41);
    EXPECT_EQ(reconcile, 72);     // 71 + DBVERSIE's own
    EXPECT_EQ(afterApply, 73);    // all but CONNECTEDCLIENTS
    EXPECT_EQ(beforePost, 1);
    EXPECT_EQ(dm->cdsVersie->afterPost, nullptr);
    // Every dataset is reachable under its component name.
#define DATAMOD_CHECK(n) EXPECT_NE(dm->n, nullptr) << #n;
    // The two lists apply the macro to each dataset member they name, so a dataset added to a list
    // is checked here without a change to this test.
    DATAMOD_TABLE_DATASETS(DATAMOD_CHECK)
    DATAMOD_MEMORY_DATASETS(DATAMOD_CHECK)
#undef DATAMOD_CHECK
}

// One post and one delete on a table of each family.
TEST_F(DataModFixture, PostsAndDeletesMoveTheirFamilysCounters)
{
    // The expected values follow the field order of Counts. The cloud counter starts at 0 and the
    // others at -1, so SWC, with 1, 0, 0 and true, moved the cloud, overall and module counters
    // and made a backup due. MSTATE keeps the starting values throughout.
    const struct {
        const char *table;
        const char *textField;
        Counts afterPost;
    } cases[] = {
        {"SWC", "ACTIONID", {1, 0, 0, -1, -1, -1, -1, true}},
        {"FUSEBOX", "FUSEBOX", {1, 0, 0, -1, -1, -1, -1, true}},
        {"BUILDING", "BUILDING", {0, 0, -1, -1, -1, 0, -1, true}},
        {"PROJS", "GUID", {0, 0, -1, -1, -1, -1, 0, true}},
        {"MTEXPORT", "NAAM", {0, 0, -1, -1, 0, -1, -1, true}},
        {"NUVOPLAYERS", "MAC", {0, 0, -1, 0, -1, -1, -1, false}},
        {"UPNP", "MEMBERID", {0, 0, -1, 0, -1, -1, -1, false}},
        {"CONNECTEDCLIENTS", "USERIP", {0, -1, -1, -1, -1, -1, -1, false}},
        {"MSTATE", "STATE", {0, -1, -1, -1, -1, -1, -1, false}},
    };
    int designerReady = 0;
    TDataModuleKVS::OnMTUpdateReady = [&] { ++designerReady; };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        designerReady = 0;
        // A new store and module for each case put the counters back at their starting values, so
        // that one table's post cannot show up in the next case.
        store = std::make_shared<FakeStore>();
        dm = std::make_unique<TDataModuleKVS>();
        dm->SetProviderFactory(dmtest::fakeProviders(store));
        // The assignment above destroyed the previous module, so the global has to be moved to the
        // new one before a dataset is opened.
        DataModuleKVS = dm.get();
        DataSet *ds = dm->DataSetByName(QString::fromLatin1(c.table));
        ASSERT_NE(ds, nullptr);
        TOpenDataSets::OpenADataSet(ds);
        ASSERT_TRUE(ds->active());
        ds->append();
        ds->fieldByName(QString::fromLatin1(c.textField)).setValue(QStringLiteral("x"));
        ds->post();
        const Counts a = counts(*dm);
        // The designer callback must fire exactly once for the MTEXPORT post and not at all for
        // the other tables.
        EXPECT_EQ(designerReady, QString::fromLatin1(c.table) == QLatin1String("MTEXPORT") ? 1 : 0);
        EXPECT_EQ(a.cloud, c.afterPost.cloud);
        EXPECT_EQ(a.all, c.afterPost.all);
        EXPECT_EQ(a.modules, c.afterPost.modules);
        EXPECT_EQ(a.upnp, c.afterPost.upnp);
        EXPECT_EQ(a.mt, c.afterPost.mt);
        EXPECT_EQ(a.building, c.afterPost.building);
        EXPECT_EQ(a.project, c.afterPost.project);
        EXPECT_EQ(a.backup, c.afterPost.backup);
        ASSERT_EQ(store->rows.value(QString::fromLatin1(c.table)).size(), 1) << "reached the store";
        // The row got the store's key back and can be deleted at once.
        EXPECT_GT(ds->field(0).asInteger(), 0);
        // A delete is written through like a post: the row leaves the store and no change stays
        // pending.
        ds->remove();
        EXPECT_TRUE(store->rows.value(QString::fromLatin1(c.table)).isEmpty());
        EXPECT_EQ(ds->changeCount(), 0);
        // Where the post moved the overall counter, the delete moves it once more, from 0 to 1.
        // The two tables that expect -1 are skipped.
        if (c.afterPost.all >= 0) {
            EXPECT_EQ(dm->UpdateNr, c.afterPost.all + 1);
        }
    }
}

TEST_F(DataModFixture, NewRowsGetDecreasingTemporaryKeysAndParentKeys)
{
    TOpenDataSets::BuildingOpen();
    TOpenDataSets::FloorOpen();
    dm->cdsBuilding->append();
    dm->cdsBuilding->fieldByName(QStringLiteral("BUILDING")).setValue(QStringLiteral("Huis"));
    dm->cdsBuilding->post();
    // Read after the post, because the row then carries the key that the store gave it, and the
    // floor must take over that key.
    const int building = dm->cdsBuilding->fieldByName(QStringLiteral("BUILDINGID")).asInteger();
    dm->cdsFloor->append();
    const int k1 = dm->cdsFloor->fieldByName(QStringLiteral("FLOORID")).asInteger();
    // Temporary keys are negative, which keeps them apart from the positive keys the store hands
    // out.
    EXPECT_LT(k1, 0);
    EXPECT_EQ(dm->cdsFloor->fieldByName(QStringLiteral("BUILDINGID")).asInteger(), building);
    dm->cdsFloor->cancel();
    dm->cdsFloor->append();
    // A cancelled row does not give its temporary key back: if the first was -5, the next is -6.
    EXPECT_EQ(dm->cdsFloor->fieldByName(QStringLiteral("FLOORID")).asInteger(), k1 - 1);
    dm->cdsFloor->cancel();
}

TEST_F(DataModFixture, MembersApplyRebuildsDictionariesActionTablesDoNot)
{
    store->rows[QStringLiteral("MEMBERS")] << member(QStringLiteral("1001"), 3, 12, QStringLiteral("Keuken"));
    TOpenDataSets::MembersOpen();
    TOpenDataSets::SWCOpen();
    // Fills the lookup maps from the members. di_ID2GrAdNm maps a member's id to group, address
    // and name joined by semicolons, here 3;12;Keuken.
    dm->CreateDictionaries();
    EXPECT_EQ(dm->di_ID2GrAdNm.value(QStringLiteral("1001")), QStringLiteral("3;12;Keuken"));

    // An action line whose member arrives in the store behind our back:
    // applying an action table leaves the dictionaries as they were.
    store->rows[QStringLiteral("MEMBERS")] << member(QStringLiteral("2002"), 4, 1, QStringLiteral("Hal"));
    dm->cdsSWC->append();
    dm->cdsSWC->fieldByName(QStringLiteral("ACTIONID")).setValue(QStringLiteral("1001"));
    dm->cdsSWC->post();
    EXPECT_FALSE(dm->di_ID2GrAdNm.contains(QStringLiteral("2002")));
    // AName is not set by the test: it follows from ACTIONID, where 1001 leads to the name Keuken.
    EXPECT_EQ(dm->cdsSWC->fieldByName(QStringLiteral("AName")).asString(), QStringLiteral("Keuken"));

    dm->cdsMembers->append();
    dm->cdsMembers->fieldByName(QStringLiteral("MEMBERID")).setValue(QStringLiteral("3003"));
    dm->cdsMembers->fieldByName(QStringLiteral("GROUP")).setValue(5);
    dm->cdsMembers->fieldByName(QStringLiteral("ADDRESS")).setValue(7);
    dm->cdsMembers->fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("Bureau"));
    dm->cdsMembers->post();
    // Member 2002 was written just to the store, so finding it here shows that the post on the
    // members made the dictionaries take in the store's current rows, not merely the row just
    // posted.
    EXPECT_EQ(dm->di_ID2GrAdNm.value(QStringLiteral("2002")), QStringLiteral("4;1;Hal"));
    // The group and address maps use the two numbers joined by a semicolon as their key, so group
    // 5 and address 7 are found under 5;7.
    EXPECT_EQ(dm->Dict_GroupAddresToMemberID.value(QStringLiteral("5;7")), QStringLiteral("3003"));
    EXPECT_EQ(dm->Dict_GroupAddresToNameMemberID.value(QStringLiteral("5;7")), QStringLiteral("Bureau;3003"));
    ASSERT_NE(dm->cdsIncoming, nullptr);
    EXPECT_EQ(dm->cdsIncoming->recordCount(), dm->cdsMembers->recordCount());
}

// The members' second cursors stand on the rows of the open table: after a
// save that reopens the members they see what the database holds now, not
// the rows of the closed table.
TEST_F(DataModFixture, MemberCursorsFollowAReopenOfTheMembers)
{
    store->rows[QStringLiteral("MEMBERS")] << member(QStringLiteral("1001"), 3, 12, QStringLiteral("Keuken"));
    TOpenDataSets::MembersOpen();
    dm->CreateDictionaries();
    ASSERT_NE(dm->cdsInsertData, nullptr);
    EXPECT_EQ(dm->cdsInsertData->recordCount(), 1);

    store->rows[QStringLiteral("MEMBERS")] << member(QStringLiteral("2002"), 4, 1, QStringLiteral("Hal"));
    // With true the members are saved and then read again, which brings in row 2002. Cursors still
    // tied to the earlier rows would count 1 here.
    TOpenDataSets::MembersSave(true);
    for (trv::DataSet *c : {dm->cdsInsertData, dm->cdsIncoming}) {
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->recordCount(), 2) << c->name().toStdString();
        EXPECT_TRUE(c->locate(QStringLiteral("MEMBERID"), {QStringLiteral("2002")})) << c->name().toStdString();
    }
    // A row posted through the members shows in the cursors at once.
    dm->cdsMembers->append();
    dm->cdsMembers->fieldByName(QStringLiteral("MEMBERID")).setValue(QStringLiteral("3003"));
    dm->cdsMembers->post();
    // No save or reopen lies between the post and this lookup, so the cursor must share its rows
    // with the members and not hold a copy.
    EXPECT_TRUE(dm->cdsInsertData->locate(QStringLiteral("MEMBERID"), {QStringLiteral("3003")}));
}

// Two members share group 1 and address 1, so a map keyed by address has room for one of them. The
// map keyed by member id keeps both, and the clash is logged with its key, 1;1.
TEST_F(DataModFixture, DuplicateGroupAddressKeepsTheFirstMember)
{
    store->rows[QStringLiteral("MEMBERS")] << member(QStringLiteral("1"), 1, 1, QStringLiteral("Eerste"))
                                           << member(QStringLiteral("2"), 1, 1, QStringLiteral("Tweede"));
    trv::test::LogCapture log;
    // The members are not opened first: CreateDictionaries gets at the stored rows by itself.
    dm->CreateDictionaries();
    EXPECT_EQ(dm->Dict_GroupAddresToName.value(QStringLiteral("1;1")), QStringLiteral("Eerste"));
    EXPECT_EQ(dm->di_ID2GrAdNm.size(), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("TDataModuleKVS.CreateDictionaries/Dict_GroupAddresToName: 1;1")));
}

// The counters belong to the project, not to the instance: a change made
// through a private instance makes the backup due as well.
TEST_F(DataModFixture, PrivateInstancesShareCountersNotFlags)
{
    // Set on the shared module before the private one is made, so the checks can show that the
    // flag is neither handed to the private instance nor changed by it.
    dm->HoldBusProgramming = true;
    {
        auto p = TDataModuleKVS::CreatePrivate();
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->IsPrivate());
        EXPECT_FALSE(p->HoldBusProgramming);
        // The dataset is passed in explicitly because SWCOpen() would open the shared module's
        // table and not this one.
        TOpenDataSets::OpenADataSet(p->cdsSWC);
        p->cdsSWC->append();
        p->cdsSWC->fieldByName(QStringLiteral("MEMBERID")).setValue(QStringLiteral("1001"));
        p->cdsSWC->post();
    }
    EXPECT_TRUE(dm->HoldBusProgramming);
    // These are the values that a post on SWC gives in the counter test above. They are read after
    // the private instance is gone, so the shared module must see the counts without it.
    EXPECT_EQ(dm->UpdateNr, 0);
    EXPECT_EQ(dm->CloudProjectUpdateNr, 1);
    EXPECT_TRUE(dm->BackupReadyForVLT);
    // The shared instance reads what the private one applied.
    TOpenDataSets::SWCOpen();
    // SWC is linked to the members by MemberID. Without the link the count covers the whole table
    // and not just the current member's rows; the link is put back afterwards.
    dm->cdsSWC->clearMasterSource();
    EXPECT_EQ(dm->cdsSWC->recordCount(), 1);
    dm->cdsSWC->setMasterSource(dm->cdsMembers, QStringLiteral("MemberID"), QStringLiteral("MemberID"));
}

TEST_F(DataModFixture, ModuleHooksProgramThePostedRowsMember)
{
    // The writers note their calls here in place of programming a module. Both capture the list by
    // reference, and the fixture removes them when the test ends.
    QStringList calls;
    TDataModuleKVS::ModuleWriters().ProgramDB2Mod_RGBWC = [&](const QString &id, int nr) {
        calls << QStringLiteral("RGBWC %1 %2").arg(id).arg(nr);
        return QStringLiteral("OK");
    };
    TDataModuleKVS::ModuleWriters().ProgramDB2Mod_HVQSETT = [&](const QString &id) {
        calls << QStringLiteral("HVQSETT %1").arg(id);
        return QStringLiteral("OK");
    };
    store->rows[QStringLiteral("MEMBERS")] << member(QStringLiteral("A"), 1, 1, QStringLiteral("a"))
                                           << member(QStringLiteral("B"), 1, 2, QStringLiteral("b"));
    TOpenDataSets::MembersOpen();
    TOpenDataSets::RGBWCOpen();
    dm->cdsRGBWC->clearMasterSource();
    // The posted row belongs to B while the members stand on A, so a hook that took its id from
    // the members' cursor would report A and fail the check.
    dm->cdsMembers->first(); // the shared cursor stands on A
    dm->cdsRGBWC->append();
    dm->cdsRGBWC->fieldByName(QStringLiteral("MEMBERID")).setValue(QStringLiteral("B"));
    dm->cdsRGBWC->fieldByName(QStringLiteral("COLORNR")).setValue(4);
    dm->cdsRGBWC->post();
    EXPECT_EQ(calls, QStringList{QStringLiteral("RGBWC B 4")});
    EXPECT_EQ(store->rows.value(QStringLiteral("RGBWC")).size(), 1);

    // While default rows are created: neither applied nor programmed, and
    // clearing the flag alone sends nothing until the table is saved.
    calls.clear();
    // With CreatingModule set, a post stays in the dataset as a pending change: changeCount is 1
    // and the store still holds the one earlier row.
    dm->CreatingModule = true;
    dm->cdsRGBWC->append();
    dm->cdsRGBWC->fieldByName(QStringLiteral("MEMBERID")).setValue(QStringLiteral("B"));
    dm->cdsRGBWC->post();
    dm->CreatingModule = false;
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(store->rows.value(QStringLiteral("RGBWC")).size(), 1);
    EXPECT_EQ(dm->cdsRGBWC->changeCount(), 1);
    // The explicit save brings the store to two rows but does not call the writer, so default rows
    // reach the database without programming a module.
    EXPECT_TRUE(TOpenDataSets::RGBWCSave());
    EXPECT_EQ(store->rows.value(QStringLiteral("RGBWC")).size(), 2);
    EXPECT_TRUE(calls.isEmpty());

    // An air-conditioning table without a module writer registered: only saved.
    TOpenDataSets::OpenADataSet(dm->cdsHVQPRESET);
    dm->cdsHVQPRESET->clearMasterSource();
    dm->cdsHVQPRESET->append();
    dm->cdsHVQPRESET->fieldByName(QStringLiteral("MEMBERID")).setValue(QStringLiteral("A"));
    dm->cdsHVQPRESET->post();
    EXPECT_EQ(store->rows.value(QStringLiteral("HVQPRESET")).size(), 1);
    TOpenDataSets::OpenADataSet(dm->cdsHVQSETT);
    dm->cdsHVQSETT->clearMasterSource();
    // ReadingOut holds back the module writer while rows are posted.
    dm->ReadingOut = true;
    dm->cdsHVQSETT->append();
    dm->cdsHVQSETT->fieldByName(QStringLiteral("MEMBERID")).setValue(QStringLiteral("A"));
    dm->cdsHVQSETT->post();
    dm->ReadingOut = false;
    EXPECT_TRUE(calls.isEmpty());
    // The same row posted again with the flag off does reach the writer, which shows that the
    // earlier silence came from ReadingOut and not from a missing hook.
    dm->cdsHVQSETT->edit();
    dm->cdsHVQSETT->fieldByName(QStringLiteral("UNITS")).setValue(2);
    dm->cdsHVQSETT->post();
    EXPECT_EQ(calls, QStringList{QStringLiteral("HVQSETT A")});
}

// A row the database refuses: the user sees the database's message, the row
// stays pending (and the module is not programmed), other tables still work.
TEST_F(DataModFixture, FailedApplyKeepsTheRowPending)
{
    // Catches the messages meant for the user, so the refusal can be checked without a dialog
    // waiting for an answer.
    trv::test::PromptScope prompts;
    trv::test::LogCapture log;
    int programmed = 0;
    TDataModuleKVS::ModuleWriters().ProgramDB2Mod_RGBW = [&](const QString &, int) { ++programmed; return QStringLiteral("OK"); };
    TOpenDataSets::PQNOpen();
    dm->cdsPQN->clearMasterSource();
    dm->cdsPQN->append();
    // The fake store refuses a row that holds this value, which stands for a database constraint
    // error.
    dm->cdsPQN->fieldByName(QStringLiteral("PQNMEMO")).setValue(QStringLiteral("FAIL"));
    dm->cdsPQN->post();
    EXPECT_EQ(dm->cdsPQN->changeCount(), 1);
    EXPECT_EQ(dm->cdsPQN->recordCount(), 1);
    ASSERT_EQ(prompts->shown.size(), 1);
    EXPECT_TRUE(prompts->shown.first().contains(QStringLiteral("violation")));
    EXPECT_TRUE(log.contains(QStringLiteral("DataModuleKVS.cdsReconcileError/cdsPQN")));
    // Nothing was stored: no counter moves and no backup is due.
    EXPECT_EQ(dm->UpdateNr, -1);
    EXPECT_EQ(dm->CloudProjectUpdateNr, 0);
    EXPECT_FALSE(dm->BackupReadyForVLT);

    // The same refusal on a table with a module hook. The writer must stay uncalled, because a
    // module programmed from a refused row would differ from the database.
    TOpenDataSets::RGBWOpen();
    dm->cdsRGBW->clearMasterSource();
    dm->cdsRGBW->append();
    dm->cdsRGBW->fieldByName(QStringLiteral("ACTIONID")).setValue(QStringLiteral("FAIL"));
    dm->cdsRGBW->post();
    EXPECT_EQ(programmed, 0);

    TOpenDataSets::QTHOpen();
    dm->cdsQTH->clearMasterSource();
    dm->cdsQTH->append();
    dm->cdsQTH->post();
    EXPECT_EQ(store->rows.value(QStringLiteral("QTH")).size(), 1);
    EXPECT_EQ(dm->UpdateNr, 0);
    EXPECT_TRUE(dm->BackupReadyForVLT);

    // Saving with its query does not reload over the pending row, and the
    // project-wide close keeps that table open with it.
    EXPECT_FALSE(TOpenDataSets::PQNSave(true));
    EXPECT_EQ(dm->cdsPQN->changeCount(), 1);
    // Opening a table that is already open must not read it again either, as that would throw away
    // the pending row.
    TOpenDataSets::PQNOpen();
    EXPECT_EQ(dm->cdsPQN->changeCount(), 1);
    // Nor does an editor that opens on it.
    TOpenDataSets::OpenForScreen(QStringLiteral("PQN"));
    EXPECT_EQ(dm->cdsPQN->changeCount(), 1);
    EXPECT_EQ(dm->cdsPQN->recordCount(), 1);
    // PQN stays open because closing it would lose the refused change, while QTH, with nothing
    // pending, closes as usual.
    TOpenDataSets::SaveAllXML(true);
    EXPECT_TRUE(dm->cdsPQN->active());
    EXPECT_EQ(dm->cdsPQN->changeCount(), 1);
    EXPECT_FALSE(dm->cdsQTH->active());
}

TEST_F(DataModFixture, MissingTableIsLoggedOthersStillOpen)
{
    store->missingTables << QStringLiteral("EID");
    trv::test::LogCapture log;
    TOpenDataSets::EIDOpen();
    // Reached just because EIDOpen() logs the missing table and returns. An exception from it
    // would end the test here.
    TOpenDataSets::SWQOpen();
    EXPECT_FALSE(dm->cdsEID->active());
    EXPECT_TRUE(dm->cdsSWQ->active());
    EXPECT_TRUE(log.contains(QStringLiteral("TOpenDataSets.OpenADataSet/opening cdsEID")));
}

TEST_F(DataModFixture, SaveAllClosesEveryTableMembersLast)
{
    QStringList closed;
    for (DataSet *ds : dm->TableDataSets()) {
        TOpenDataSets::OpenADataSet(ds);
        // Notes each close by dataset name, so the list gives the order in which the save works
        // through the tables.
        ds->afterClose = [&closed](DataSet &d) { closed << d.name(); };
    }
    TOpenDataSets::SaveAllXML(false);
    for (DataSet *ds : dm->TableDataSets())
        EXPECT_TRUE(ds->active()) << ds->name().toStdString();
    // The save with false may close and reopen tables as well, so its entries are dropped before
    // the run whose order is checked.
    closed.clear();
    TOpenDataSets::SaveAllXML(true);
    // Each table is saved with its query (closed and reopened) and then
    // closed, in the fixed order, the members last.
    QStringList order;
    // A table saved and then closed is noted twice in a row. Collapsing neighbours turns A, A, B,
    // B into A, B, while a table that came back later would still show up as an extra entry.
    for (const QString &n : closed)
        if (order.isEmpty() || order.last() != n)
            order << n;
    QStringList expected;
    // The order lists hold short names while the close events report component names, so the names
    // are converted through DataSetByName before they are compared.
    for (const QString &t : datamod::saveAllOrder() + datamod::designerSaveOrder() + QStringList{QStringLiteral("Members")})
        expected << dm->DataSetByName(t)->name();
    EXPECT_EQ(order, expected);
    for (const QString &t : datamod::saveAllOrder() + datamod::designerSaveOrder() + QStringList{QStringLiteral("Members")})
        EXPECT_FALSE(dm->DataSetByName(t)->active()) << t.toStdString();
    // Not covered by the project-wide save.
    EXPECT_TRUE(dm->cdsAQPC->active());
    EXPECT_TRUE(dm->cdsMState->active());

    // Without a project folder and a home-server link it does nothing.
    ZavTheLocations::instance().ProjDir.clear();
    TOpenDataSets::SWCOpen();
    TOpenDataSets::SaveAllXML(true);
    EXPECT_TRUE(dm->cdsSWC->active());
}

TEST_F(DataModFixture, AHomeSaveWhoseReadFailsKeepsTheTableAndTriesAgain)
{
    store->rows[QStringLiteral("SWC")] = {{{QStringLiteral("SWCID"), store->nextKey++}, {QStringLiteral("ACTIONNR"), 1}}};
    TOpenDataSets::SWCOpen();
    ASSERT_EQ(dm->cdsSWC->recordCount(), 1);

    // The table cannot be read again: it stays open on what it showed.
    store->missingTables << QStringLiteral("SWC");
    {
        trv::test::LogCapture log;
        // With false the tables are read again but left open. Here the read of SWC fails, so the
        // error is logged and the row on screen must survive.
        TOpenDataSets::SaveAllXML(false);
        EXPECT_TRUE(log.contains(QStringLiteral("TOpenDataSets.SaveADataSet/saving cdsSWC")));
    }
    EXPECT_TRUE(dm->cdsSWC->active());
    EXPECT_EQ(dm->cdsSWC->recordCount(), 1);

    // The next Home reads it again, with what arrived meanwhile.
    store->missingTables.clear();
    store->rows[QStringLiteral("SWC")] << QVariantMap{{QStringLiteral("SWCID"), store->nextKey++},
                                                       {QStringLiteral("ACTIONNR"), 2}};
    // The failure leaves nothing behind that blocks a retry: the same call now reads both rows,
    // the old one and the one added to the store.
    TOpenDataSets::SaveAllXML(false);
    EXPECT_TRUE(dm->cdsSWC->active());
    EXPECT_EQ(dm->cdsSWC->recordCount(), 2);
}

// A filter left on by an earlier user would hide rows from the next one, so opening switches it
// off even when the table is already open.
TEST_F(DataModFixture, OpeningDropsAFilter)
{
    TOpenDataSets::SWCOpen();
    dm->cdsSWC->setFilter(QStringLiteral("ACTIONNR = 3"));
    dm->cdsSWC->setFiltered(true);
    TOpenDataSets::SWCOpen();
    EXPECT_FALSE(dm->cdsSWC->filtered());
}

TEST_F(DataModFixture, NewButtonGetsItsFourActions)
{
    TOpenDataSets::OpenAll_MT_XML();
    dm->cdsMTExport->append();
    dm->cdsMTExport->fieldByName(QStringLiteral("NAAM")).setValue(QStringLiteral("App"));
    dm->cdsMTExport->post();
    // Read after the post, when the row has the store's key, because the new actions are checked
    // against it.
    const int exportId = dm->cdsMTExport->fieldByName(QStringLiteral("MTEXPORTID")).asInteger();
    // An older button that would become current after the reload.
    dm->cdsMTCommBut->append();
    dm->cdsMTCommBut->fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("bt0_old"));
    dm->cdsMTCommBut->post();

    dm->CreateButtonNActions(dm->cdsMTCommAct, dm->cdsMTCommBut, 4);
    ASSERT_TRUE(dm->TheNewButton.startsWith(QStringLiteral("bt2_")));
    // The reload could leave the cursor on bt0_old, so the new button has to be found again by its
    // name, which TheNewButton keeps.
    EXPECT_EQ(dm->cdsMTCommBut->fieldByName(QStringLiteral("NAME")).asString(), dm->TheNewButton);
    int actions = 0;
    for (const QVariantMap &r : store->rows.value(QStringLiteral("MTCOMMACT"))) {
        EXPECT_EQ(r.value(QStringLiteral("BUTTON")).toString(), dm->TheNewButton);
        EXPECT_EQ(r.value(QStringLiteral("MTEXPORTID")).toInt(), exportId);
        ++actions;
    }
    // The checks inside the loop pass when there are no rows at all, so the count is what proves
    // that the actions were created.
    EXPECT_EQ(actions, 4);
}

TEST_F(DataModFixture, ActionTestPanelFollowsTheEditorsLine)
{
    QWidget panel;
    // The panel owns the label and deletes it. The object name matters, because the module is
    // given just the panel and has to find the label inside it.
    auto *label = new QLabel(&panel);
    label->setObjectName(QStringLiteral("lblTestActions"));
    dm->rectTestButtons = &panel;
    // Filled by hand, so the test needs no members and no call to CreateDictionaries.
    dm->di_ID2GrAdNm.insert(QStringLiteral("1001"), QStringLiteral("3;12;Keuken"));
    TOpenDataSets::SWCOpen();
    dm->cdsSWC->clearMasterSource();
    dm->SelDataSet = dm->cdsSWC;
    // A known id shows its address with a dot, so 3;12;Keuken becomes 3.12 Keuken. An unknown id
    // such as 999 still shows the panel, with an empty text. The pause, the data line and the
    // empty id hide it, and the null text means that the label is not checked.
    const struct { const char *id; bool shown; const char *text; } cases[] = {
        {"1001", true, "3.12 Keuken"},
        {"999", true, ""},
        {"PAUZE130", false, nullptr},
        {"DATAW", false, nullptr},
        {"", false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // A marker text, so that the empty text expected for 999 must really be set and cannot be
        // left over from an earlier case.
        label->setText(QStringLiteral("-"));
        dm->cdsSWC->append();
        dm->cdsSWC->fieldByName(QStringLiteral("ACTIONID")).setValue(QString::fromLatin1(c.id));
        dm->cdsSWC->post();
        dm->cdsAfterScroll(*dm->cdsSWC);
        EXPECT_EQ(panel.height(), c.shown ? 122 : 0);
        EXPECT_EQ(panel.isEnabled(), c.shown);
        if (c.text) {
            EXPECT_EQ(label->text(), QString::fromLatin1(c.text));
        }
    }
    // Another dataset than the editor's hides it.
    TOpenDataSets::QTHOpen();
    dm->cdsQTH->clearMasterSource();
    dm->cdsQTH->append();
    // The id is the one that showed the panel before, so what differs is the dataset, which is not
    // the one in SelDataSet.
    dm->cdsQTH->fieldByName(QStringLiteral("ACTIONID")).setValue(QStringLiteral("1001"));
    dm->cdsQTH->post();
    dm->cdsAfterScroll(*dm->cdsQTH);
    EXPECT_EQ(panel.height(), 0);
}

// SunTimes() hands out a table that is filled when it returns, even to its first caller; the test
// does not open it or wait for it.
TEST_F(DataModFixture, SunTimesReadyForTheFirstReader)
{
    trv::DataSet *sun = dm->SunTimes();
    ASSERT_TRUE(sun->active());
    EXPECT_GE(sun->recordCount(), 2192);
    ASSERT_TRUE(sun->locate(QStringLiteral("Date"), {QDateTime(QDate(2020, 6, 21), QTime(0, 0))}));
    EXPECT_EQ(sun->fieldByName(QStringLiteral("SunRise")).asTime().toString(QStringLiteral("hh:mm")),
              QStringLiteral("05:32"));
    // The table has 21 June 2020 but not the last day of 2019, so a lookup before its range fails
    // and does not land on a neighbouring day.
    EXPECT_FALSE(sun->locate(QStringLiteral("Date"), {QDateTime(QDate(2019, 12, 31), QTime(0, 0))}));
    // Worked out from today's date, so the test keeps asking for a day in the coming year whenever
    // it runs.
    const QDate nextYear(QDate::currentDate().year() + 1, 7, 1);
    EXPECT_TRUE(sun->locate(QStringLiteral("Date"), {QDateTime(nextYear, QTime(0, 0))}));
}

// Uses its own module instead of the fixture, so that SetSunLocation comes right after
// construction, when the two calculations can overlap.
TEST(DataModSunTable, APlaceSetWhileTheFirstReckoningRunsIsNotOverwrittenByIt)
{
    TDataModuleKVS fresh;
    datamod::SunLocation east;
    east.longitude = 30.0;
    fresh.SetSunLocation(east); // the reckoning begun at creation may still be running
    const QDate day(2030, 5, 1);
    trv::DataSet *sun = fresh.SunTimes();
    ASSERT_TRUE(sun->locate(QStringLiteral("Date"), {QDateTime(day, QTime(0, 0))}));
    // The expected time is calculated directly for longitude 30. A result of the first
    // calculation, made for the default place, would give another sunrise.
    EXPECT_EQ(sun->fieldByName(QStringLiteral("SunRise")).asTime(), datamod::sunTimes(day, east).sunRise);
    // A second call returns the same dataset, so callers can keep the pointer between calls.
    EXPECT_EQ(fresh.SunTimes(), sun);
}

TEST_F(DataModFixture, ColumnOfTheWrongTypeIsLogged)
{
    // A value the field cannot hold is left empty and reported; the table
    // and the others stay usable.
    store->rows[QStringLiteral("QPT")] << QVariantMap{{QStringLiteral("QPTID"), 1},
                                                     {QStringLiteral("FUNCTION"), QStringLiteral("abc")}};
    trv::test::LogCapture log;
    TOpenDataSets::QPTOpen();
    TOpenDataSets::QPMOpen();
    EXPECT_TRUE(log.contains(QStringLiteral("cdsQPT.Open")));
    dm->cdsQPT->clearMasterSource();
    // The row itself is kept; just the field that could not take the text abc is null.
    ASSERT_EQ(dm->cdsQPT->recordCount(), 1);
    EXPECT_TRUE(dm->cdsQPT->fieldByName(QStringLiteral("FUNCTION")).isNull());
    EXPECT_TRUE(dm->cdsQPM->active());
}

// A designer action stores its bus word: address, and function plus group.
TEST_F(DataModFixture, DesignerActionStoresItsBusWord)
{
    dm->di_ID2GrAdNm.insert(QStringLiteral("1001"), QStringLiteral("3;12;Keuken"));
    TOpenDataSets::MTActOpen();
    dm->cdsMTAct->clearMasterSource();
    // For 1001 the dictionary gives group 3 and address 12, so LSB is 12 and MSB is function 32
    // plus group 3, which is 35.
    const struct { const char *id; int function; QVariant lsb, msb; } cases[] = {
        {"1001", 32, 12, 35},
        {"999", 32, QVariant(), QVariant()}, // unknown target: no address, nothing stored
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        dm->cdsMTAct->append();
        dm->cdsMTAct->fieldByName(QStringLiteral("ACTIONID")).setValue(QString::fromLatin1(c.id));
        dm->cdsMTAct->fieldByName(QStringLiteral("FUNCTION")).setValue(c.function);
        dm->cdsMTAct->post();
        // The last stored row is the one just posted. value() returns an invalid QVariant for a
        // column that is absent, which is what the unknown target expects.
        const QVariantMap stored = store->rows.value(QStringLiteral("MTACT")).last();
        EXPECT_EQ(stored.value(QStringLiteral("LSB")), c.lsb);
        EXPECT_EQ(stored.value(QStringLiteral("MSB")), c.msb);
    }
}

// The bus-monitor viewer names the member at the word's group and address,
// except for functions whose low byte is data; the read-out buffer decodes
// its bytes.
TEST_F(DataModFixture, BusMonitorAndReadOutCalculations)
{
    store->rows[QStringLiteral("MEMBERS")] << member(QStringLiteral("1001"), 3, 12, QStringLiteral("Keuken"));
    TOpenDataSets::MembersOpen();
    dm->CreateDictionaries();
    DataSet &bm = *dm->cdsReadBusMonitor;
    // This dataset lives in memory and has no table to read, so it is created empty instead of
    // being opened through the store.
    bm.createDataSet();
    // Group 3 and address 12 are the same in the three cases, so the function name alone decides
    // whether the member Keuken is filled in.
    const struct { const char *fct; const char *name; const char *id; } cases[] = {
        {"Toggle", "Keuken", "1001"},
        {"Value", "", ""},
        {"Data", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fct);
        bm.append();
        bm.fieldByName(QStringLiteral("Agr")).setValue(3);
        bm.fieldByName(QStringLiteral("Aad")).setValue(12);
        bm.fieldByName(QStringLiteral("AFct")).setValue(QString::fromLatin1(c.fct));
        bm.post();
        EXPECT_EQ(bm.fieldByName(QStringLiteral("AName")).asString(), QString::fromLatin1(c.name));
        EXPECT_EQ(bm.fieldByName(QStringLiteral("MemberID")).asString(), QString::fromLatin1(c.id));
    }

    TOpenDataSets::ReadOutOpen();
    DataSet &ro = *dm->cdsReadOut;
    ro.append();
    ro.fieldByName(QStringLiteral("LSB1")).setValue(0x81);
    // 0x23 is 35 and splits into function 32 and group 3, the reverse of the sum that a designer
    // action stores in its MSB.
    ro.fieldByName(QStringLiteral("MSB")).setValue(0x23);
    ro.post();
    EXPECT_EQ(ro.fieldByName(QStringLiteral("Function")).asInteger(), 32);
    EXPECT_EQ(ro.fieldByName(QStringLiteral("Group")).asInteger(), 3);
    EXPECT_EQ(ro.fieldByName(QStringLiteral("On_Off")).asInteger(), -1);
    EXPECT_EQ(ro.fieldByName(QStringLiteral("AFct")).asString(), QStringLiteral("Toggle"));
    // Opening the buffer again clears it, so its rows have to be used before the next
    // ReadOutOpen().
    TOpenDataSets::ReadOutOpen(); // empties it
    EXPECT_TRUE(ro.isEmpty());
}
