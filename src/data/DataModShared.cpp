// The shared instance and its ties to the connection module, the local
// providers, and the catalogue's member lookup.
#include "data/DataMod.h"

#include "data/DataModTables.h"
#include "data/KVD_DSConnection.h"
#include "data/KVD_DSConnectionRemote.h"
#include "data/SharedDataModule.h"
#include "data/TRV_CStuff.h"
#include "data/ToSyncWriter.h"
#include "data/uOpenDataSets.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FetchSink.h"
#include "platform/dataset/FirebirdProvider.h"
#include "platform/db/Database.h"
#include "platform/log/Log.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace {
// "ORDER BY MEMBERID, ACTIONNR" -> "MEMBERID;ACTIONNR"
QString orderFields(const datamod::TableDef &t)
{
    QString o = t.orderBy;
    o.remove(QStringLiteral("ORDER BY"), Qt::CaseInsensitive);
    QStringList parts;
    for (const QString &p : o.split(QLatin1Char(','), Qt::SkipEmptyParts))
        parts << p.trimmed();
    return parts.join(QLatin1Char(';'));
}
} // namespace

namespace {

// Stored writes per project table in this process (shared and private
// instances alike), so that a dataset can tell whether rows reached its
// table through another dataset since it read the table.
QHash<QString, quint64> &tableWrites()
{
    static QHash<QString, quint64> w;
    return w;
}

// Rows a project database refused per database file in this process, so
// that a group of writes (TStoreTogether) can tell that one of its rows was
// not stored.
QHash<QString, quint64> &refusedRows()
{
    static QHash<QString, quint64> r;
    return r;
}

class TWriteTrackingProvider : public trv::DataProvider, public trv::StreamingProvider, public trv::OffThreadReading {
public:
    TWriteTrackingProvider(std::shared_ptr<trv::DataProvider> inner, QString database, const QString &table)
        : m_inner(std::move(inner)), m_database(std::move(database)), m_table(m_database + QLatin1Char('|') + table)
    {
    }
    QString providerName() const override { return m_inner->providerName(); }
    trv::FetchResult fetch(const trv::FetchRequest &request) override
    {
        const quint64 now = tableWrites().value(m_table);
        trv::FetchResult r = m_inner->fetch(request);
        m_seen = now;
        return r;
    }
    void fetchInto(const trv::FetchRequest &request, trv::FetchSink &sink) override
    {
        const quint64 now = tableWrites().value(m_table);
        trv::fetchRows(*m_inner, request, sink);
        m_seen = now;
    }
    Read prepareRead(const trv::FetchRequest &request) override
    {
        auto *inner = dynamic_cast<trv::OffThreadReading *>(m_inner.get());
        if (!inner)
            return {};
        Read r = inner->prepareRead(request);
        if (!r.rows)
            return r;
        // The writes counted before the read began: one stored meanwhile
        // (the window thread runs on while it waits) counts as news.
        const quint64 now = tableWrites().value(m_table);
        r.done = [this, now, done = std::move(r.done)] {
            if (done)
                done();
            m_seen = now;
        };
        return r;
    }
    std::vector<trv::UpdateResult> applyUpdates(const trv::FieldDefList &fields, int keyField,
                                                const std::vector<trv::UpdateRecord> &records) override
    {
        const quint64 before = tableWrites().value(m_table);
        ++m_attempts;
        std::vector<trv::UpdateResult> r;
        try {
            r = m_inner->applyUpdates(fields, keyField, records);
        } catch (...) {
            ++refusedRows()[m_database];
            throw;
        }
        if (r.size() < records.size() || std::any_of(r.begin(), r.end(), [](const trv::UpdateResult &x) { return !x.ok; }))
            ++refusedRows()[m_database];
        if (std::any_of(r.begin(), r.end(), [](const trv::UpdateResult &x) { return x.ok; })) {
            quint64 &n = tableWrites()[m_table];
            ++n;
            // Its own rows are in the dataset already; only others' are news.
            if (m_seen == before)
                m_seen = n;
        }
        return r;
    }
    bool newerElsewhere() const { return tableWrites().value(m_table) != m_seen; }
    quint64 writes() const { return tableWrites().value(m_table); }
    // The applies sent through this dataset, stored or refused: what a
    // group of writes tried to write.
    quint64 attempts() const { return m_attempts; }

private:
    std::shared_ptr<trv::DataProvider> m_inner;
    QString m_database;
    QString m_table; // database file + table
    quint64 m_seen = 0;
    quint64 m_attempts = 0;
};

} // namespace

TDataModuleKVS::ProviderFactory TDataModuleKVS::LocalProviders()
{
    return [](const datamod::TableDef &t, TDataModuleKVS &dm) -> std::shared_ptr<trv::DataProvider> {
        if (!dm.fdcLocal())
            return nullptr;
        auto fb = std::make_shared<trv::FirebirdProvider>(*dm.fdcLocal(), t.table, QStringLiteral("dsp") + t.shortName,
                                                          orderFields(t));
        return std::make_shared<TWriteTrackingProvider>(std::move(fb), dm.fdcLocal()->params().database, t.table);
    };
}

bool TDataModuleKVS::StoredLocally(const trv::DataSet &ds)
{
    return dynamic_cast<const TWriteTrackingProvider *>(ds.provider().get()) != nullptr;
}

namespace {
// The group of writes open now (the outermost scope), window thread only.
TStoreTogether *openGroup = nullptr;
} // namespace

TStoreTogether::TStoreTogether(TDataModuleKVS &dm, TRefusedRow refused)
    : m_dm(dm), m_uncaught(std::uncaught_exceptions()), m_refusedRow(refused)
{
    trv::db::Database *db = dm.fdcLocal();
    if (db)
        m_database = db->params().database;
    m_refusedBefore = refusedRows().value(m_database);
    if (openGroup && openGroup->m_db == db) {
        m_outer = openGroup;
        return;
    }
    if (!db || !db->isOpen() || db->inTransaction())
        return;
    for (trv::DataSet *ds : dm.TableDataSets())
        if (const auto *tracked = dynamic_cast<const TWriteTrackingProvider *>(ds->provider().get())) {
            m_writesBefore.emplace_back(ds, tracked->attempts());
            // Rows refused before, waiting to go with the table's next save:
            // that save may be the group's, and they outlive its undoing.
            if (ds->active() && ds->changeCount() > 0)
                m_pendingBefore.emplace_back(ds, ds->pendingChanges());
        }
    try {
        db->startTransaction();
        m_db = db;
        m_before = std::exchange(openGroup, this);
    } catch (const std::exception &e) {
        // Each apply then stores in a transaction of its own, as without the scope.
        trv::logException(QStringLiteral("TStoreTogether.Start"), e);
    }
}

TStoreTogether::~TStoreTogether()
{
    if (std::uncaught_exceptions() > m_uncaught)
        Fail();
    Commit();
}

bool TStoreTogether::NoteRefusal(const TDataModuleKVS &dm, const trv::DataSet &ds, const trv::ReconcileError &e)
{
    TStoreTogether *g = openGroup;
    if (!g || !g->m_db || g->m_db != dm.fdcLocal())
        return false;
    const bool full = trv::db::isDiskFull(e.message);
    if (!full && g->m_refusedRow == TRefusedRow::StaysPending)
        return false;
    if (full)
        g->Fail();
    const QString table = datamod::withoutCds(ds.name());
    if (!g->m_refusedTables.contains(table))
        g->m_refusedTables << table;
    if (g->m_refusal.isEmpty() || (full && !g->m_diskFull)) {
        g->m_refusal = e.message.isEmpty() ? ds.name() : e.message;
        g->m_diskFull = full;
    }
    return true;
}

bool TStoreTogether::AfterCommit(const TDataModuleKVS &dm, std::function<void()> step)
{
    TStoreTogether *g = openGroup;
    if (!g || !g->m_db || g->m_db != dm.fdcLocal())
        return false;
    g->m_afterCommit.push_back(std::move(step));
    return true;
}

void TStoreTogether::Fail()
{
    m_failed = true;
    for (TStoreTogether *g = m_outer; g; g = g->m_outer)
        g->m_failed = true;
}

bool TStoreTogether::Commit()
{
    if (m_done)
        return m_ok;
    m_done = true;
    const bool refused = refusedRows().value(m_database) != m_refusedBefore;
    if (refused && m_refusedRow == TRefusedRow::UndoesTheGroup)
        Fail();
    trv::db::Database *db = std::exchange(m_db, nullptr);
    if (!db) {
        // A part of a group (or no group at all): its owner stores or undoes.
        m_ok = !m_failed;
        return m_ok;
    }
    openGroup = std::exchange(m_before, nullptr);
    if (!m_failed) {
        try {
            db->commit();
            std::vector<std::function<void()>> after;
            after.swap(m_afterCommit);
            for (const auto &step : after)
                step();
            return m_ok;
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("TStoreTogether.Commit"), e);
            if (trv::db::isDiskFull(trv::exceptionMessage(e)))
                m_diskFull = true;
        }
    } else {
        trv::logError(QStringLiteral("TStoreTogether.Commit"),
                      refused ? QStringLiteral("EDatabaseError: a row of the group was refused; nothing of it was stored")
                              : QStringLiteral("EDatabaseError: the group was not written whole; nothing of it was stored"));
    }
    m_ok = false;
    if (!m_afterCommit.empty())
        trv::logError(QStringLiteral("TStoreTogether.Commit"),
                      QStringLiteral("%1 module write(s) not sent: nothing of the group was stored").arg(m_afterCommit.size()));
    m_afterCommit.clear();
    try {
        db->rollback();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TStoreTogether.Commit/rollback"), e);
    }
    QStringList undone = undo();
    for (const QString &t : m_refusedTables)
        if (!undone.contains(t))
            undone << t;
    // The user learns once what was not stored (the rows' reconcile
    // handler left it to the group).
    if (m_diskFull)
        m_dm.TellDiskFull(undone.join(QStringLiteral(", ")));
    else if (!m_refusal.isEmpty())
        m_dm.TellRefused(undone.join(QStringLiteral(", ")), m_refusal);
    return false;
}

QStringList TStoreTogether::undo()
{
    // The rows the tables of the group took as stored are not, and the
    // group's refused ones wait no longer: those tables read their rows
    // again, so that they show (and later store) what the database holds,
    // and the rows that were pending before the group began are pending
    // again. A table the group did not write keeps what it holds: a row
    // kept pending to go with its next save, or a row in edit, is not the
    // group's to drop.
    bool members = false;
    QStringList undone;
    for (const auto &[ds, before] : m_writesBefore) {
        const auto *tracked = dynamic_cast<const TWriteTrackingProvider *>(ds->provider().get());
        if (!tracked || !ds->active() || tracked->attempts() == before)
            continue;
        undone << datamod::withoutCds(ds->name());
        try {
            if (ds->state() == trv::DataSetState::Edit || ds->state() == trv::DataSetState::Insert)
                ds->cancel();
            // The row shown stays the current one (an editor's member, say).
            const QString key = ds->keyFieldName();
            const QVariant current = !key.isEmpty() && !ds->isEmpty() ? ds->fieldByName(key).value() : QVariant();
            ds->cancelUpdates();
            ds->reload();
            for (const auto &[waiting, changes] : m_pendingBefore)
                if (waiting == ds) {
                    if (const int lost = ds->restorePendingChanges(changes))
                        trv::logError(QStringLiteral("TStoreTogether.Commit/reading ") + ds->name() + QStringLiteral(" again"),
                                      QStringLiteral("%1 waiting change(s) of rows no longer there left out").arg(lost));
                }
            if (current.isValid() && !current.isNull())
                ds->locate(key, {current});
            members = members || ds == m_dm.cdsMembers;
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("TStoreTogether.Commit/reading ") + ds->name() + QStringLiteral(" again"), e);
        }
    }
    if (members && !m_dm.IsPrivate())
        m_dm.CreateDictionaries();
    return undone;
}

TToSyncWriter *TDataModuleKVS::ToSyncWriter()
{
    if (m_private)
        return nullptr;
    if (!m_toSyncWriter)
        m_toSyncWriter = std::make_unique<TToSyncWriter>(*this);
    return m_toSyncWriter.get();
}

bool TDataModuleKVS::NewerRowsElsewhere(const trv::DataSet &ds)
{
    // Rows of a home server (or any store not tracked here) may change
    // through others at any time.
    const auto *tracked = dynamic_cast<const TWriteTrackingProvider *>(ds.provider().get());
    return !tracked || tracked->newerElsewhere();
}

void TDataModuleKVS::SaveAndCloseAll()
{
    // The offline queue's rows reach the database before it closes.
    if (m_toSyncWriter)
        m_toSyncWriter->Drain();
    // The day files get the rows since their last save.
    for (trv::DataSet *log : {cdsBusMonitor, cdsIClientDataMonitor})
        if (log && log->active())
            SaveLocalDataSet(log, true);
    if (this == DataModuleKVS)
        TOpenDataSets::SaveAllXML(true);
    for (trv::DataSet *ds : m_tableSets)
        TOpenDataSets::CloseADataSet(ds);
    m_incoming.reset();
    m_insertData.reset();
    m_textDataSet.reset();
    cdsIncoming = cdsInsertData = cdsTextDataSet = nullptr;
}

namespace {

std::function<void()> &sharedMaker()
{
    static std::function<void()> make;
    return make;
}

} // namespace

void MakeSharedDataModuleOnFirstNeed(std::function<void()> make)
{
    sharedMaker() = std::move(make);
}

TDataModuleKVS *SharedDataModule()
{
    if (!DataModuleKVS && sharedMaker()) {
        // Taken first: whatever the creation calls finds nothing to make.
        const std::function<void()> make = std::exchange(sharedMaker(), nullptr);
        try {
            make();
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("TDataModuleKVS.SharedDataModule"), e);
        }
    }
    return DataModuleKVS;
}

TDataModuleKVS *TDataModuleKVS::CreateShared(QObject *parent)
{
    auto *dm = new TDataModuleKVS(parent);
    DataModuleKVS = dm;
    ZavDSConnection &local = ZavDSConnection::instance();
    local.SaveAndCloseDataSets = [] {
        if (DataModuleKVS)
            DataModuleKVS->SaveAndCloseAll();
    };
    local.UseLocalProviders = [] {
        if (!DataModuleKVS)
            return;
        DataModuleKVS->UseConnection(&ZavDSConnection::instance().fdcLocal);
        DataModuleKVS->SetProviderFactory(LocalProviders());
    };
    ZavDSConnectionRemote &remote = ZavDSConnectionRemote::instance();
    remote.UseRemoteProviders = [] {
        if (!DataModuleKVS)
            return;
        DataModuleKVS->UseConnection(nullptr);
        DataModuleKVS->SetProviderFactory(ZavDSConnectionRemote::RemoteProviderFactory());
    };
    HGWConnected = [] { return ZavDSConnectionRemote::instance().sqlHGW.connected(); };
    // The relay's description depends on its Param4 (a shutter relay). It is
    // read as stored, without moving the shared cursors: on the local
    // database straight from the table, otherwise through a private instance.
    ZavCStuff::instance().setMemberParam4Lookup([](const QString &memberId) -> std::optional<int> {
        try {
            TDataModuleKVS *shared = DataModuleKVS;
            if (!shared)
                return std::nullopt;
            if (shared->fdcLocal() && shared->fdcLocal()->isOpen()) {
                const QVariant v = shared->fdcLocal()->scalar(
                    QStringLiteral("SELECT PARAM4 FROM MEMBERS WHERE MEMBERID = ?"), {memberId});
                return v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt;
            }
            auto p = CreatePrivate(shared);
            trv::DataSet &m = *p->cdsMembers;
            m.afterScroll = nullptr;
            m.onCalcFields = nullptr;
            m.open();
            if (!m.locate(QStringLiteral("MEMBERID"), {memberId}))
                return std::nullopt;
            return m.fieldByName(QStringLiteral("PARAM4")).asInteger();
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("TDataModuleKVS.MemberParam4"), e);
            return std::nullopt;
        }
    });
    return dm;
}
