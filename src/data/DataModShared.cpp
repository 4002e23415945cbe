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
#include "platform/dataset/DataSet.h"
#include "platform/dataset/FetchSink.h"
#include "platform/dataset/FirebirdProvider.h"
#include "platform/db/Database.h"
#include "platform/log/Log.h"

#include <algorithm>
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

class TWriteTrackingProvider : public trv::DataProvider, public trv::StreamingProvider, public trv::OffThreadReading {
public:
    TWriteTrackingProvider(std::shared_ptr<trv::DataProvider> inner, QString table)
        : m_inner(std::move(inner)), m_table(std::move(table))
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
        std::vector<trv::UpdateResult> r = m_inner->applyUpdates(fields, keyField, records);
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

private:
    std::shared_ptr<trv::DataProvider> m_inner;
    QString m_table; // database file + table
    quint64 m_seen = 0;
};

} // namespace

TDataModuleKVS::ProviderFactory TDataModuleKVS::LocalProviders()
{
    return [](const datamod::TableDef &t, TDataModuleKVS &dm) -> std::shared_ptr<trv::DataProvider> {
        if (!dm.fdcLocal())
            return nullptr;
        auto fb = std::make_shared<trv::FirebirdProvider>(*dm.fdcLocal(), t.table, QStringLiteral("dsp") + t.shortName,
                                                          orderFields(t));
        return std::make_shared<TWriteTrackingProvider>(std::move(fb),
                                                        dm.fdcLocal()->params().database + QLatin1Char('|') + t.table);
    };
}

bool TDataModuleKVS::StoredLocally(const trv::DataSet &ds)
{
    return dynamic_cast<const TWriteTrackingProvider *>(ds.provider().get()) != nullptr;
}

TStoreTogether::TStoreTogether(TDataModuleKVS &dm) : m_dm(dm)
{
    trv::db::Database *db = dm.fdcLocal();
    if (!db || !db->isOpen() || db->inTransaction())
        return;
    for (trv::DataSet *ds : dm.TableDataSets())
        if (const auto *tracked = dynamic_cast<const TWriteTrackingProvider *>(ds->provider().get()))
            m_writesBefore.emplace_back(ds, tracked->writes());
    try {
        db->startTransaction();
        m_db = db;
    } catch (const std::exception &e) {
        // Each apply then stores in a transaction of its own, as without the scope.
        trv::logException(QStringLiteral("TStoreTogether.Start"), e);
    }
}

TStoreTogether::~TStoreTogether()
{
    Commit();
}

bool TStoreTogether::Commit()
{
    trv::db::Database *db = std::exchange(m_db, nullptr);
    if (!db)
        return m_ok;
    try {
        db->commit();
        return m_ok;
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TStoreTogether.Commit"), e);
    }
    m_ok = false;
    try {
        db->rollback();
    } catch (...) {
    }
    // The rows the open tables took as stored are not: they read the table
    // again, so that they show (and later store) what the database holds.
    bool members = false;
    for (const auto &[ds, before] : m_writesBefore) {
        const auto *tracked = dynamic_cast<const TWriteTrackingProvider *>(ds->provider().get());
        if (!tracked || tracked->writes() == before || !ds->active())
            continue;
        try {
            // The row shown stays the current one (an editor's member, say).
            const QString key = ds->keyFieldName();
            const QVariant current = !key.isEmpty() && !ds->isEmpty() ? ds->fieldByName(key).value() : QVariant();
            ds->reload();
            if (current.isValid() && !current.isNull())
                ds->locate(key, {current});
            members = members || ds == m_dm.cdsMembers;
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("TStoreTogether.Commit/reading ") + ds->name() + QStringLiteral(" again"), e);
        }
    }
    if (members && !m_dm.IsPrivate())
        m_dm.CreateDictionaries();
    return false;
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
