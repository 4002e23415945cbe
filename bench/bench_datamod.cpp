// The central data module on a project database of 1,000 members and
// 100,000 action lines, set up like a real project (forced writes on):
//  - opening what the main window opens at start (members, project row,
//    to-synchronise list, dictionaries);
//  - opening the action table (with the bytes it holds per line), beside the
//    same rows fetched raw through the Firebird client, through Qt's QIBASE
//    driver, and through Qt's QSQLITE driver from an SQLite file of the same
//    rows (when that driver is installed);
//  - one post of an action line and of a member with its write-through,
//    with forced writes on and off;
//  - the project-wide save of the Home button with the usual tables open;
//  - a programming word queued while the link is down, the member listed;
//  - a private instance.
#include "data/DataMod.h"
#include "data/KVD_DSConnection.h"
#include "data/TRV_TheLocations.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Database.h"
#include "support/TempProjectDatabase.h"
#include "support/TestSupport.h"

#include "bus/BusDataKVS.h"
#include "bus/TRV_BusConnection.h"
#include "data/ToSyncWriter.h"
#include "platform/db/FirebirdApi.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ibase.h>
#include <iostream>
#include <malloc.h>

#include "BenchProject.h"
#include "peers/RawFetch.h"
#include "BenchPrograms.h"

namespace bench_datamod {

namespace {

using namespace benchproject;

Project &project()
{
    static Project p;
    return p;
}

// The project, or nullptr with the benchmark marked as skipped.
Project *ready(benchmark::State &state)
{
    Project &p = project();
    if (p.ok)
        return &p;
    state.SkipWithError("no project database");
    return nullptr;
}

void openMembers(Project &p)
{
    TOpenDataSets::MembersOpen();
    p.dm->CreateDictionaries();
}

size_t heapInUse()
{
    malloc_trim(0);
    const struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

void setForcedWrites(Project &p, bool on)
{
    // Switched while the program's own connection is closed.
    auto &con = ZavDSConnection::instance();
    p.dm->SaveAndCloseAll();
    con.fdcLocal.close();
    trv::db::setForcedWrites({p.tdb.path(), FBUser, FBPassword}, on);
    con.Connect2LocalDataBase(QString(), p.tdb.path(), true);
}

const char *const kLinesSql = "SELECT * FROM SWC";

// The same rows through the client library alone.
long long rawFetch(const QString &path, long long *checksum)
{
    return peers::rawFetch(path.toUtf8().constData(), FBUser.toUtf8().constData(), FBPassword.toUtf8().constData(), kLinesSql,
                           checksum);
}

void BM_OpenStartDataSets(benchmark::State &state)
{
    Project *pp = ready(state);
    if (!pp)
        return;
    Project &p = *pp;
    for (auto _ : state) {
        TOpenDataSets::MembersOpen();
        TOpenDataSets::ProjSOpen();
        TOpenDataSets::ToSyncOpen();
        p.dm->CreateDictionaries();
        benchmark::DoNotOptimize(p.dm->cdsMembers->recordCount());
    }
    state.counters["members"] = p.dm->cdsMembers->recordCount();
}
BENCHMARK(BM_OpenStartDataSets)->Unit(benchmark::kMillisecond);

void BM_OpenActionTable(benchmark::State &state)
{
    Project *pp = ready(state);
    if (!pp)
        return;
    Project &p = *pp;
    TOpenDataSets::MembersOpen();
    p.dm->CreateDictionaries();
    for (auto _ : state) {
        TOpenDataSets::SWCOpen();
        benchmark::DoNotOptimize(p.dm->cdsSWC->recordCount());
    }
    p.dm->cdsSWC->clearMasterSource();
    state.counters["lines"] = p.dm->cdsSWC->recordCount();
    p.dm->cdsSWC->setMasterSource(p.dm->cdsMembers, QStringLiteral("MemberID"), QStringLiteral("MemberID"));
}
BENCHMARK(BM_OpenActionTable)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// What the open holds per line: the rows with their values.
void BM_OpenActionTableMemory(benchmark::State &state)
{
    Project *pp = ready(state);
    if (!pp)
        return;
    Project &p = *pp;
    TOpenDataSets::MembersOpen();
    for (auto _ : state) {
        TOpenDataSets::SWCClose();
        const size_t before = heapInUse();
        TOpenDataSets::SWCOpen();
        state.counters["bytes_per_line"] = double(heapInUse() - before) / 100000.0;
    }
}
BENCHMARK(BM_OpenActionTableMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// Where the open's time goes: the provider's fetch alone (rows as
// QVariants, as the dataset receives them).
void BM_Part_ProviderFetch(benchmark::State &state)
{
    Project *pp = ready(state);
    if (!pp)
        return;
    Project &p = *pp;
    auto provider = p.dm->cdsSWC->provider();
    if (!provider) {
        TOpenDataSets::SWCOpen();
        provider = p.dm->cdsSWC->provider();
    }
    size_t rows = 0;
    for (auto _ : state) {
        trv::FetchRequest req;
        req.fields = p.dm->cdsSWC->fieldDefs();
        rows = provider->fetch(req).rows.size();
    }
    state.counters["lines"] = double(rows);
}
BENCHMARK(BM_Part_ProviderFetch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Peer_RawFirebirdFetch(benchmark::State &state)
{
    Project *pp = ready(state);
    if (!pp)
        return;
    Project &p = *pp;
    long long rows = 0, sum = 0;
    for (auto _ : state)
        rows = rawFetch(p.tdb.path(), &sum);
    state.counters["lines"] = double(rows);
}
BENCHMARK(BM_Peer_RawFirebirdFetch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_Peer_QibaseFetch(benchmark::State &state)
{
    Project *pp = ready(state);
    if (!pp)
        return;
    Project &p = *pp;
    QSqlDatabase db = p.dm->fdcLocal()->handle();
    long long rows = 0;
    for (auto _ : state) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(QString::fromLatin1(kLinesSql) + (state.range(0) ? QStringLiteral(" ORDER BY MEMBERID, ACTIONNR") : QString()));
        const int n = q.record().count();
        rows = 0;
        while (q.next()) {
            for (int i = 0; i < n; ++i)
                benchmark::DoNotOptimize(q.value(i));
            ++rows;
        }
    }
    state.counters["lines"] = double(rows);
}
BENCHMARK(BM_Peer_QibaseFetch)->Arg(0)->Arg(1)->ArgName("ordered")->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same lines in an SQLite file, read into memory as the engine would
// hold them (SQLite's own page cache), and the bytes that takes per line.
void BM_Peer_SqliteFetch(benchmark::State &state)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        state.SkipWithError("no QSQLITE driver (package libqt6sql6-sqlite)");
        return;
    }
    Project *pp = ready(state);
    if (!pp)
        return;
    Project &p = *pp;
    QTemporaryDir tmp;
    {
        QSqlDatabase lite = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peer"));
        lite.setDatabaseName(tmp.filePath(QStringLiteral("swc.sqlite")));
        lite.open();
        QSqlQuery w(lite);
        w.exec(QStringLiteral("CREATE TABLE SWC (SWCID INTEGER PRIMARY KEY, MEMBERID TEXT, ACTIONID TEXT, FUNCTION INTEGER,"
                              " ON_OFF INTEGER, ACTIONNR INTEGER, DATAAD INTEGER, DATAGR INTEGER, DATANAME TEXT, FLANK INTEGER)"));
        lite.transaction();
        w.prepare(QStringLiteral("INSERT INTO SWC (SWCID, MEMBERID, ACTIONID, FUNCTION, ON_OFF, ACTIONNR) VALUES (?,?,?,?,?,?)"));
        QSqlQuery r(p.dm->fdcLocal()->handle());
        r.setForwardOnly(true);
        r.exec(QStringLiteral("SELECT SWCID, MEMBERID, ACTIONID, \"FUNCTION\", ON_OFF, ACTIONNR FROM SWC"));
        while (r.next()) {
            for (int i = 0; i < 6; ++i)
                w.bindValue(i, r.value(i));
            w.exec();
        }
        lite.commit();
        QSqlQuery pragma(lite);
        pragma.exec(QStringLiteral("PRAGMA page_count"));
        pragma.next();
        const double pages = pragma.value(0).toDouble();
        pragma.exec(QStringLiteral("PRAGMA page_size"));
        pragma.next();
        state.counters["file_bytes_per_line"] = pages * pragma.value(0).toDouble() / 100000.0;
        long long rows = 0;
        for (auto _ : state) {
            QSqlQuery q(lite);
            q.setForwardOnly(true);
            q.exec(QStringLiteral("SELECT * FROM SWC"));
            const int n = q.record().count();
            rows = 0;
            while (q.next()) {
                for (int i = 0; i < n; ++i)
                    benchmark::DoNotOptimize(q.value(i));
                ++rows;
            }
        }
        state.counters["lines"] = double(rows);
        lite.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peer"));
}
BENCHMARK(BM_Peer_SqliteFetch)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One edit of an action line, applied to the database at once.
void BM_PostActionLine(benchmark::State &state)
{
    Project *pp = ready(state);
    if (!pp)
        return;
    Project &p = *pp;
    openMembers(p);
    TOpenDataSets::SWCOpen();
    int f = 0;
    for (auto _ : state) {
        p.dm->cdsSWC->edit();
        p.dm->cdsSWC->fieldByName(QStringLiteral("FUNCTION")).setValue((f++ % 15 + 1) * 16);
        p.dm->cdsSWC->post();
    }
    if (p.dm->cdsSWC->changeCount() != 0)
        state.SkipWithError("post not applied");
}
BENCHMARK(BM_PostActionLine)->Unit(benchmark::kMillisecond);

// A member edit: applied, and the dictionaries rebuilt from the database.
void BM_PostMember(benchmark::State &state)
{
    Project *pp = ready(state);
    if (!pp)
        return;
    Project &p = *pp;
    TOpenDataSets::MembersOpen();
    int n = 0;
    for (auto _ : state) {
        p.dm->cdsMembers->edit();
        p.dm->cdsMembers->fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("Naam %1").arg(n++));
        p.dm->cdsMembers->post();
    }
}
BENCHMARK(BM_PostMember)->Unit(benchmark::kMillisecond);

// The same two posts with the database's forced writes off (how throw-away
// benchmark databases usually run), then on again.
void BM_PostsForcedWritesOff(benchmark::State &state)
{
    Project *pp = ready(state);
    if (!pp)
        return;
    Project &p = *pp;
    setForcedWrites(p, false);
    openMembers(p);
    TOpenDataSets::SWCOpen();
    int n = 0;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            p.dm->cdsMembers->edit();
            p.dm->cdsMembers->fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("Naam %1").arg(n++));
            p.dm->cdsMembers->post();
        } else {
            p.dm->cdsSWC->edit();
            p.dm->cdsSWC->fieldByName(QStringLiteral("FUNCTION")).setValue((n++ % 15 + 1) * 16);
            p.dm->cdsSWC->post();
        }
    }
    setForcedWrites(p, true);
}
BENCHMARK(BM_PostsForcedWritesOff)->Arg(0)->Arg(1)->ArgName("member0_line1")->Unit(benchmark::kMillisecond);

// The Home button: every open table's pending changes applied, nothing
// read again that did not change around it.
void BM_Home(benchmark::State &state)
{
    Project *pp = ready(state);
    if (!pp)
        return;
    Project &p = *pp;
    TOpenDataSets::MembersOpen();
    TOpenDataSets::ProjSOpen();
    TOpenDataSets::ToSyncOpen();
    TOpenDataSets::SWCOpen();
    TOpenDataSets::PQNOpen();
    p.dm->CreateDictionaries();
    for (auto _ : state)
        TOpenDataSets::SaveAllXML(false);
    state.counters["lines_open"] = p.dm->cdsSWC->recordCount();
}
BENCHMARK(BM_Home)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The link with the network down, queueing on the project's open list.
struct OfflineLink {
    explicit OfflineLink(Project &p)
    {
        openMembers(p);
        TOpenDataSets::ToSyncOpen();
        link.setBusData(&data);
        link.setOfflineQueue(&data);
    }
    TBusDataKVS data;
    ZavBusConnection link;
};

// A programming word sent while the network link is down, for a member that
// is on the to-synchronise list already.
void BM_OfflineQueueWord(benchmark::State &state)
{
    Project *pp = ready(state);
    if (!pp)
        return;
    Project &p = *pp;
    OfflineLink o(p);
    o.link.SendData(1, 240, false); // member 0 (group 0, address 1) queued
    for (auto _ : state)
        o.link.SendData(1, 240, false);
    state.counters["queued"] = p.dm->cdsToSync->recordCount();
}
BENCHMARK(BM_OfflineQueueWord)->Unit(benchmark::kMicrosecond);

// A programming word that lists a member not on the list yet: what the
// window thread spends on it (the row is stored meanwhile by the writer's
// worker; its wait at the end is counted apart).
void BM_OfflineQueueNewMember(benchmark::State &state)
{
    Project *pp = ready(state);
    if (!pp)
        return;
    Project &p = *pp;
    OfflineLink o(p);
    const int before = p.dm->cdsToSync->recordCount();
    int n = 0;
    for (auto _ : state) {
        o.link.SendData(1 + n % 250, 240 + n / 250, false);
        ++n;
    }
    QElapsedTimer drain;
    drain.start();
    if (TToSyncWriter *w = p.dm->ToSyncWriter())
        w->Drain();
    state.counters["drain_ms"] = double(drain.nsecsElapsed()) / 1e6;
    state.counters["queued"] = p.dm->cdsToSync->recordCount() - before;
    // The list as it was, for the next benchmarks.
    p.dm->cdsToSync->close();
    p.dm->fdcLocal()->exec(QStringLiteral("DELETE FROM TOSYNC"));
}
BENCHMARK(BM_OfflineQueueNewMember)->Iterations(800)->Unit(benchmark::kMicrosecond);

// A private instance on the open project: its own connection with the
// shared one's login, one table opened, freed again.
void BM_PrivateInstanceOpenToSync(benchmark::State &state)
{
    Project *pp = ready(state);
    if (!pp)
        return;
    Project &p = *pp;
    for (auto _ : state) {
        auto priv = TDataModuleKVS::CreatePrivate(p.dm.get());
        TOpenDataSets::OpenADataSet(priv->cdsToSync);
        benchmark::DoNotOptimize(priv->cdsToSync->recordCount());
    }
}
BENCHMARK(BM_PrivateInstanceOpenToSync)->Unit(benchmark::kMillisecond);

} // namespace

TRAMVELO_BENCH_MAIN(bench_datamod)
{
    trv::test::ProgramEnvironment environment;
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (project().dm) {
        project().dm->SaveAndCloseAll();
        DataModuleKVS = nullptr;
        project().dm.reset();
    }
    ZavDSConnection::instance().fdcLocal.close();
    return 0;
}

} // namespace bench_datamod
