// The link on the central data module: current member and line, clearing a
// line, and the offline queue written to TOSYNC through a private instance.
#include "LinkHarness.h"

#include "bus/BusDataKVS.h"
#include "data/DataMod.h"
#include "data/datamod/FakeTableStore.h"
#include "platform/dataset/DataSet.h"

#include <gtest/gtest.h>

using namespace trv::test;

namespace {

// Runs the central data module on an in-memory store. The cursor stands on member M12, and the
// selected dataset is SWC with a single line whose target is M40, so the tests can compare what
// the link's data class reports with the raw rows.
class BusDataKVSFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = std::make_shared<dmtest::FakeStore>();
        store->rows[QStringLiteral("MEMBERS")] = {
            member(QStringLiteral("M12"), 2, 17, 1, QStringLiteral("SWC_4")),
            member(QStringLiteral("M40"), 5, 3, 3, QStringLiteral("PQN_21")),
        };
        // Flags are stored as -1 for on. PARAM1 and PARAM16 have to come out as Params[0] and
        // Params[15], which shows a shift by one at either end.
        store->rows[QStringLiteral("MEMBERS")][0][QStringLiteral("PARAM1")] = -1;
        store->rows[QStringLiteral("MEMBERS")][0][QStringLiteral("PARAM16")] = -1;
        store->rows[QStringLiteral("SWC")] = {
            {{QStringLiteral("SWCID"), store->nextKey++}, {QStringLiteral("MEMBERID"), QStringLiteral("M12")},
             {QStringLiteral("ACTIONID"), QStringLiteral("M40")}, {QStringLiteral("FUNCTION"), 48},
             {QStringLiteral("ON_OFF"), -1}, {QStringLiteral("ACTIONNR"), 3}, {QStringLiteral("DATAAD"), 7}},
        };
        dm = std::make_unique<TDataModuleKVS>();
        // Set before any dataset is opened, so that the opens below read from the fake store.
        dm->SetProviderFactory(dmtest::fakeProviders(store));
        // TBusDataKVS is built without a module argument in these tests, so the global pointer has
        // to be in place before one is used.
        DataModuleKVS = dm.get();
        dm->CreateDictionaries();
        dm->cdsMembers->open();
        ASSERT_TRUE(dm->cdsMembers->locate(QStringLiteral("MEMBERID"), {QStringLiteral("M12")}));
        dm->cdsToSync->open();
        dm->cdsSWC->open();
        // The selected dataset is the source of the current line. Because it is SWC and not the
        // members table, SelIsMembers gives false.
        dm->SelDataSet = dm->cdsSWC;
    }
    // The module itself is destroyed with the fixture, after this. Clearing the global first keeps
    // it from pointing at a destroyed object.
    void TearDown() override { DataModuleKVS = nullptr; }

    QVariantMap member(const QString &id, int group, int address, int type, const QString &version)
    {
        return {{QStringLiteral("MEMBERKEY"), store->nextKey++}, {QStringLiteral("MEMBERID"), id},
                {QStringLiteral("GROUP"), group}, {QStringLiteral("ADDRESS"), address},
                {QStringLiteral("MEMBERTYPE"), type}, {QStringLiteral("VERSION"), version}};
    }
    // Reads the stored rows and not the dataset, so an id appears here only once it has really
    // been written.
    QStringList toSyncIds() const
    {
        QStringList ids;
        for (const auto &r : store->rows.value(QStringLiteral("TOSYNC")))
            ids << r.value(QStringLiteral("MEMBERID")).toString();
        return ids;
    }

    std::shared_ptr<dmtest::FakeStore> store;
    std::unique_ptr<TDataModuleKVS> dm;
};

} // namespace

TEST_F(BusDataKVSFixture, ReadsTheCurrentMemberAndLine)
{
    TBusDataKVS data;
    const auto m = data.CurrentMember();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->MemberID, QStringLiteral("M12"));
    EXPECT_EQ(m->Group, 2);
    EXPECT_EQ(m->Address, 17);
    EXPECT_EQ(m->Version, QStringLiteral("SWC_4"));
    EXPECT_TRUE(m->Params[0]);
    EXPECT_FALSE(m->Params[1]);
    EXPECT_TRUE(m->Params[15]);
    const auto l = data.CurrentLine();
    ASSERT_TRUE(l);
    EXPECT_EQ(l->ActionNr, 3);
    EXPECT_EQ(l->Function, 48);
    EXPECT_EQ(l->On_Off, -1);
    EXPECT_EQ(l->Aad, 3); // the target M40 at 5.3, from the dictionary
    EXPECT_EQ(l->Agr, 5);
    EXPECT_FALSE(data.SelIsMembers());
    EXPECT_EQ(data.MemberAt(5, 3), std::optional<QString>(QStringLiteral("M40")));
    EXPECT_EQ(data.MemberAt(5, 4), std::nullopt);
}

// No link is connected and the send argument is false, so only the data side runs. The row is read
// from the store, which shows that the emptied line was posted and does not merely sit in the
// dataset's buffer.
TEST_F(BusDataKVSFixture, ClearADataLineEmptiesAndWritesTheLine)
{
    TBusDataKVS data;
    ZavBusConnection link;
    link.setBusData(&data);
    link.ClearADataLine(false, false, false);
    const QVariantMap row = store->rows.value(QStringLiteral("SWC")).value(0);
    EXPECT_EQ(row.value(QStringLiteral("FUNCTION")).toInt(), 0);
    EXPECT_EQ(row.value(QStringLiteral("ON_OFF")).toInt(), 0);
    EXPECT_EQ(row.value(QStringLiteral("DATAAD")).toInt(), 0);
    EXPECT_TRUE(row.value(QStringLiteral("ACTIONID")).toString().isEmpty());
}

// M12 is queued by two builders and M40 by two equal words, yet each may be listed once per round.
TEST_F(BusDataKVSFixture, OfflineQueueWritesTosyncOncePerMember)
{
    // With the shared list open (a project is open) the queue works on it
    // without moving its cursor; with it closed, through a private instance.
    for (const bool sharedOpen : {true, false}) {
        SCOPED_TRACE(sharedOpen ? "shared list open" : "shared list closed");
        // Both rounds start from the same single row. M99 is not touched by the calls below, which
        // makes it a fixed place to check the cursor against.
        store->rows[QStringLiteral("TOSYNC")] = {
            {{QStringLiteral("TOSYNCID"), store->nextKey++}, {QStringLiteral("MEMBERID"), QStringLiteral("M99")}}};
        dm->cdsToSync->close();
        if (sharedOpen) {
            dm->cdsToSync->open();
            ASSERT_TRUE(dm->cdsToSync->locate(QStringLiteral("MEMBERID"), {QStringLiteral("M99")}));
        }
        // Taken per round, because the counter keeps the increases of the round before.
        const int counters = dm->UpdateNr;
        TBusDataKVS data;
        ZavBusConnection link;
        link.setBusData(&data);
        link.setOfflineQueue(&data);
        int badge = 0;
        link.UpdateToSync = [&] { ++badge; };

        EXPECT_FALSE(link.ProgramALine(false)); // no link: queued, not sent
        link.SendParameters();
        EXPECT_EQ(toSyncIds(), (QStringList{QStringLiteral("M99"), QStringLiteral("M12")}));
        // A raw word is traced back to its member: 245 is 240 + group 5, and 3 is the address,
        // which gives M40. The current member M12 plays no part in this.
        link.SendData(3, 245, false); // Program word of M40
        link.SendData(3, 245, false); // listed already
        EXPECT_EQ(toSyncIds(), (QStringList{QStringLiteral("M99"), QStringLiteral("M12"), QStringLiteral("M40")}));
        // Four calls added two members, and the badge is told only about real additions.
        EXPECT_EQ(badge, 2);
        // Stored as the list's own posts are: the project counters move.
        EXPECT_EQ(dm->UpdateNr, counters + 2);
        if (sharedOpen) {
            // The shared list shows both for the badge and the synchronisation
            // screen, and stands where it stood.
            EXPECT_EQ(dm->cdsToSync->recordCount(), 3);
            EXPECT_EQ(dm->cdsToSync->fieldByName(QStringLiteral("MEMBERID")).asString(), QStringLiteral("M99"));
            EXPECT_EQ(dm->cdsToSync->changeCount(), 0);
            // The row added by the queue must be visible in the shared list with a real key, not
            // just with its member id.
            EXPECT_GT(dm->cdsToSync->lookup(QStringLiteral("MEMBERID"), {QStringLiteral("M40")}, QStringLiteral("TOSYNCID")).toInt(), 0);
        }
    }
}
