#include "members/TRV_SelPermissions.h"

#include "data/DataMod.h"
#include "data/DataModTables.h"
#include "data/KVD_DSConnection.h"
#include "data/MemberEvents.h"
#include "data/uOpenDataSets.h"
#include "members/RegisterMap.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowAccess.h"
#include "platform/db/Database.h"
#include "platform/core/NestedWait.h"
#include "platform/log/Log.h"
#include "platform/remote/RemoteTask.h"
#include "shell/uSplashScreen.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QSignalBlocker>
#include <QSqlError>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

const QList<TPermissionScan> &PermissionScans()
{
    static const QList<TPermissionScan> s = {
        {QStringLiteral("SWC"), {{3, 3, 101}, {4, 4, 2}, {5, 5, 3}}},
        {QStringLiteral("GLW1K"), {{10, 10, 102}, {8, 8, 4}, {9, 9, 4}}},
        {QStringLiteral("DMX"), {{5, 5, 104}}},
        {QStringLiteral("QTH"), {{8, 15, 103}, {16, 23, 5}, {24, 31, 6}, {32, 39, 7}}},
        {QStringLiteral("HCQ"), {{8, 15, 103}, {16, 23, 103}, {24, 31, 103}, {32, 75, 103}}},
        {QStringLiteral("PHQ"),
         {{4, 12, 53}, {15, 23, 53}, {26, 34, 53}, {37, 45, 53}, {48, 56, 53}, {59, 67, 53}, {70, 78, 53}, {81, 89, 53}}},
        {QStringLiteral("MVD"), {{4, 7, 51}, {8, 11, 51}}},
        {QStringLiteral("VSN"), {{4, 7, 52}, {8, 11, 52}}},
    };
    return s;
}

namespace {

// Codes of this value and above are kept by later rules of the same run.
constexpr int kCoupled = 100;

trv::DataSet *openedTable(const QString &table)
{
    const regmap::TTable *t = regmap::FindTable(table);
    trv::DataSet *ds = t && DataModuleKVS ? DataModuleKVS->DataSetByName(t->dataSet) : nullptr;
    if (!ds)
        throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("no dataset for ") + table);
    if (!ds->active())
        TOpenDataSets::OpenADataSet(ds);
    if (!ds->active())
        throw trv::Error(QStringLiteral("EDatabaseError"), ds->name() + QStringLiteral(" could not be opened"));
    return ds;
}

// The lines [first, last] of an action table in the project's database, as
// (ACTIONNR, ACTIONID).
void readLines(trv::db::Database &db, const QString &table, int first, int last,
               const std::function<void(int, const QString &)> &take)
{
    trv::db::Query q(db);
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT ACTIONNR, ACTIONID FROM %1 WHERE ACTIONNR BETWEEN ? AND ?").arg(table)))
        throw trv::Error(QStringLiteral("EDatabaseError"), q.lastError().text());
    q.addBindValue(first);
    q.addBindValue(last);
    if (!q.exec())
        throw trv::Error(QStringLiteral("EDatabaseError"), q.lastError().text());
    while (q.next())
        take(q.value(0).toInt(), q.value(1).toString());
}

// A scan's table in the database and the span of lines its rules read.
struct TScanSource {
    QString table;
    int first = 0;
    int last = -1;
};

// Where a scan's lines are read from the project's database rather than its
// dataset: the local database is open and the table's dataset is either
// not loaded, or holds nothing the database lacks (every change is written
// through at once; one the database refused stays in the dataset).
std::optional<TScanSource> databaseSource(const TPermissionScan &scan)
{
    const regmap::TTable *t = regmap::FindTable(scan.table);
    trv::DataSet *ds = t && DataModuleKVS ? DataModuleKVS->DataSetByName(t->dataSet) : nullptr;
    const datamod::TableDef *def = ds ? DataModuleKVS->TableOf(ds) : nullptr;
    if (!def || !ZavDSConnection::instance().LocalConnected() || scan.rules.isEmpty()
        || (ds->active() && ds->changeCount() > 0))
        return std::nullopt;
    TScanSource src{def->table, scan.rules.first().first, scan.rules.first().last};
    for (const TPermissionRule &r : scan.rules) {
        src.first = std::min(src.first, r.first);
        src.last = std::max(src.last, r.last);
    }
    return src;
}

// The codes a scan gives its rules' targets (the lines taken one by one);
// codes of 100 and more stay.
class TCodeRun {
public:
    explicit TCodeRun(const TPermissionScan &scan) : m_scan(scan), m_targets(size_t(scan.rules.size())) {}
    void take(int nr, const QString &target)
    {
        if (target.isEmpty())
            return;
        for (int i = 0; i < m_scan.rules.size(); ++i)
            if (nr >= m_scan.rules[i].first && nr <= m_scan.rules[i].last)
                m_targets[size_t(i)] << target;
    }
    // The rules in their order: a later rule replaces a code below 100 that
    // an earlier one set. onlyKnown: only targets codes holds already.
    void into(QHash<QString, int> &codes, bool onlyKnown) const
    {
        for (int i = 0; i < m_scan.rules.size(); ++i)
            for (const QString &target : m_targets[size_t(i)]) {
                auto it = codes.find(target);
                if (it == codes.end()) {
                    if (!onlyKnown)
                        codes.insert(target, m_scan.rules[i].code);
                } else if (it.value() < kCoupled) {
                    it.value() = m_scan.rules[i].code;
                }
            }
    }

private:
    const TPermissionScan &m_scan;
    std::vector<QStringList> m_targets;
};

} // namespace

ZavSelPermissions::ZavSelPermissions(QObject *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("ZavSelPermissions"));
}

ZavSelPermissions::~ZavSelPermissions() = default;

void ZavSelPermissions::SetSelectionPermissions()
{
    if (!DataModuleKVS || !DataModuleKVS->cdsMembers)
        return;
    trv::DataSet &members = *DataModuleKVS->cdsMembers;
    try {
        if (!members.active())
            TOpenDataSets::MembersOpen();
        if (!members.active())
            throw trv::Error(QStringLiteral("EDatabaseError"), QStringLiteral("the members could not be opened"));
        MembersClone = members.clone(true);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("ZavSelPermissions.SetSelectionPermissions"), e);
        return;
    }

    // Every member starts the run at 0.
    QHash<QString, int> codes;
    const int idField = MembersClone->fieldByName(QStringLiteral("MEMBERID")).index();
    for (int r = 0, n = MembersClone->recordCount(); r < n; ++r)
        codes.insert(MembersClone->valueAt(r, idField).toString(), 0);

    for (const TPermissionScan &scan : PermissionScans()) {
        try {
            TCodeRun run(scan);
            auto take = [&run](int nr, const QString &target) { run.take(nr, target); };
            const std::optional<TScanSource> src = databaseSource(scan);
            if (src) {
                // A table not loaded yet is not loaded for this: only the
                // lines the rules read come from the database.
                readLines(ZavDSConnection::instance().fdcLocal, src->table, src->first, src->last, take);
            } else {
                ADataSet = openedTable(scan.table)->clone(true);
                if (TSplashScreen::Visible())
                    TSplashScreen::ShowMessage(QStringLiteral("Registering permissions ") + ADataSet->fileName());
                const int nrField = ADataSet->fieldByName(QStringLiteral("ACTIONNR")).index();
                const int targetField = ADataSet->fieldByName(QStringLiteral("ACTIONID")).index();
                for (int r = 0, n = ADataSet->recordCount(); r < n; ++r)
                    take(ADataSet->valueAt(r, nrField).toInt(), ADataSet->valueAt(r, targetField).toString());
            }
            run.into(codes, true);
        } catch (const std::exception &e) {
            trv::logError(QStringLiteral("SelPermossions ") + scan.table,
                          QStringLiteral("\r") + trv::exceptionClassName(e) + QStringLiteral(", ")
                              + trv::exceptionMessage(e));
        }
        ADataSet.reset();
    }

    writeCodes(codes);
}

bool ZavSelPermissions::writeCodes(const QHash<QString, int> &codes)
{
    trv::DataSet *members = DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr;
    if (!members || !members->active())
        return false;
    // Only the codes that change are written, and applied together.
    bool changed = false;
    try {
        if (!MembersClone)
            MembersClone = members->clone(true);
        trv::Field &id = MembersClone->fieldByName(QStringLiteral("MEMBERID"));
        trv::Field &selectable = MembersClone->fieldByName(QStringLiteral("SELECTABLE"));
        for (MembersClone->first(); !MembersClone->eof(); MembersClone->next()) {
            const int code = codes.value(id.asString());
            // An empty class reads as 0 everywhere (freely selectable):
            // nothing to write for it.
            if ((selectable.isNull() ? 0 : selectable.asInteger()) == code)
                continue;
            trv::writeRow(*MembersClone, trv::RowWrite::Edit, [&] { selectable.setAsInteger(code); });
            changed = true;
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("ZavSelPermissions.SetSelectionPermissions/Write"), e);
    }
    MembersClone.reset();
    if (changed) {
        try {
            TDataModuleKVS::ApplyUpdates(*members);
        } catch (const std::exception &e) {
            trv::logException(QStringLiteral("ZavSelPermissions.SetSelectionPermissions/Apply"), e);
        }
    }
    return changed;
}

void ZavSelPermissions::StartSelectionPermissions()
{
    if (m_running) {
        m_again = true;
        return;
    }
    // Every table is to be read from the database: otherwise the run reads
    // the datasets, which only the window thread may touch.
    std::vector<std::pair<TScanSource, int>> sources; // the source and its scan
    const QList<TPermissionScan> &scans = PermissionScans();
    for (int i = 0; i < scans.size(); ++i) {
        const std::optional<TScanSource> src = databaseSource(scans[i]);
        if (!src) {
            SetSelectionPermissions();
            if (Ended)
                Ended(true);
            return;
        }
        sources.emplace_back(*src, i);
    }
    m_running = true;
    const trv::db::ConnectionParams params = ZavDSConnection::instance().fdcLocal.params();
    trv::remote::runRemote<QHash<QString, int>>(
        this,
        [params, sources] {
            // On a pool thread, over an attachment of its own: only the
            // database is read, no dataset.
            trv::db::Database db(params);
            db.open();
            QHash<QString, int> codes;
            for (const auto &[src, scan] : sources) {
                TCodeRun run(PermissionScans()[scan]);
                try {
                    readLines(db, src.table, src.first, src.last, [&run](int nr, const QString &t) { run.take(nr, t); });
                } catch (const std::exception &e) {
                    // Logged with the scan's code, as the run on the window thread logs it.
                    trv::logError(QStringLiteral("SelPermossions ") + PermissionScans()[scan].table,
                                  QStringLiteral("\r") + trv::exceptionClassName(e) + QStringLiteral(", ")
                                      + trv::exceptionMessage(e));
                }
                run.into(codes, false);
            }
            return codes;
        },
        [this](const trv::remote::Outcome<QHash<QString, int>> &out) {
            if (out.ok()) {
                writeCodesInTurns(*out.value);
                return;
            }
            trv::logError(QStringLiteral("ZavSelPermissions.StartSelectionPermissions"),
                          out.errorClass + QStringLiteral(": ") + out.errorMessage);
            // The database could not be read aside: the run on the window thread.
            SetSelectionPermissions();
            runEnded(true);
        });
}

void ZavSelPermissions::runEnded(bool changed)
{
    m_running = false;
    if (m_again) {
        m_again = false;
        StartSelectionPermissions();
        return;
    }
    if (Ended)
        Ended(changed);
}

void ZavSelPermissions::writeCodesInTurns(const QHash<QString, int> &codes)
{
    trv::DataSet *members = DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr;
    if (!members || !members->active()) {
        runEnded(false);
        return;
    }
    // The members whose code changes, then written a slice at a time, each
    // slice applied as one: the first run on a project may change every
    // member's code, and a thousand rows at once would hold the window up.
    auto todo = std::make_shared<std::vector<std::pair<QString, int>>>();
    try {
        std::unique_ptr<trv::DataSet> all = members->clone(true);
        trv::Field &id = all->fieldByName(QStringLiteral("MEMBERID"));
        trv::Field &selectable = all->fieldByName(QStringLiteral("SELECTABLE"));
        for (all->first(); !all->eof(); all->next()) {
            const int code = codes.value(id.asString());
            if ((selectable.isNull() ? 0 : selectable.asInteger()) != code)
                todo->emplace_back(id.asString(), code);
        }
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("ZavSelPermissions.SetSelectionPermissions/Write"), e);
    }
    if (todo->empty()) {
        runEnded(false);
        return;
    }
    writeSlice(todo, 0);
}

size_t ZavSelPermissions::NextSliceRows(size_t rows, qint64 tookNs)
{
    // Storing a row costs about the same each time, but more on a busy
    // machine: the next slice takes as many rows as the last slice's pace
    // fits in the time a slice may take.
    if (rows == 0)
        return kFirstSliceRows;
    const double perRowNs = std::max(1.0, double(tookNs) / double(rows));
    const double fits = double(kSliceNs) / perRowNs;
    return size_t(std::clamp(fits, double(kMinSliceRows), double(kMaxSliceRows)));
}

void ZavSelPermissions::writeSlice(std::shared_ptr<std::vector<std::pair<QString, int>>> todo, size_t from)
{
    trv::DataSet *m = DataModuleKVS ? DataModuleKVS->cdsMembers : nullptr;
    if (!m || !m->active()) {
        runEnded(true);
        return;
    }
    QElapsedTimer took;
    took.start();
    const size_t to = std::min(todo->size(), from + m_sliceRows);
    try {
        std::unique_ptr<trv::DataSet> c = m->clone(true);
        trv::Field &selectable = c->fieldByName(QStringLiteral("SELECTABLE"));
        for (size_t i = from; i < to; ++i)
            if (c->locate(QStringLiteral("MEMBERID"), {(*todo)[i].first})) // a member deleted meanwhile is passed
                trv::writeRow(*c, trv::RowWrite::Edit, [&] { selectable.setAsInteger((*todo)[i].second); });
        c.reset();
        // The screens that show members follow once, after the last slice:
        // a class changes nothing Home shows, and each slice stored would
        // have them count and draw every member again.
        const QSignalBlocker quiet(&TMemberEvents::instance());
        TDataModuleKVS::ApplyUpdates(*m);
    } catch (const std::exception &e) {
        trv::logException(QStringLiteral("ZavSelPermissions.SetSelectionPermissions/Apply"), e);
    }
    m_sliceRows = NextSliceRows(to - from, took.nsecsElapsed());
    if (to < todo->size()) {
        // The next slice in a later turn, but never inside a nested wait of
        // the window thread (a home-server call, a question): what waits
        // there may be reading the members this writes.
        trv::NestedWait::WhenDone([self = QPointer<ZavSelPermissions>(this), todo, to] {
            if (self)
                self->writeSlice(todo, to);
        });
        return;
    }
    emit TMemberEvents::instance().membersStored();
    runEnded(true);
}
