// The change log and applying it through a provider (the in-memory one).
#include "platform/dataset/DataSet.h"
#include "platform/dataset/MemoryProvider.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace trv;

namespace {

FieldDefList fields()
{
    return {FieldDef::integer("PQNID"), FieldDef::string("MEMBERID", 20), FieldDef::integer("ACTIONNR"),
            FieldDef::string("AName", 20).calculated()};
}

struct Store {
    std::shared_ptr<MemoryProvider> store = std::make_shared<MemoryProvider>(QStringLiteral("dspPQN"), fields());
    DataSet ds{QStringLiteral("cdsPQN")};
    Store()
    {
        store->addRow({QVariant(), "M1", 1});
        store->addRow({QVariant(), "M1", 2});
        ds.setProvider(store);
        ds.open();
    }
    QStringList stored() const
    {
        QStringList out;
        for (const auto &r : store->rows())
            out << QStringLiteral("%1:%2:%3").arg(r[0].toInt()).arg(r[1].toString()).arg(r[2].toInt());
        return out;
    }
};

} // namespace

TEST(ChangeLog, CountsMergesAndCancels)
{
    Store s;
    EXPECT_EQ(s.ds.changeCount(), 0);
    s.ds.appendRecord({QVariant(), "M2", 1});
    s.ds.first();
    s.ds.edit();
    s.ds.fieldByName("ACTIONNR").setAsInteger(9);
    s.ds.post();
    s.ds.edit(); // a second edit of the same row is still one change
    s.ds.fieldByName("ACTIONNR").setAsInteger(10);
    s.ds.post();
    EXPECT_EQ(s.ds.changeCount(), 2);
    s.ds.last();
    s.ds.remove(); // an insert deleted before it was sent leaves nothing to send
    EXPECT_EQ(s.ds.changeCount(), 1);

    s.ds.cancelUpdates();
    EXPECT_EQ(s.ds.changeCount(), 0);
    EXPECT_TRUE(s.ds.locate("ACTIONNR", {1}));
    EXPECT_EQ(s.ds.recordCount(), 2);

    s.ds.first();
    s.ds.remove();
    EXPECT_EQ(s.ds.changeCount(), 1);
    s.ds.cancelUpdates(); // a deleted row comes back
    EXPECT_EQ(s.ds.recordCount(), 2);

    s.ds.setLogChanges(false);
    s.ds.appendRecord({QVariant(), "M3", 1});
    EXPECT_EQ(s.ds.changeCount(), 0);
    s.ds.setLogChanges(true);
    s.ds.appendRecord({QVariant(), "M4", 1});
    s.ds.mergeChangeLog();
    EXPECT_EQ(s.ds.changeCount(), 0);
    EXPECT_EQ(s.ds.recordCount(), 4);
    EXPECT_EQ(s.store->applyCalls, 0);
    // The switch holds across close and open.
    s.ds.setLogChanges(false);
    s.ds.close();
    s.ds.open();
    EXPECT_FALSE(s.ds.logChanges());
    s.ds.appendRecord({QVariant(), "M5", 1});
    EXPECT_EQ(s.ds.changeCount(), 0);
}

TEST(ChangeLog, ApplySendsInOrderAndKeysComeBack)
{
    Store s;
    int afterApply = 0;
    s.ds.afterApplyUpdates = [&](DataSet &) { ++afterApply; };
    EXPECT_EQ(s.ds.applyUpdates(0), 0);
    EXPECT_EQ(afterApply, 0); // nothing sent, no handler
    EXPECT_EQ(s.store->applyCalls, 0);

    s.ds.appendRecord({-1, "M2", 5});
    s.ds.edit(); // edited before it was sent: one insert with the last values
    s.ds.fieldByName("ACTIONNR").setAsInteger(6);
    s.ds.post();
    ASSERT_TRUE(s.ds.locate("ACTIONNR", {1}));
    s.ds.remove();
    ASSERT_TRUE(s.ds.locate("ACTIONNR", {2}));
    s.ds.edit();
    s.ds.fieldByName("MEMBERID").setAsString("M9");
    s.ds.post();
    EXPECT_EQ(s.ds.changeCount(), 3);
    EXPECT_EQ(s.ds.applyUpdates(0), 0);
    EXPECT_EQ(afterApply, 1);
    EXPECT_EQ(s.ds.changeCount(), 0);
    EXPECT_EQ(s.stored(), (QStringList{"2:M9:2", "3:M2:6"}));
    // The new row holds the store's key, so it can be changed at once.
    ASSERT_TRUE(s.ds.locate("ACTIONNR", {6}));
    EXPECT_EQ(s.ds.fieldByName("PQNID").asInteger(), 3);
    s.ds.edit();
    s.ds.fieldByName("ACTIONNR").setAsInteger(7);
    s.ds.post();
    s.ds.applyUpdates(0);
    EXPECT_EQ(s.stored(), (QStringList{"2:M9:2", "3:M2:7"}));

    // A clone shares the log; its apply sends the rows too, but runs no handler.
    auto c = s.ds.clone();
    c->appendRecord({QVariant(), "M5", 1});
    EXPECT_EQ(s.ds.changeCount(), 1);
    EXPECT_EQ(c->applyUpdates(0), 0);
    EXPECT_EQ(afterApply, 2);
    EXPECT_EQ(s.store->rows().size(), 3u);
}

TEST(ChangeLog, FailedRowsAreReconciledAndStayPending)
{
    Store s;
    s.store->failWhen = [](const FieldDefList &, const UpdateRecord &r) {
        return r.values.size() > 1 && r.values[1].toString() == "BAD" ? QStringLiteral("constraint BAD") : QString();
    };
    QList<UpdateKind> kinds;
    s.ds.onReconcileError = [&](DataSet &d, const ReconcileError &e) {
        EXPECT_EQ(d.name(), QStringLiteral("cdsPQN"));
        EXPECT_EQ(e.message, QStringLiteral("constraint BAD"));
        kinds << e.kind;
        return ReconcileAction::Skip;
    };
    s.ds.appendRecord({QVariant(), "BAD", 3});
    s.ds.appendRecord({QVariant(), "OK", 4});
    ASSERT_TRUE(s.ds.locate("ACTIONNR", {1}));
    s.ds.edit();
    s.ds.fieldByName("MEMBERID").setAsString("BAD");
    s.ds.post();
    test::LogCapture log;
    EXPECT_EQ(s.ds.applyUpdates(0), 2);
    EXPECT_EQ(kinds, (QList<UpdateKind>{UpdateKind::Insert, UpdateKind::Modify}));
    EXPECT_EQ(s.ds.changeCount(), 2);
    EXPECT_TRUE(log.contains("cdsPQN.ApplyUpdates: EMemoryProviderError: constraint BAD"));
    EXPECT_EQ(s.stored(), (QStringList{"1:M1:1", "2:M1:2", "3:OK:4"}));

    // Abort: the first failure is reported, the rest stay pending quietly.
    kinds.clear();
    s.ds.onReconcileError = [&](DataSet &, const ReconcileError &e) {
        kinds << e.kind;
        return ReconcileAction::Abort;
    };
    EXPECT_EQ(s.ds.applyUpdates(0), 2);
    EXPECT_EQ(kinds.size(), 1);

    // A store that cannot be reached: every change stays pending.
    s.store->unreachable = true;
    s.ds.onReconcileError = nullptr;
    s.ds.appendRecord({QVariant(), "LATER", 5});
    EXPECT_EQ(s.ds.applyUpdates(0), 3);
    EXPECT_EQ(s.ds.changeCount(), 3);
    s.store->unreachable = false;
    s.store->failWhen = nullptr;
    EXPECT_EQ(s.ds.applyUpdates(0), 0);
    EXPECT_EQ(s.stored(), (QStringList{"1:BAD:1", "2:M1:2", "3:OK:4", "4:BAD:3", "5:LATER:5"}));

    // Closing with changes that cannot be applied says so in the error log.
    s.store->unreachable = true;
    s.ds.appendRecord({QVariant(), "LOST", 6});
    test::LogCapture closing;
    s.ds.close();
    EXPECT_TRUE(closing.contains("cdsPQN.Close: 1 change(s) could not be applied"));
}

TEST(ChangeLog, ClosingKeepsAnEditThatWasNotPosted)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("IClientDataMonitor2024-03-01.xml"));
    DataSet ds(QStringLiteral("cdsIClientDataMonitor"));
    ds.setFieldDefs({FieldDef::autoInc("Nr"), FieldDef::string("AFct", 20)});
    ds.setFileName(path);
    ds.open();
    ds.append();
    ds.fieldByName("AFct").setAsString("Toggle");
    ds.close(); // posted, then saved
    ds.open();
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.fieldByName("AFct").asString(), QStringLiteral("Toggle"));
}

TEST(ChangeLog, AReadAgainThatFailsKeepsTheRows)
{
    Store s;
    s.ds.appendRecord({QVariant(), "M2", 3});
    s.store->addRow({QVariant(), "ELSEWHERE", 9});

    // The pending row is applied first, so the read that follows holds it.
    s.ds.reload();
    EXPECT_EQ(s.ds.changeCount(), 0);
    EXPECT_EQ(s.ds.recordCount(), 4);
    EXPECT_TRUE(s.ds.locate("MEMBERID", {QStringLiteral("ELSEWHERE")}));

    // An unreachable store: the rows on screen stay, the caller hears of it.
    s.store->unreachable = true;
    EXPECT_THROW(s.ds.reload(), std::exception);
    EXPECT_TRUE(s.ds.active());
    EXPECT_EQ(s.ds.recordCount(), 4);

    // A change that cannot be applied is not dropped by a read.
    s.ds.appendRecord({QVariant(), "PENDING", 7});
    EXPECT_THROW(s.ds.reload(), std::exception);
    EXPECT_EQ(s.ds.changeCount(), 1);
    EXPECT_EQ(s.ds.recordCount(), 5);

    s.store->unreachable = false;
    s.ds.reload();
    EXPECT_EQ(s.ds.changeCount(), 0);
    EXPECT_EQ(s.ds.recordCount(), 5);
    EXPECT_EQ(s.stored().size(), 5);
}
