// The offline queue on a real project database: a member queued while the
// network link is down is on the to-synchronise list at once and reaches
// TOSYNC through the writer's worker, also when the project closes right
// after, when the database refuses the write, and when the link drops in
// the middle of an upload.
#include "data/DataMod.h"
#include "data/ToSyncWriter.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Database.h"

#include "support/BusScreenHarness.h"

using namespace trv::test;

namespace {

class OfflineQueueStore : public BusScreenHarness {
protected:
    std::vector<TMemberRow> Members() const override
    {
        return {{"M", 2, 17, 1, "SWC_4"}, {"T1", 3, 9, 1, "SWC_4"}, {"D", 1, 17, 1, "SWC_4"}};
    }
    std::vector<const char *> ToSync() const override { return {"D"}; }

    // The members on the shared list, in its order.
    QStringList listed()
    {
        QStringList out;
        const auto all = dm->cdsToSync->clone(true);
        for (all->first(); !all->eof(); all->next())
            out << all->fieldByName(QStringLiteral("MEMBERID")).asString();
        return out;
    }
    // Program words of 2.17 ("M") and 3.9 ("T1"), each member twice.
    void queueTwoMembers()
    {
        for (int i = 0; i < 2; ++i) {
            link->SendData(17, 242, false);
            link->SendData(9, 243, false);
        }
    }
    TToSyncWriter &writer() { return *dm->ToSyncWriter(); }
};

} // namespace

TEST_F(OfflineQueueStore, QueuedMembersReachTheFileWhenTheProjectClosesRightAfter)
{
    struct Case {
        const char *name;
        std::function<void(TDataModuleKVS &)> close;
    };
    const std::vector<Case> cases = {
        {"the list closed", [](TDataModuleKVS &m) { m.cdsToSync->close(); }},
        {"the project saved and closed", [](TDataModuleKVS &m) { m.SaveAndCloseAll(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        project->check().exec(QStringLiteral("DELETE FROM TOSYNC WHERE MEMBERID <> 'D'"));
        if (!dm->cdsToSync->active())
            TOpenDataSets::ToSyncOpen();
        dm->cdsToSync->refresh();
        queueBadgeUpdates = 0;
        ASSERT_FALSE(link->linkOpen());
        queueTwoMembers();
        // Listed at once, once each, for the badge and the synchronisation list.
        EXPECT_EQ(listed(), (QStringList{"D", "M", "T1"}));
        EXPECT_EQ(queueBadgeUpdates, 2);
        c.close(*dm);
        EXPECT_EQ(writer().Pending(), 0);
        EXPECT_EQ(toSyncInFile(), (QStringList{"D", "M", "T1"}));
    }
}

TEST_F(OfflineQueueStore, StoredRowsTakeTheDatabasesKeysAndMoveTheCounters)
{
    const int updates = dm->UpdateNr;
    queueTwoMembers();
    ASSERT_TRUE(waitFor([&] { return writer().Pending() == 0; }));
    EXPECT_EQ(toSyncInFile(), (QStringList{"D", "M", "T1"}));
    EXPECT_EQ(dm->cdsToSync->changeCount(), 0);
    EXPECT_GT(dm->UpdateNr, updates);
    for (const QString &id : {QStringLiteral("M"), QStringLiteral("T1")}) {
        const QVariant key = dm->cdsToSync->lookup(QStringLiteral("MEMBERID"), {id}, QStringLiteral("TOSYNCID"));
        EXPECT_EQ(key.toInt(), project->count(QStringLiteral("SELECT TOSYNCID FROM TOSYNC WHERE MEMBERID = '%1'").arg(id)));
    }
    // Taken off the list by its key, as the upload does at its end.
    ASSERT_TRUE(dm->cdsToSync->locate(QStringLiteral("MEMBERID"), {QStringLiteral("M")}));
    ASSERT_TRUE(trv::tryDeleteRow(dm->cdsToSync, QStringLiteral("test")));
    EXPECT_EQ(toSyncInFile(), (QStringList{"D", "T1"}));
}

TEST_F(OfflineQueueStore, RowsStillBeingWrittenAreRemovedByTheirStoredKey)
{
    // The upload ends and takes its member off the list while the worker
    // may still be writing it: the list waits for the row's own key.
    link->SendData(17, 242, false);
    ASSERT_TRUE(dm->cdsToSync->locate(QStringLiteral("MEMBERID"), {QStringLiteral("M")}));
    ASSERT_TRUE(trv::tryDeleteRow(dm->cdsToSync, QStringLiteral("test")));
    EXPECT_EQ(listed(), QStringList{"D"});
    EXPECT_EQ(toSyncInFile(), QStringList{"D"});
    EXPECT_EQ(dm->cdsToSync->changeCount(), 0);
}

TEST_F(OfflineQueueStore, RefusedWriteIsLoggedAndKeptUntilTheListCanStoreIt)
{
    trv::db::Database &d = project->check();
    d.exec(QStringLiteral("CREATE TABLE REFUSE_TOSYNC (N INTEGER)"));
    d.exec(QStringLiteral("CREATE EXCEPTION E_REFUSED 'refused'"));
    d.exec(QStringLiteral("CREATE TRIGGER TOSYNC_REFUSE FOR TOSYNC BEFORE INSERT AS BEGIN "
                          "IF (EXISTS(SELECT 1 FROM REFUSE_TOSYNC)) THEN EXCEPTION E_REFUSED; END"));
    d.exec(QStringLiteral("INSERT INTO REFUSE_TOSYNC (N) VALUES (1)"));
    LogCapture log;
    link->SendData(17, 242, false);
    ASSERT_TRUE(waitFor([&] { return writer().Pending() == 0; }));
    EXPECT_TRUE(log.contains(QStringLiteral("TToSyncWriter.Write: EIBNativeException"))) << log.lines.join(QLatin1Char('\n')).toStdString();
    // Still listed, now as a pending change of the list; not in the file.
    EXPECT_EQ(listed(), (QStringList{"D", "M"}));
    EXPECT_EQ(dm->cdsToSync->changeCount(), 1);
    EXPECT_EQ(toSyncInFile(), QStringList{"D"});
    // Queued again: listed already, nothing more to write.
    link->SendData(17, 242, false);
    EXPECT_EQ(listed(), (QStringList{"D", "M"}));
    // Once the database takes it, closing the list stores it.
    d.exec(QStringLiteral("DELETE FROM REFUSE_TOSYNC"));
    dm->cdsToSync->close();
    EXPECT_EQ(toSyncInFile(), (QStringList{"D", "M"}));
}

TEST_F(OfflineQueueStore, LinkDroppingDuringAnUploadLosesNothing)
{
    ASSERT_TRUE(connectTcp());
    // The first words of the upload go out; then the module's link goes.
    link->SendData(17, 242, false);
    link->SendData(3, 48, false);
    EXPECT_EQ(sent(2), (TWords{{17, 242}, {3, 48}}));
    EXPECT_EQ(queueBadgeUpdates, 0);
    bus.closeClients();
    ASSERT_TRUE(waitFor([&] { return !link->tcpConnected(); }, 3000));
    // The rest of the upload (and the next member's) goes to the queue.
    for (int i = 0; i < 20; ++i) {
        link->SendData(17, 242, false);
        link->SendData(4, 48, false);
        link->SendData(9, 243, false);
    }
    EXPECT_EQ(listed(), (QStringList{"D", "M", "T1"}));
    EXPECT_EQ(queueBadgeUpdates, 2);
    dm->SaveAndCloseAll();
    EXPECT_EQ(toSyncInFile(), (QStringList{"D", "M", "T1"}));
}
