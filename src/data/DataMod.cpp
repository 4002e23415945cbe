/*
 * Builds a set of datasets from the table definitions in datamod and wires each with the handlers
 * its definition asks for. A post or delete runs through ApplyUpdates to the provider; the
 * afterApplyUpdates handler then raises the update counters and, for members, brings the lookup
 * dictionaries up to date. Calculated fields and the action-test panel read those dictionaries.
 * The datasets must exist before masters are linked or providers assigned. A private instance has
 * datasets and a connection of its own but counts in the shared instance's counters.
 */
#include "data/DataMod.h"
#include "data/MemberEvents.h"
#include "data/ToSyncWriter.h"

#include "data/DataModCalc.h"
#include "data/DataModSun.h"
#include "data/DataModTables.h"
#include "data/DayFile.h"
#include "data/TRV_CStuff.h"
#include "platform/core/Prompt.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DayFiles.h"
#include "platform/dataset/FieldDefs.h"
#include "platform/dataset/MemoryProvider.h"
#include "platform/db/Database.h"
#include "platform/log/Log.h"

#include <QLabel>
#include <QSqlError>
#include <QTimer>
#include <QRandomGenerator>
#include <QWidget>

using trv::DataSet;

namespace {

// The type makes a fresh definition, so it has to come first; required and the kind are then laid
// over it. The size counts for strings only. A column that is neither calculated nor internal
// keeps the plain definition.
trv::FieldDef toFieldDef(const datamod::ColumnDef &c)
{
    trv::FieldDef f;
    switch (c.type) {
    case datamod::ColType::Integer: f = trv::FieldDef::integer(c.name); break;
    case datamod::ColType::Float: f = trv::FieldDef::floating(c.name); break;
    case datamod::ColType::String: f = trv::FieldDef::string(c.name, c.size); break;
    case datamod::ColType::Blob: f = trv::FieldDef::blob(c.name); break;
    case datamod::ColType::Timestamp: f = trv::FieldDef::dateTime(c.name); break;
    case datamod::ColType::Time: f = trv::FieldDef::time(c.name); break;
    case datamod::ColType::Boolean: f = trv::FieldDef::boolean(c.name); break;
    }
    if (c.required)
        f = f.asRequired();
    if (c.kind == datamod::ColKind::Calculated)
        f = f.calculated();
    else if (c.kind == datamod::ColKind::Internal)
        f = f.internalCalc();
    return f;
}

trv::FieldDefList toFieldDefs(const QList<datamod::ColumnDef> &cols)
{
    trv::FieldDefList out;
    out.reserve(cols.size());
    for (const datamod::ColumnDef &c : cols)
        trv::addFieldDef(out, toFieldDef(c));
    return out;
}

// The table columns into the field registry, once, for every dataset and
// provider that asks for a table by name.
void registerTables()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (const datamod::TableDef &d : datamod::tables())
        trv::FieldRegistry::define(d.table, toFieldDefs(d.columns));
}

// Nameless indexes get a running number that counts the nameless ones only: for a dataset cdsX
// with the names "", "ByName" and "" the result is cdsXIndex1, ByName and cdsXIndex2. The first
// definition becomes the active index.
void addIndexes(DataSet &ds, const QList<datamod::IndexDef> &indexes)
{
    int n = 0;
    for (const datamod::IndexDef &i : indexes) {
        const QString name = i.name.isEmpty() ? ds.name() + QStringLiteral("Index") + QString::number(++n) : i.name;
        trv::IndexOptions o;
        if (i.descending) o |= trv::IndexOption::Descending;
        if (i.caseInsensitive) o |= trv::IndexOption::CaseInsensitive;
        // Spaces are taken out of the field list, so "GROUP; ADDRESS" is passed on as
        // "GROUP;ADDRESS".
        ds.addIndex(name, QString(i.fields).remove(QLatin1Char(' ')), o);
    }
    if (!indexes.isEmpty()) {
        // A nameless first index was the first to draw a number above, so its name must end in
        // Index1.
        const datamod::IndexDef &first = indexes.first();
        ds.setIndexName(first.name.isEmpty() ? ds.name() + QStringLiteral("Index1") : first.name);
    }
}

// Reads and writes the fields of a dataset's record being calculated.
struct DsRow {
    DataSet &ds;
    // A field the dataset lacks reads as an invalid QVariant, and a write to it is dropped, so a
    // calculation rule can run on datasets that do not have all of its columns.
    QVariant get(const QString &f) const
    {
        trv::Field *fld = ds.findField(f);
        return fld ? fld->value() : QVariant();
    }
    void set(const QString &f, const QVariant &v)
    {
        if (trv::Field *fld = ds.findField(f))
            fld->setValue(v);
    }
};

std::shared_ptr<TUpdateCounters> freshCounters() { return std::make_shared<TUpdateCounters>(); }

} // namespace

// ---------------------------------------------------------------------------
// Creation

TDataModuleKVS::TDataModuleKVS(QObject *parent)
    : QObject(parent), Counters(freshCounters()), m_sun(std::make_unique<datamod::SunLocation>()),
      m_busMonitorDay(std::make_unique<TDayFile>()), m_clientDataDay(std::make_unique<TDayFile>())
{
    setObjectName(QStringLiteral("DataModuleKVS"));
    build();
    // The reckoning of some 4,400 days is most of what making the data
    // module costs; it runs beside the building of the window.
    m_sunRows = std::async(std::launch::async, datamod::sunTableRows, *m_sun);
}

// Counts in the counters passed in, or in fresh ones when there are none. No background reckoning
// of the sun table is started here: m_sunRows stays invalid, and SunTimes hands out the dataset as
// it is until SetSunLocation fills it.
TDataModuleKVS::TDataModuleKVS(PrivateTag, std::shared_ptr<TUpdateCounters> counters)
    : QObject(nullptr), Counters(counters ? std::move(counters) : freshCounters()),
      m_sun(std::make_unique<datamod::SunLocation>()), m_busMonitorDay(std::make_unique<TDayFile>()),
      m_clientDataDay(std::make_unique<TDayFile>())
{
    setObjectName(QStringLiteral("DataModuleKVS"));
    m_private = true;
    build();
}

TDataModuleKVS::~TDataModuleKVS()
{
    // The writer goes before any dataset does. The handlers of cdsToSync test this pointer, so
    // from here on they no longer wait for it.
    m_toSyncWriter.reset();
    // A private instance that ends must leave the global pointer to the shared one alone.
    if (DataModuleKVS == this)
        DataModuleKVS = nullptr;
    SelDataSet = nullptr;
    // Details first, so no dataset outlives the master it points at.
    m_incoming.reset();
    m_insertData.reset();
    m_textDataSet.reset();
    // Handlers and master links are cut on all datasets, last made first, before the clear below
    // destroys any of them; otherwise closing one could call a handler that reaches for another
    // already gone. An exception is caught per dataset, so the others are still cut and nothing
    // leaves the destructor.
    for (auto it = m_owned.rbegin(); it != m_owned.rend(); ++it) {
        try {
            (*it)->clearHandlers();
            (*it)->clearMasterSource();
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("TDataModuleKVS.DataModuleDestroy"), e);
        }
    }
    m_owned.clear();
}

// Without any shared instance the new one comes back with fresh counters, no connection and no
// providers. Otherwise the order counts: the connection is set up before the provider factory is
// handed over, because SetProviderFactory calls the factory with this instance at once for each
// table.
std::unique_ptr<TDataModuleKVS> TDataModuleKVS::CreatePrivate(TDataModuleKVS *shared)
{
    if (!shared)
        shared = DataModuleKVS;
    std::unique_ptr<TDataModuleKVS> p(new TDataModuleKVS(PrivateTag{}, shared ? shared->Counters : nullptr));
    if (!shared)
        return p;
    // The same database with the same login, on a connection of its own.
    if (shared->m_db && shared->m_db->isOpen())
        p->OpenOwnConnection(shared->m_db->params());
    *p->m_sun = *shared->m_sun;
    p->SetProviderFactory(shared->m_providers);
    return p;
}

// Makes the table datasets, then the memory ones, then fills the named dataset members from the
// name map, and links masters last. Steps that use a named member, such as cdsToSync, have to stay
// below the assignment.
void TDataModuleKVS::build()
{
    registerTables();
    for (const datamod::TableDef &d : datamod::tables()) {
        auto ds = std::make_unique<DataSet>(d.dataSet);
        ds->setFieldDefs(toFieldDefs(d.columns));
        if (!d.keyField.isEmpty())
            ds->setKeyFieldName(d.keyField);
        addIndexes(*ds, d.indexes);
        // Three lower-case keys lead to the same dataset: its own name, the table's and the short
        // one. DataSetByName lowers its argument too, so it finds a table dataset by each of them
        // in any case.
        m_byName.insert(d.dataSet.toLower(), ds.get());
        m_byName.insert(d.table.toLower(), ds.get());
        m_byName.insert(d.shortName.toLower(), ds.get());
        // Keeps the address of the definition, not a copy, so the list that tables() returns must
        // live as long as this module. AssignProviders and InsertCursor read the definition back
        // through it.
        m_tableOf.insert(ds.get(), &d);
        m_tableSets.push_back(ds.get());
        bindHandlers(*ds, d);
        m_owned.push_back(std::move(ds));
    }
    for (const datamod::MemoryDataSetDef &m : datamod::memoryDataSets()) {
        auto ds = std::make_unique<DataSet>(m.dataSet);
        // The day files keep the field lists their packets are written with.
        if (m.dataSet == QLatin1String("cdsBusMonitor"))
            ds->setFieldDefs(trv::busMonitorFieldDefs());
        else if (m.dataSet == QLatin1String("cdsIClientDataMonitor"))
            ds->setFieldDefs(trv::clientDataMonitorFieldDefs());
        else
            ds->setFieldDefs(toFieldDefs(m.columns));
        addIndexes(*ds, m.indexes);
        m_byName.insert(m.dataSet.toLower(), ds.get());
        m_owned.push_back(std::move(ds));
    }
// Turns each name of the two lists into a lookup of its own text: cdsMembers becomes
// m_byName.value("cdsmembers"). A name without a definition gives a null pointer, and cdsToSync,
// cdsReadBusMonitor and cdsReadOut are used right below without a check, so their definitions have
// to exist.
#define DATAMOD_ASSIGN(n) n = m_byName.value(QStringLiteral(#n).toLower());
    DATAMOD_TABLE_DATASETS(DATAMOD_ASSIGN)
    DATAMOD_MEMORY_DATASETS(DATAMOD_ASSIGN)
#undef DATAMOD_ASSIGN
    // The offline queue's rows are written by a worker: the list waits for
    // them before a row of it changes and before it closes.
    cdsToSync->beforeEdit = cdsToSync->beforeDelete = [this](DataSet &) {
        if (m_toSyncWriter)
            m_toSyncWriter->Drain(false);
    };
    cdsToSync->beforeClose = [this](DataSet &) {
        if (m_toSyncWriter)
            m_toSyncWriter->Drain();
    };
    cdsReadBusMonitor->onCalcFields = [this](DataSet &ds) { cdsReadBusMonitorCalcFields(ds); };
    cdsReadOut->onCalcFields = [this](DataSet &ds) { cdsReadOutCalcFields(ds); };
    linkMasters();
}

// Runs over the tables a second time, once all datasets exist, since a detail may stand before its
// master in the list. A link that fails is logged with the detail's name and the other links are
// still made.
void TDataModuleKVS::linkMasters()
{
    for (const datamod::TableDef &d : datamod::tables()) {
        if (d.masterDataSet.isEmpty())
            continue;
        DataSet *detail = m_byName.value(d.dataSet.toLower());
        DataSet *master = m_byName.value(d.masterDataSet.toLower());
        try {
            detail->setMasterSource(master, d.masterFields, d.detailFields);
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("TDataModuleKVS.DataModuleCreate/") + d.dataSet, e);
        }
    }
}

// Makes a separate, empty dataset on the same table and provider, so that new rows can be written
// without moving the table's own cursor. It takes over the handlers for new keys, refusals and
// counting, but not afterPost: a post on it is not written through, and the caller applies the
// rows itself.
std::unique_ptr<DataSet> TDataModuleKVS::InsertCursor(const DataSet &table)
{
    const datamod::TableDef *d = TableOf(&table);
    // Tables are known by the address of their dataset, so a clone, a memory dataset or another
    // insert cursor is refused here even when it carries a table's name.
    if (!d)
        throw trv::Error(QStringLiteral("EDatabaseError"), table.name() + QStringLiteral(" is no table of this data module"));
    auto c = std::make_unique<DataSet>(table.name());
    c->setFieldDefs(toFieldDefs(d->columns));
    c->setKeyFieldName(table.keyFieldName());
    c->setProvider(table.provider());
    c->afterInsert = table.afterInsert;
    c->onReconcileError = table.onReconcileError;
    c->afterApplyUpdates = table.afterApplyUpdates;
    c->createDataSet();
    return c;
}

// Turns the choices in a table definition into handlers. They capture this and read members such
// as cdsMTBut when they run, not now: build calls this before those pointers are assigned.
void TDataModuleKVS::bindHandlers(DataSet &ds, const datamod::TableDef &d)
{
    switch (d.afterInsert) {
    case datamod::AfterInsert::None: break;
    case datamod::AfterInsert::TempKey: ds.afterInsert = [this](DataSet &x) { cdsAfterInsert(x); }; break;
    case datamod::AfterInsert::Floor: ds.afterInsert = [this](DataSet &x) { cdsFloorAfterInsert(x); }; break;
    case datamod::AfterInsert::Room: ds.afterInsert = [this](DataSet &x) { cdsRoomAfterInsert(x); }; break;
    case datamod::AfterInsert::MTExportChild: ds.afterInsert = [this](DataSet &x) { cdsMTExportChildAfterInsert(x); }; break;
    case datamod::AfterInsert::MTAct: ds.afterInsert = [this](DataSet &x) { cdsMTActAfterInsert(x, cdsMTBut); }; break;
    case datamod::AfterInsert::MTSpeedAct: ds.afterInsert = [this](DataSet &x) { cdsMTActAfterInsert(x, cdsMTSpeedBut); }; break;
    case datamod::AfterInsert::MTCommAct: ds.afterInsert = [this](DataSet &x) { cdsMTActAfterInsert(x, cdsMTCommBut); }; break;
    }
    if (d.afterPost == datamod::AfterPost::WriteThrough)
        ds.afterPost = [this](DataSet &x) { cdsAfterPostOrDelete(x); };
    else if (d.afterPost != datamod::AfterPost::None) {
        // The kind is copied for the lambda, which runs long after the parameter d has gone out of
        // reach.
        const datamod::AfterPost hook = d.afterPost;
        ds.afterPost = [this, hook](DataSet &x) { cdsModuleAfterPost(x, hook); };
    }
    if (d.afterDelete)
        ds.afterDelete = [this](DataSet &x) { cdsAfterPostOrDelete(x); };
    if (d.afterScroll == datamod::AfterScroll::ActionTest)
        ds.afterScroll = [this](DataSet &x) { cdsAfterScroll(x); };
    else if (d.afterScroll == datamod::AfterScroll::Empty)
        ds.afterScroll = [](DataSet &) {};
    if (d.emptyAfterOpen) {
        // The members' second cursors follow every open: a cursor left on
        // the rows of the closed table would show members that are gone.
        ds.afterOpen = [this](DataSet &x) {
            // Other tables with this flag come through here as well and need nothing done. A
            // private instance makes no cursors on open.
            if (!m_private && &x == cdsMembers)
                MakeMemberCursors();
        };
    }
    if (d.calc != datamod::CalcRule::None) {
        const datamod::CalcRule rule = d.calc;
        ds.onCalcFields = [this, rule](DataSet &x) { CalcFields(x, rule); };
    }
    if (d.reconcile == datamod::Reconcile::Default)
        ds.onReconcileError = [this](DataSet &x, const trv::ReconcileError &e) { return cdsReconcileError(x, e); };
    else if (d.reconcile == datamod::Reconcile::Versie)
        ds.onReconcileError = [this](DataSet &x, const trv::ReconcileError &e) { return cdsVersieReconcileError(x, e); };
    if (d.beforePostMTAct)
        ds.beforePost = [this](DataSet &x) { cdsMTActBeforePost(x); };
    // The family decides which counters a stored change raises; a table of family None gets no
    // handler and counts nowhere.
    switch (d.family) {
    case datamod::Family::None: break;
    case datamod::Family::Modules: ds.afterApplyUpdates = [this](DataSet &x) { cdsAfterApplyUpdates(x); }; break;
    case datamod::Family::Building: ds.afterApplyUpdates = [this](DataSet &x) { cdsAfterBuildingApplyUpdates(x); }; break;
    case datamod::Family::Project: ds.afterApplyUpdates = [this](DataSet &x) { cdsAfterProjectApplyUpdates(x); }; break;
    case datamod::Family::MT: ds.afterApplyUpdates = [this](DataSet &x) { cdsAfterApplyMTUpdates(x); }; break;
    case datamod::Family::UpNP: ds.afterApplyUpdates = [this](DataSet &x) { cdsAfterApplyUpNPUpdates(x); }; break;
    case datamod::Family::MState: ds.afterApplyUpdates = [this](DataSet &x) { cdsMStateAfterApplyUpdates(x); }; break;
    }
}

// ---------------------------------------------------------------------------
// Connection and providers

void TDataModuleKVS::UseConnection(trv::db::Database *db)
{
    // The pointer moves before the own connection is destroyed, so it does not point at a dead
    // database in between. The database passed in is not owned here and must outlive its use.
    m_db = db;
    m_ownDb.reset();
    // Providers made for the old connection must not outlive it.
    AssignProviders();
}

// m_db points at the new connection even when opening it fails, which is why code that uses m_db
// also asks isOpen. The providers are not renewed here; the caller follows up with
// SetProviderFactory, as CreatePrivate does.
bool TDataModuleKVS::OpenOwnConnection(const trv::db::ConnectionParams &params)
{
    m_ownDb = std::make_unique<trv::db::Database>(params);
    m_db = m_ownDb.get();
    return m_ownDb->tryOpen(QStringLiteral("TDataModuleKVS.OpenOwnConnection"));
}

void TDataModuleKVS::SetProviderFactory(ProviderFactory f)
{
    m_providers = std::move(f);
    AssignProviders();
}

// Calls the factory once per table dataset; with no factory set, the provider is taken away.
// Memory datasets are not in m_tableSets and stay untouched. An exception for one table is logged
// and the loop goes on with the next.
void TDataModuleKVS::AssignProviders()
{
    for (DataSet *ds : m_tableSets) {
        try {
            ds->setProvider(m_providers ? m_providers(*m_tableOf.value(ds), *this) : nullptr);
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("TDataModuleKVS.AssignProviders/") + ds->name(), e);
        }
    }
}

DataSet *TDataModuleKVS::DataSetByName(const QString &name) const
{
    return m_byName.value(name.toLower());
}

const datamod::TableDef *TDataModuleKVS::TableOf(const DataSet *ds) const
{
    return m_tableOf.value(ds);
}

void TDataModuleKVS::MakeTextDataSet()
{
    try {
        m_textDataSet = cdsHQI->clone(true);
        m_textDataSet->setObjectName(QStringLiteral("cdsTextDataSet"));
        // Set after the assignment above, which destroys an earlier clone that this pointer may
        // still have pointed at.
        cdsTextDataSet = m_textDataSet.get();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TDataModuleKVS.MakeTextDataSet"), e);
    }
}

// One set of functions serves the shared and the private instances alike, so filling it in once is
// enough. programModule skips those left empty.
TModuleWriters &TDataModuleKVS::ModuleWriters()
{
    static TModuleWriters w;
    return w;
}

// Counts down through -1, -2, -3 over all tables and instances, so two new rows do not share a
// temporary key. Keys given by the store are taken to be above zero, and UpdateDictionaries tells
// the two apart by that.
int TDataModuleKVS::NextTempKey()
{
    static int counter = -1;
    return counter--;
}

// Takes apart the text that dictRefreshId put together: "3;12;Kitchen" stands for group 3, address
// 12 and the name Kitchen. An unknown member gives an empty record, so a caller that must know the
// difference asks the dictionary first, as cdsAfterScroll does.
Tdi_ID2GrAdNm_rec TDataModuleKVS::di_ID2GrAdNm_Res(const QString &AMemberID) const
{
    Tdi_ID2GrAdNm_rec r;
    const auto it = di_ID2GrAdNm.constFind(AMemberID);
    if (it == di_ID2GrAdNm.constEnd())
        return r;
    const datamod::TargetInfo t = datamod::splitTarget(it.value());
    r.Group = t.Group;
    r.Address = t.Address;
    r.Name = t.Name;
    return r;
}

// ---------------------------------------------------------------------------
// Sun times

void TDataModuleKVS::SetSunLocation(const datamod::SunLocation &where)
{
    *m_sun = where;
    fillSunTimes();
}

const datamod::SunLocation &TDataModuleKVS::SunLocation() const
{
    return *m_sun;
}

void TDataModuleKVS::fillSunTimes()
{
    // The future is valid only while background rows have not been fetched. wait does not pass on
    // an exception of that run, so a failed reckoning does not stop the new one.
    if (m_sunRows.valid())
        m_sunRows.wait(); // a late result must not overwrite this one
    // With the future dropped, the next SunTimes call returns the rows filled in here and not the
    // older ones.
    m_sunRows = {};
    openSunTimes(datamod::sunTableRows(*m_sun));
}

// The first call fetches the background rows, waiting if they are not ready, and opens the dataset
// with them; get leaves the future invalid, so later calls go straight to the return. If the
// reckoning threw, the exception surfaces here and is logged, and it is not run again. Read the
// sun times through this method, because cdsSunTime itself may not be filled yet.
trv::DataSet *TDataModuleKVS::SunTimes()
{
    if (m_sunRows.valid()) {
        try {
            openSunTimes(m_sunRows.get());
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("TDataModuleKVS.SunTimes"), e);
        }
    }
    return cdsSunTime;
}

void TDataModuleKVS::openSunTimes(std::vector<std::vector<QVariant>> rows)
{
    try {
        if (cdsSunTime->active())
            cdsSunTime->close();
        // All rows handed over in one open (a row at a time through append
        // and post costs the start of the program about as much again as
        // the sun's reckoning).
        auto provider = std::make_shared<trv::MemoryProvider>(QStringLiteral("SunTimes"), cdsSunTime->fieldDefs(), -1);
        provider->rows() = std::move(rows);
        cdsSunTime->setProvider(provider);
        cdsSunTime->setLogChanges(false);
        cdsSunTime->open();
        // The provider was made for this one open and is let go again; the dataset goes on without
        // one.
        cdsSunTime->setProvider(nullptr);
        cdsSunTime->first();
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TDataModuleKVS.FillSunTimes"), e);
    }
}

// ---------------------------------------------------------------------------
// Write-through and counters

namespace {
// Pending changes per dataset when an apply through ApplyUpdates started.
QHash<const DataSet *, int> &applyBase()
{
    // An entry exists only while ApplyUpdates runs for that dataset.
    static QHash<const DataSet *, int> h;
    return h;
}
} // namespace

// Notes how many changes are pending and then applies them, so that the afterApplyUpdates handlers
// can ask StoredSomething whether any got through. The destructor of Done takes the note away even
// when the apply throws; a note left behind would mislead a later apply made directly on the
// dataset. The result is the number of changes that could not be saved.
int TDataModuleKVS::ApplyUpdates(DataSet &ds)
{
    applyBase().insert(&ds, ds.changeCount());
    struct Done {
        const DataSet *ds;
        ~Done() { applyBase().remove(ds); }
    } done{&ds};
    return ds.applyUpdates(0);
}

// With 3 changes pending at the start, 1 left means something was stored (1 < 3), while 3 left
// means all were refused and the counters must stay put. Without a note the apply did not come
// through ApplyUpdates; there is nothing to compare with, and it counts as stored.
bool TDataModuleKVS::StoredSomething(const DataSet &ds)
{
    const auto it = applyBase().constFind(&ds);
    return it == applyBase().constEnd() || ds.changeCount() < it.value();
}

// Write-through: the change goes to the store as soon as it is posted or deleted. An exception
// ends in the log, so the caller's post does not throw for it; refused rows go to the dataset's
// onReconcileError handler.
void TDataModuleKVS::cdsAfterPostOrDelete(DataSet &ds)
{
    try {
        ApplyUpdates(ds);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("DataModuleKVS.cdsAfterPostorDelete"), e);
    }
}

void TDataModuleKVS::cdsAfterApplyUpdates(DataSet &ds)
{
    if (!StoredSomething(ds))
        return;
    ++CloudProjectUpdateNr;
    ++UpdateNr;
    ++UpdateNrModules;
    if (&ds == cdsMembers) {
        if (!m_private) {
            // The dictionaries come before the signal, so that a listener who looks up a member
            // finds the new values. When UpdateDictionaries falls back to a full rebuild, that
            // emits membersStored too, so listeners must bear hearing it twice for one store.
            UpdateDictionaries(ds);
            emit TMemberEvents::instance().membersStored();
        } else if (DataModuleKVS && DataModuleKVS != this && DataModuleKVS->m_db && DataModuleKVS->m_db->isOpen()) {
            // A private instance stored members in the shared project: the
            // shared dictionaries follow them too, so they stay what a full
            // rebuild would give.
            DataModuleKVS->UpdateDictionaries(ds);
            emit TMemberEvents::instance().membersStored();
        }
    }
    BackupReadyForVLT = true;
}

void TDataModuleKVS::cdsAfterBuildingApplyUpdates(DataSet &ds)
{
    if (!StoredSomething(ds))
        return;
    ++UpdateNr;
    ++UpdateNrBuilding;
    BackupReadyForVLT = true;
}

void TDataModuleKVS::cdsAfterProjectApplyUpdates(DataSet &ds)
{
    if (!StoredSomething(ds))
        return;
    ++UpdateNr;
    ++UpdateNrProject;
    BackupReadyForVLT = true;
}

void TDataModuleKVS::cdsAfterApplyMTUpdates(DataSet &ds)
{
    if (!StoredSomething(ds))
        return;
    ++UpdateNr;
    ++UpdateNrMT;
    BackupReadyForVLT = true;
    // "Update Ready!!" only for what the database keeps: inside a group of
    // writes once it is stored.
    const auto ready = [] {
        if (!OnMTUpdateReady)
            return;
        // Caught inside the lambda because it may run later, from the commit of a group, where the
        // caller of this handler is no longer on the stack.
        try {
            OnMTUpdateReady();
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("DataModuleKVS.cdsAfterApplyMTUpdates"), e);
        }
    };
    // True means that a group of writes is open and has taken the call to run once it is stored.
    // Otherwise the change is stored already and the call is made now.
    if (!TStoreTogether::AfterCommit(*this, ready))
        ready();
}

void TDataModuleKVS::cdsAfterApplyUpNPUpdates(DataSet &ds)
{
    if (!StoredSomething(ds))
        return;
    ++UpdateNr;
    ++UpdateNrUpNP;
}

// After post of the RGBW and air-conditioning tables: apply, then program
// the member of the row just posted. Quiet while default rows are created or
// a read-out writes: the row then stays pending until the table is saved.
void TDataModuleKVS::cdsModuleAfterPost(DataSet &ds, datamod::AfterPost hook)
{
    if (ReadingOut || CreatingModule)
        return;
    const bool rgbw = hook != datamod::AfterPost::HVQ && hook != datamod::AfterPost::HVQPRESET && hook != datamod::AfterPost::HVQSETT;
    const QString where = rgbw ? QStringLiteral("DataModuleKVS.") + ds.name() + QStringLiteral("AfterPost")
                               : ds.name() + QStringLiteral("AfterPost");
    try {
        // The member and the number are read before the apply and later passed on by value: by the
        // time a group commits, another row may be the current one.
        const QString memberId = ds.fieldByName(QStringLiteral("MEMBERID")).asString();
        auto number = [&](const char *field) { return ds.fieldByName(QLatin1String(field)).asInteger(); };
        int nr = 0;
        // The number picks the row to program within the member. The Cameleon, Surprise, Config,
        // DMX and HVQSETT kinds stay at 0, since their writers take the member alone.
        switch (hook) {
        case datamod::AfterPost::RGBW: case datamod::AfterPost::HVQ: nr = number("ACTIONNR"); break;
        case datamod::AfterPost::RGBWC: nr = number("COLORNR"); break;
        case datamod::AfterPost::RGBWS: nr = number("SFEERNR"); break;
        case datamod::AfterPost::RGBWF: nr = number("FLASHNR"); break;
        case datamod::AfterPost::HVQPRESET: nr = number("PRESETNR"); break;
        default: break;
        }
        // The apply covers all pending rows of the table, not just the one posted. An older row
        // that is refused again therefore also keeps this one from being programmed.
        const int failed = ApplyUpdates(ds);
        if (failed > 0) {
            // The module keeps what the database holds.
            trv::logError(where, QStringLiteral("not programmed: %1 change(s) could not be saved").arg(failed));
            return;
        }
        // Inside a group of writes the module learns the row when the group
        // is stored (its writers read what the database holds), and not at
        // all when nothing of the group is.
        if (TStoreTogether::AfterCommit(*this, [this, hook, memberId, nr, where] { programModule(hook, memberId, nr, where); }))
            return;
        programModule(hook, memberId, nr, where);
    } catch (const std::exception &e) {
        trv::logException(where, e);
    }
}

// Runs straight from cdsModuleAfterPost or later from the commit of a group, so it catches its own
// exceptions. A writer that was not filled in is passed over without a log line.
void TDataModuleKVS::programModule(datamod::AfterPost hook, const QString &memberId, int nr, const QString &where)
{
    try {
        const TModuleWriters &w = ModuleWriters();
        switch (hook) {
        case datamod::AfterPost::RGBW: if (w.ProgramDB2Mod_RGBW) w.ProgramDB2Mod_RGBW(memberId, nr); break;
        case datamod::AfterPost::RGBWC: if (w.ProgramDB2Mod_RGBWC) w.ProgramDB2Mod_RGBWC(memberId, nr); break;
        case datamod::AfterPost::RGBWS: if (w.ProgramDB2Mod_RGBWS) w.ProgramDB2Mod_RGBWS(memberId, nr); break;
        case datamod::AfterPost::RGBWF: if (w.ProgramDB2Mod_RGBWFlash) w.ProgramDB2Mod_RGBWFlash(memberId, nr); break;
        case datamod::AfterPost::RGBWCameleon: if (w.ProgramDB2Mod_RGBWCameleon) w.ProgramDB2Mod_RGBWCameleon(memberId); break;
        case datamod::AfterPost::RGBWSurprise: if (w.ProgramDB2Mod_RGBWSurprise) w.ProgramDB2Mod_RGBWSurprise(memberId); break;
        case datamod::AfterPost::RGBWConfig: if (w.ProgramDB2Mod_RGBWConfig) w.ProgramDB2Mod_RGBWConfig(memberId); break;
        case datamod::AfterPost::RGBWDMX: if (w.ProgramDB2Mod_RGBWDMX) w.ProgramDB2Mod_RGBWDMX(memberId); break;
        case datamod::AfterPost::HVQ: if (w.ProgramDB2Mod_HVQ) w.ProgramDB2Mod_HVQ(memberId, nr); break;
        case datamod::AfterPost::HVQPRESET: if (w.ProgramDB2Mod_HVQPRESET) w.ProgramDB2Mod_HVQPRESET(memberId, nr); break;
        case datamod::AfterPost::HVQSETT: if (w.ProgramDB2Mod_HVQSETT) w.ProgramDB2Mod_HVQSETT(memberId); break;
        default: break;
        }
    } catch (const std::exception &e) {
        trv::logException(where, e);
    }
}

// ---------------------------------------------------------------------------
// New rows

void TDataModuleKVS::cdsAfterInsert(DataSet &ds)
{
    try {
        // The key must be the first column of a table that uses this handler. The negative value
        // only serves until the store gives the row its real key.
        ds.field(0).setValue(NextTempKey());
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("DataModuleKVS.cdsAfterInsert/") + ds.name(), e);
    }
}

// Puts the new floor under the building that is current in cdsBuilding, so the caller has to have
// that building selected before it appends. With cdsBuilding closed or empty, BUILDINGID stays
// unset and the row still gets its temporary key.
void TDataModuleKVS::cdsFloorAfterInsert(DataSet &ds)
{
    cdsAfterInsert(ds);
    try {
        if (cdsBuilding->active() && !cdsBuilding->isEmpty())
            ds.fieldByName(QStringLiteral("BUILDINGID")).setValue(cdsBuilding->fieldByName(QStringLiteral("BUILDINGID")).value());
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("DataModuleKVS.cdsFloorAfterInsert"), e);
    }
}

// Works one level down in the same way: the current row of cdsFloor decides where the room
// belongs.
void TDataModuleKVS::cdsRoomAfterInsert(DataSet &ds)
{
    cdsAfterInsert(ds);
    try {
        if (cdsFloor->active() && !cdsFloor->isEmpty())
            ds.fieldByName(QStringLiteral("FLOORID")).setValue(cdsFloor->fieldByName(QStringLiteral("FLOORID")).value());
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("DataModuleKVS.cdsRoomAfterInsert"), e);
    }
}

void TDataModuleKVS::cdsMTExportChildAfterInsert(DataSet &ds)
{
    cdsAfterInsert(ds);
    try {
        if (cdsMTExport->active() && !cdsMTExport->isEmpty())
            ds.fieldByName(QStringLiteral("MTEXPORTID")).setValue(cdsMTExport->fieldByName(QStringLiteral("MTEXPORTID")).value());
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("DataModuleKVS.") + ds.name() + QStringLiteral("AfterInsert"), e);
    }
}

// The action is tied to its button by the button's NAME, not by its key, and takes it from the
// current row of the button table passed in. A caller that appends actions must first locate the
// right button, as CreateButtonNActions does.
void TDataModuleKVS::cdsMTActAfterInsert(DataSet &ds, DataSet *buttons)
{
    cdsAfterInsert(ds);
    try {
        if (buttons->active() && !buttons->isEmpty())
            ds.fieldByName(QStringLiteral("BUTTON")).setValue(buttons->fieldByName(QStringLiteral("NAME")).value());
        if (cdsMTExport->active() && !cdsMTExport->isEmpty())
            ds.fieldByName(QStringLiteral("MTEXPORTID")).setValue(cdsMTExport->fieldByName(QStringLiteral("MTEXPORTID")).value());
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("DataModuleKVS.") + ds.name() + QStringLiteral("AfterInsert"), e);
    }
}

// The bus word of a designer action: address, and function plus group. The
// target's address and group are worked out from the row being posted (its
// calculated fields are not filled while it is edited).
void TDataModuleKVS::cdsMTActBeforePost(DataSet &ds)
{
    // Gives the rule a row to work on without writing calculated fields into the dataset. What the
    // rule sets goes into the hash under a lower-case name, and get looks there first, so later
    // steps of the rule see its earlier results. A calculated field the rule has not set reads as
    // invalid, not as the dataset's old value.
    struct BufferRow {
        DataSet &ds;
        QHash<QString, QVariant> calc;
        QVariant get(const QString &f) const
        {
            const auto it = calc.constFind(f.toLower());
            if (it != calc.constEnd())
                return it.value();
            trv::Field *fld = ds.findField(f);
            return fld && !fld->isCalculated() ? fld->value() : QVariant();
        }
        void set(const QString &f, const QVariant &v) { calc.insert(f.toLower(), v); }
    };
    ZavCStuff &cs = ZavCStuff::instance();
    const datamod::CalcContext c{&di_ID2GrAdNm, &cs.FunctionList, &cs.FlankList, &m_targets};
    BufferRow r{ds, {}};
    datamod::designerActionRule(r, c, true);
    const int aad = r.get(QStringLiteral("Aad")).toInt();
    // Address 0, or none found, leaves LSB and MSB as they are. Otherwise address 18 in group 5
    // with FUNCTION 32 gives LSB 18 and MSB 5 + 32 = 37.
    if (aad != 0) {
        ds.fieldByName(QStringLiteral("LSB")).setValue(aad);
        ds.fieldByName(QStringLiteral("MSB")).setValue(r.get(QStringLiteral("Agr")).toInt()
                                                       + ds.fieldByName(QStringLiteral("FUNCTION")).asInteger());
    }
}

// ---------------------------------------------------------------------------
// Reconcile errors

trv::ReconcileAction TDataModuleKVS::cdsReconcileError(DataSet &ds, const trv::ReconcileError &e)
{
    trv::logError(QStringLiteral("DataModuleKVS.cdsReconcileError/") + ds.name(), e.errorClass + QStringLiteral(": ") + e.message);
    // A row of a group of writes: nothing of the group is stored, so the
    // row is not tried again with each later write of the group; the group
    // tells the user once, at its end.
    if (TStoreTogether::NoteRefusal(*this, ds, e))
        return trv::ReconcileAction::Cancel;
    // A full disk refuses every write until space is freed: the change is
    // undone (the screen shows what the database holds) rather than tried
    // again, and shown again, with every later write.
    if (trv::db::isDiskFull(e.message)) {
        TellDiskFull(datamod::withoutCds(ds.name()));
        return trv::ReconcileAction::Cancel;
    }
    // Skip, unlike the two Cancels above, leaves the change pending, so the user can correct the
    // row; until then it goes along with each later apply of this table.
    trv::prompts().message(e.message, trv::PromptKind::Error);
    return trv::ReconcileAction::Skip;
}

void TDataModuleKVS::TellDiskFull(const QString &what)
{
    trv::logError(QStringLiteral("DataModuleKVS.TellDiskFull"), QStringLiteral("the disk is full; not stored: ") + what);
    // Each refusal reaches the log, but the user sees one message per action. The flag is set
    // before the message is shown, so a second refusal that arrives while it is open does not
    // bring up another one.
    if (m_diskFullTold)
        return;
    m_diskFullTold = true;
    trv::prompts().message(QStringLiteral("De schijf van het project is vol: de wijziging (%1) werd niet bewaard en is "
                                          "ongedaan gemaakt.\rMaak ruimte vrij op de schijf en doe het daarna opnieuw.")
                               .arg(what),
                           trv::PromptKind::Error);
    // Told again for the next action of the user, not for the other rows
    // of this one.
    QTimer::singleShot(0, this, [this] { m_diskFullTold = false; });
}

void TDataModuleKVS::TellRefused(const QString &what, const QString &databaseText)
{
    // The database's own words go to the log only; the message names what was not stored and
    // points the user there.
    trv::logError(QStringLiteral("DataModuleKVS.TellRefused"),
                  QStringLiteral("EDatabaseError: not stored: %1; the database said: %2").arg(what, databaseText));
    trv::prompts().message(QStringLiteral("De wijziging (%1) werd niet bewaard: de database weigerde ze, er werd niets van "
                                          "bewaard of naar de modules gestuurd.\rKijk de ingevulde waarden na en doe het "
                                          "opnieuw. De melding van de database staat in het foutenlog.")
                               .arg(what),
                           trv::PromptKind::Error);
}

trv::ReconcileAction TDataModuleKVS::cdsVersieReconcileError(DataSet &, const trv::ReconcileError &e)
{
    // Refusals of these tables are logged without a message to the user, and the row stays
    // pending.
    trv::logError(QStringLiteral("DataModuleKVS.cdsVersionReconcileError"), e.errorClass + QStringLiteral(", ") + e.message);
    return trv::ReconcileAction::Skip;
}

// ---------------------------------------------------------------------------
// The action-test panel follows the current line of the active editor.

void TDataModuleKVS::cdsAfterScroll(DataSet &ds)
{
    trv::Field *actionField = ds.findField(QStringLiteral("ActionID"));
    if (!actionField) {
        trv::logError(QStringLiteral("DataModuleKVS.Afterscroll"), ds.name() + QStringLiteral(" has no field ActionID"));
        return;
    }
    if (!rectTestButtons)
        return;
    try {
        const QString id = actionField->asString();
        // The panel shows only for the dataset selected in SelDataSet, compared by name, and only
        // for an action that aims at a member: an empty id, DATAW or an id such as PAUZE5 hides
        // it. The Agr, Aad and AName columns are tested for presence, not for content.
        const bool show = SelDataSet && SelDataSet->name() == ds.name() && !id.isEmpty()
                          && id != QLatin1String("DATAW") && !id.startsWith(QLatin1String("PAUZE"))
                          && ds.findField(QStringLiteral("Agr")) && ds.findField(QStringLiteral("Aad"))
                          && ds.findField(QStringLiteral("AName"));
        if (show) {
            QString text;
            // The text becomes, for example, "3.12 Kitchen". An id that is not in the dictionary
            // still shows the panel, with an empty label.
            if (di_ID2GrAdNm.contains(id)) {
                const Tdi_ID2GrAdNm_rec r = di_ID2GrAdNm_Res(id);
                text = r.Group + QLatin1Char('.') + r.Address + QLatin1Char(' ') + r.Name;
            }
            const auto labels = rectTestButtons->findChildren<QLabel *>(QStringLiteral("lblTestActions"));
            for (QLabel *l : labels)
                l->setText(text);
            rectTestButtons->setFixedHeight(122);
            rectTestButtons->setEnabled(true);
        } else {
            rectTestButtons->setFixedHeight(0);
            rectTestButtons->setEnabled(false);
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("DataModuleKVS.Afterscroll in rectTestButtons"), e);
    }
}

// ---------------------------------------------------------------------------
// Calculated fields

void TDataModuleKVS::CalcFields(DataSet &ds, datamod::CalcRule rule)
{
    ZavCStuff &cs = ZavCStuff::instance();
    // The context holds pointers, not copies, so the rules see the dictionaries as they are at
    // this moment. m_targets goes along for the rules too; dictRefreshId drops a member's entry
    // from it whenever that member changes.
    const datamod::CalcContext c{&di_ID2GrAdNm, &cs.FunctionList, &cs.FlankList, &m_targets};
    DsRow r{ds};
    try {
        switch (rule) {
        case datamod::CalcRule::None: break;
        case datamod::CalcRule::Action: case datamod::CalcRule::CJ8: case datamod::CalcRule::MTReact: actionRule(r, c); break;
        case datamod::CalcRule::Input: inputRule(r, c); break;
        case datamod::CalcRule::SWC: relayRule(r, c, 42, true); break;
        case datamod::CalcRule::OldLogic: relayRule(r, c, 65, false); break;
        case datamod::CalcRule::Clock: clockRule(r, c); break;
        case datamod::CalcRule::Touch: touchRule(r, c); break;
        // The last argument is the same as in cdsMTActBeforePost, so the fields shown and the bus
        // word stored come from one and the same rule. The two other kinds pass false.
        case datamod::CalcRule::MTAct: datamod::designerActionRule(r, c, true); break;
        case datamod::CalcRule::MTCommAct: case datamod::CalcRule::MTSpeedAct: datamod::designerActionRule(r, c, false); break;
        case datamod::CalcRule::MTBut: case datamod::CalcRule::MTSpeedBut: case datamod::CalcRule::MTCommBut: buttonRule(r, c); break;
        case datamod::CalcRule::Members:
            linkedMemberRule(r, c, "SCREENID", QStringLiteral("ScreenAddress"), QStringLiteral("ScreenGroup"),
                             QStringLiteral("ScreenName"));
            break;
        case datamod::CalcRule::NuvoPlayers:
            linkedMemberRule(r, c, "MEMBERID", QStringLiteral("Address"), QStringLiteral("Group"), QStringLiteral("Name"));
            break;
        case datamod::CalcRule::SonosPlayers:
            linkedMemberRule(r, c, "MEMBERID", QStringLiteral("Aad"), QStringLiteral("Agr"), QStringLiteral("AName"));
            break;
        }
    } catch (const datamod::NotANumber &n) {
        trv::logError(QStringLiteral("DataModuleKVS.") + ds.name() + QStringLiteral("CalcFields"),
                      QStringLiteral("EConvertError: '%1' is not a valid integer value").arg(n.text));
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("DataModuleKVS.") + ds.name() + QStringLiteral("CalcFields"), e);
    }
}

void TDataModuleKVS::cdsReadBusMonitorCalcFields(DataSet &ds)
{
    try {
        // Both are emptied first, so that the early returns below leave a blank and not the name
        // found for another row.
        ds.fieldByName(QStringLiteral("MemberID")).setValue(QString());
        ds.fieldByName(QStringLiteral("AName")).setValue(QString());
        const QStringList &f = ZavCStuff::instance().FunctionList;
        const QString fct = ds.fieldByName(QStringLiteral("AFct")).asString();
        // Rows whose function text matches one of these entries get no member. The index is held
        // against the size of the list, which may be shorter or still empty.
        for (int code : {4, 6, 7, 9, 10, 12, 14})
            if (code < f.size() && fct == f.at(code))
                return;
        if (!cdsIncoming || !cdsIncoming->active())
            return;
        // Uses the GROUP;ADDRESS order that MakeMemberCursors sets on this cursor. The answer is a
        // list in the order asked for, MEMBERID and then NAME; an invalid answer means no member
        // has this place, and both fields stay blank.
        const QVariant found = cdsIncoming->lookup(
            QStringLiteral("GROUP;ADDRESS"),
            {ds.fieldByName(QStringLiteral("Agr")).value(), ds.fieldByName(QStringLiteral("Aad")).value()},
            QStringLiteral("MEMBERID;NAME"));
        if (found.isValid()) {
            const QVariantList v = found.toList();
            ds.fieldByName(QStringLiteral("MemberID")).setValue(v.value(0));
            ds.fieldByName(QStringLiteral("AName")).setValue(v.value(1));
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("DataModuleKVS.cdsReadBusMonitorCalcFields"), e);
    }
}

void TDataModuleKVS::cdsReadOutCalcFields(DataSet &ds)
{
    ZavCStuff &cs = ZavCStuff::instance();
    const datamod::CalcContext c{&di_ID2GrAdNm, &cs.FunctionList, &cs.FlankList, &m_targets};
    DsRow r{ds};
    try {
        datamod::readOutRule(r, c);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("DataModuleKVS.cdsReadOutCalcFields"), e);
    }
}

// ---------------------------------------------------------------------------
// Dictionaries

void TDataModuleKVS::MakeMemberCursors()
{
    try {
        if (!cdsMembers->active()) {
            // Nothing to follow yet; the cursors come with the next open.
            cdsIncoming = cdsInsertData = nullptr;
            m_incoming.reset();
            m_insertData.reset();
        } else {
            // Destroys the former clone, so a pointer copied from cdsIncoming or cdsInsertData
            // before a reopen is dead afterwards: read the member again each time.
            m_incoming = cdsMembers->clone(true);
            m_incoming->setObjectName(QStringLiteral("cdsIncoming"));
            // Looked up by group and address for every bus word and every
            // row of a bus-monitor day: searched, not scanned.
            m_incoming->setIndexFieldNames(QStringLiteral("GROUP;ADDRESS"));
            m_incoming->afterApplyUpdates = [this](DataSet &x) { cdsAfterApplyUpdates(x); };
            cdsIncoming = m_incoming.get();
            m_insertData = cdsMembers->clone(true);
            m_insertData->setObjectName(QStringLiteral("cdsInsertData"));
            // The picker lists the members in the order they were made: the
            // database's own order of rows can change when rows are
            // rewritten, and the list would reshuffle between openings.
            m_insertData->setIndexFieldNames(QStringLiteral("MEMBERKEY"));
            cdsInsertData = m_insertData.get();
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TDataModuleKVS.cdsMembersAfterOpen/Opening clones"), e);
    }
}

namespace {
QString placeOf(const QString &group, const QString &address)
{
    return group + QLatin1Char(';') + address;
}
QString numberText(const QVariant &v)
{
    // A missing number becomes an empty text and not "0": a member in group 3 without an address
    // gets the place "3;", which differs from "3;0".
    return v.isNull() || !v.isValid() ? QString() : QString::number(v.toInt());
}
void logDuplicate(const char *dictName, const QString &key)
{
    trv::logError(QStringLiteral("TDataModuleKVS.CreateDictionaries/") + QLatin1String(dictName) + QStringLiteral(": ") + key,
                  QStringLiteral("EListError: Duplicates not allowed"));
}
} // namespace

// The first member (lowest row key) under a place fills the four place
// dictionaries; with none left the place goes.
void TDataModuleKVS::dictRefreshPlace(const QString &place)
{
    // The set is sorted, so its first entry is the lowest key: with members 7 and 12 under one
    // place, 7 fills the dictionaries, and 12 takes over when 7 is removed.
    auto it = m_dictByPlace.constFind(place);
    if (it == m_dictByPlace.cend() || it->empty()) {
        m_dictByPlace.remove(place);
        Dict_GroupAddresToName.remove(place);
        Dict_GroupAddresToMemberID.remove(place);
        Dict_GroupAddresToNameMemberID.remove(place);
        Dict_Name.remove(place);
        return;
    }
    // at throws when the set names a key that has no row. dictAdd therefore stores the row before
    // it refreshes, and dictRemove takes the key out of both sets first.
    const DictMember &m = m_dictRows.at(*it->begin());
    Dict_GroupAddresToName.insert(place, m.name);
    Dict_GroupAddresToMemberID.insert(place, m.id);
    Dict_GroupAddresToNameMemberID.insert(place, m.name + QLatin1Char(';') + m.id);
    Dict_Name.insert(place, m.name);
}

void TDataModuleKVS::dictRefreshId(const QString &id)
{
    // Goes first, and in every case, because the entry kept under this id may describe the
    // member's former place or name.
    m_targets.remove(id);
    auto it = m_dictById.constFind(id);
    if (it == m_dictById.cend() || it->empty()) {
        m_dictById.remove(id);
        di_ID2GrAdNm.remove(id);
        return;
    }
    const DictMember &m = m_dictRows.at(*it->begin());
    di_ID2GrAdNm.insert(id, placeOf(m.group, m.address) + QLatin1Char(';') + m.name);
}

// Duplicates are logged, not refused: both members stay in the sets and the lowest key wins,
// whatever order they came in. The key must not be in use yet; a changed member goes through
// dictRemove first, or its old place would go on pointing at it.
void TDataModuleKVS::dictAdd(qint64 key, DictMember m)
{
    const QString place = placeOf(m.group, m.address);
    std::set<qint64> &byPlace = m_dictByPlace[place];
    std::set<qint64> &byId = m_dictById[m.id];
    if (!byId.empty())
        logDuplicate("di_ID2GrAdNm", m.id);
    if (!byPlace.empty())
        for (const char *d : {"Dict_GroupAddresToName", "Dict_GroupAddresToMemberID", "Dict_GroupAddresToNameMemberID",
                              "Dict_Name"})
            logDuplicate(d, place);
    byPlace.insert(key);
    byId.insert(key);
    // Copied because m is moved away on the next line, while the refresh below still needs the id.
    const QString id = m.id;
    m_dictRows[key] = std::move(m);
    dictRefreshPlace(place);
    dictRefreshId(id);
}

// An unknown key does nothing, so UpdateDictionaries can call this for new rows as well. Place and
// id are copied before the row that holds them is erased.
void TDataModuleKVS::dictRemove(qint64 key)
{
    auto it = m_dictRows.find(key);
    if (it == m_dictRows.end())
        return;
    const QString place = placeOf(it->second.group, it->second.address);
    const QString id = it->second.id;
    m_dictRows.erase(it);
    m_dictByPlace[place].erase(key);
    m_dictById[id].erase(key);
    dictRefreshPlace(place);
    dictRefreshId(id);
}

// Empties everything, reads all members and adds them one by one. Any failure while reading is
// logged and leaves the dictionaries empty.
void TDataModuleKVS::CreateDictionaries()
{
    if (SplashText) {
        try {
            SplashText(QStringLiteral("Loading.... Create dictionaries"));
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("TDataModuleKVS.CreateDictionaries/Splash"), e);
        }
    }
    MakeMemberCursors();
    Dict_Name.clear();
    Dict_GroupAddresToName.clear();
    Dict_GroupAddresToMemberID.clear();
    Dict_GroupAddresToNameMemberID.clear();
    di_ID2GrAdNm.clear();
    m_dictRows.clear();
    m_dictByPlace.clear();
    m_dictById.clear();
    m_targets.clear();
    // Stays false until all rows are in, so after a failed read the next UpdateDictionaries call
    // does a full rebuild and does not patch empty dictionaries.
    m_dictBuilt = false;
    // MEMBERS as stored in the database, by row key (the order in which the
    // first of two members with one key wins).
    std::vector<std::pair<qint64, DictMember>> rows;
    try {
        const datamod::TableDef *members = datamod::findTable(QStringLiteral("MEMBERS"));
        // Relies on the first stored column of MEMBERS being its row key.
        const QString key = members->storedColumns().first().name;
        if (m_db && m_db->isOpen()) {
            // On the local database only the five columns are read, on this
            // instance's connection (no new attach).
            trv::db::Query q(*m_db);
            q.setForwardOnly(true);
            // GROUP is a reserved word in SQL and has to be quoted.
            if (!q.exec(QStringLiteral("SELECT %1, MEMBERID, \"GROUP\", ADDRESS, NAME FROM MEMBERS ORDER BY %1").arg(key)))
                throw trv::Error(QStringLiteral("EIBNativeException"), q.lastError().text());
            while (q.next())
                rows.push_back({q.value(0).toLongLong(),
                                DictMember{q.value(1).toString(), numberText(q.value(2)), numberText(q.value(3)),
                                           q.value(4).toString()}});
        } else {
            // Through a provider of this instance's kind (the home server),
            // on a cursor without handlers.
            DataSet m(QStringLiteral("cdsMembers"));
            m.setFieldDefs(toFieldDefs(members->storedColumns()));
            m.setProvider(m_providers ? m_providers(*members, *this) : nullptr);
            if (!m.provider()) {
                trv::logError(QStringLiteral("TDataModuleKVS.CreateDictionaries"), QStringLiteral("no database to read the members from"));
                return;
            }
            m.open();
            // The fields are looked up once; each reference then follows the cursor from row to
            // row.
            trv::Field &k = m.fieldByName(key);
            trv::Field &id = m.fieldByName(QStringLiteral("MEMBERID"));
            trv::Field &grp = m.fieldByName(QStringLiteral("GROUP"));
            trv::Field &adr = m.fieldByName(QStringLiteral("ADDRESS"));
            trv::Field &name = m.fieldByName(QStringLiteral("NAME"));
            for (m.first(); !m.eof(); m.next())
                rows.push_back({k.value().toLongLong(),
                                DictMember{id.asString(), numberText(grp.value()), numberText(adr.value()), name.asString()}});
            // A provider promises no order, so the rows are sorted by key here, as ORDER BY does
            // on the other path.
            std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TDataModuleKVS.CreateDictionaries"), e);
        return;
    }
    for (auto &[key, m] : rows)
        dictAdd(key, std::move(m));
    m_dictBuilt = true;
    // A private instance fills only its own dictionaries and does not announce it.
    if (!m_private)
        emit TMemberEvents::instance().membersStored();
}

// Replays the rows of the last apply: each is taken out under its key and, unless it was deleted,
// added again with its new values. When member 7 moves from place 3;12 to 3;14, dictRemove frees
// 3;12 or hands it to the next member there, and dictAdd fills 3;14. Whatever does not add up
// throws, and the catch below rebuilds everything.
void TDataModuleKVS::UpdateDictionaries(const trv::DataSet &members)
{
    // Only this program writes a local project; a home server's members may
    // also change through others, so they are read again there.
    if (!m_dictBuilt || !m_db || !m_db->isOpen()) {
        CreateDictionaries();
        return;
    }
    try {
        const trv::FieldDefList &defs = members.fieldDefs();
        // Stored rows carry their values by position, so the column names are turned into
        // positions once; -1 means the column is missing.
        auto at = [&](const QString &name) {
            for (int i = 0; i < int(defs.size()); ++i)
                if (defs[size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0)
                    return i;
            return -1;
        };
        const int key = at(members.keyFieldName());
        const int id = at(QStringLiteral("MEMBERID")), grp = at(QStringLiteral("GROUP")),
                  adr = at(QStringLiteral("ADDRESS")), name = at(QStringLiteral("NAME"));
        if (key < 0 || id < 0 || grp < 0 || adr < 0 || name < 0)
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("members without their key columns"));
        // Fails on a short row, on null, on text that is no number and on keys of zero or less.
        auto keyOf = [&](const std::vector<QVariant> &v, qint64 *k) {
            if (size_t(key) >= v.size() || v[size_t(key)].isNull())
                return false;
            bool ok = false;
            *k = v[size_t(key)].toLongLong(&ok);
            return ok && *k > 0; // a temporary key means the store gave none back
        };
        for (const trv::UpdateRecord &r : members.lastApplied()) {
            qint64 k = 0;
            // A changed or deleted row is looked up under its old key, and under the new one only
            // if the old values hold none.
            if (r.kind != trv::UpdateKind::Insert && !keyOf(r.oldValues, &k) && !keyOf(r.values, &k))
                throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("stored row without its key"));
            // A new row must carry the key from the store. One that still has its temporary key,
            // such as -5, cannot be filed and leads to the full rebuild.
            if (r.kind == trv::UpdateKind::Insert && !keyOf(r.values, &k))
                throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("new row without the key the store gave it"));
            dictRemove(k);
            if (r.kind == trv::UpdateKind::Delete)
                continue;
            const std::vector<QVariant> &v = r.values;
            dictAdd(k, DictMember{v[size_t(id)].toString(), numberText(v[size_t(grp)]), numberText(v[size_t(adr)]),
                                  v[size_t(name)].toString()});
        }
        // Cursors that are open stay as they are, so pointers to them remain good; they are made
        // again only when one is missing or closed.
        if (!cdsIncoming || !cdsIncoming->active() || !cdsInsertData || !cdsInsertData->active())
            MakeMemberCursors();
    } catch (const std::exception &e) {
        // Whatever the rows said, the table itself is right.
        trv::logException(QStringLiteral("TDataModuleKVS.UpdateDictionaries"), e);
        // Rows already replayed do no harm, as the rebuild clears the dictionaries before it fills
        // them.
        CreateDictionaries();
    }
}

// ---------------------------------------------------------------------------
// App-designer buttons

bool TDataModuleKVS::CreateButtonNActions(DataSet *ActDataSet, DataSet *ButDataSet, int Rows)
{
    Q_UNUSED(Rows);
    if (!ActDataSet || !ButDataSet)
        return false;
    // From here to Commit the button and its four actions form one group: all of them are stored
    // or none is.
    TStoreTogether together(*this);
    try {
        // The filter comes off so that the count covers all buttons. With 4 present the new one
        // gets INDEXER 5 and a name that starts with bt5_.
        ButDataSet->setFiltered(false);
        const int n = ButDataSet->recordCount() + 1;
        ButDataSet->append();
        // The number alone could come back: delete one of 5 buttons and the next is number 5
        // again. The random part keeps the names apart, which matters because actions refer to
        // their button by name.
        TheNewButton = QStringLiteral("bt") + QString::number(n) + QLatin1Char('_')
                       + QString::number(QRandomGenerator::global()->bounded(2147483647));
        ButDataSet->fieldByName(QStringLiteral("NAME")).setValue(TheNewButton);
        ButDataSet->fieldByName(QStringLiteral("INDEXER")).setValue(n);
        ButDataSet->fieldByName(QStringLiteral("BUTCAP")).setValue(QString());
        ButDataSet->post();
        // Only these tables of the module itself are loaded again; another dataset passed in keeps
        // its rows as they are.
        if (ButDataSet == cdsMTBut || ButDataSet == cdsMTSpeedBut || ButDataSet == cdsMTCommBut) {
            ButDataSet->close();
            ButDataSet->open();
        }
        // The action rows take their button from the current button row:
        // make the new button current again after the reload.
        ButDataSet->locate(QStringLiteral("NAME"), {TheNewButton});
        ActDataSet->setFiltered(false);
        // Makes one action row for each REGISTER from 1 to 4. append runs the table's afterInsert
        // handler, which fills in BUTTON and MTEXPORTID before the fields here are set.
        for (int reg = 1; reg <= 4; ++reg) {
            ActDataSet->append();
            ActDataSet->fieldByName(QStringLiteral("REGISTER")).setValue(reg);
            ActDataSet->fieldByName(QStringLiteral("FUNCTION")).setValue(0);
            ActDataSet->fieldByName(QStringLiteral("ON_OFF")).setValue(0);
            ActDataSet->post();
        }
        if (ActDataSet == cdsMTAct || ActDataSet == cdsMTSpeedAct || ActDataSet == cdsMTCommAct) {
            ActDataSet->close();
            ActDataSet->open();
        }
        // Leaves the new button as the current row for the caller after the actions were loaded
        // again.
        ButDataSet->locate(QStringLiteral("NAME"), {TheNewButton});
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("TDataModuleKVS.CreateButtonNActions"), e);
        // Marks the group as failed, so that Commit below returns false and nothing of it is kept.
        together.Fail();
    }
    if (together.Commit())
        return true;
    trv::logError(QStringLiteral("TDataModuleKVS.CreateButtonNActions"),
                  QStringLiteral("EDatabaseError: the button and its action rows were not stored"));
    // No button of this name was stored, so callers must not find the name here and look for it.
    TheNewButton.clear();
    return false;
}
