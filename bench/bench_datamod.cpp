// The central data module on a project database of 1,000 members and
// 100,000 action lines: opening what the main window opens at start (members,
// project row, to-synchronise list, dictionaries), opening the action table,
// one post with its write-through, and a private instance.
#include "data/DataMod.h"
#include "data/KVD_DSConnection.h"
#include "data/TRV_TheLocations.h"
#include "data/uOpenDataSets.h"
#include "support/TempProjectDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <iostream>

namespace {

constexpr int kMembers = 1000;
constexpr int kLinesPerMember = 100;

QString memberId(int m) { return QString::number(1000000 + m * 7919); }

struct Project {
    trv::test::TempProjectDatabase tdb;
    std::unique_ptr<TDataModuleKVS> dm;
    bool ok = false;

    Project()
    {
        if (!tdb.ok()) {
            std::cerr << "no database: " << tdb.error().toStdString() << "\n";
            return;
        }
        trv::db::Database &db = tdb.db();
        db.startTransaction();
        for (int m = 0; m < kMembers; ++m) {
            db.exec(QStringLiteral("INSERT INTO MEMBERS (MEMBERID, NAME, \"GROUP\", ADDRESS, VERSION, MEMBERTYPE)"
                                   " VALUES (?, ?, ?, ?, 'SWC_7', 1)"),
                    {memberId(m), QStringLiteral("Member %1").arg(m), m / 250, 1 + m % 250});
            for (int l = 0; l < kLinesPerMember; ++l)
                db.exec(QStringLiteral("INSERT INTO SWC (MEMBERID, ACTIONID, \"FUNCTION\", ON_OFF, ACTIONNR)"
                                       " VALUES (?, ?, 48, -1, ?)"),
                        {memberId(m), memberId((m + l) % kMembers), l});
        }
        db.commit();
        tdb.closeDb();
        dm.reset(TDataModuleKVS::CreateShared());
        ok = ZavDSConnection::instance().Connect2LocalDataBase(QString(), tdb.path(), true);
        ZavTheLocations::instance().ProjDir = tdb.folder();
    }
};

Project &project()
{
    static Project p;
    return p;
}

void BM_OpenStartDataSets(benchmark::State &state)
{
    Project &p = project();
    if (!p.ok) {
        state.SkipWithError("no project database");
        return;
    }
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
    Project &p = project();
    if (!p.ok) {
        state.SkipWithError("no project database");
        return;
    }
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
BENCHMARK(BM_OpenActionTable)->Unit(benchmark::kMillisecond);

// One edit of an action line, applied to the database at once.
void BM_PostActionLine(benchmark::State &state)
{
    Project &p = project();
    if (!p.ok) {
        state.SkipWithError("no project database");
        return;
    }
    TOpenDataSets::MembersOpen();
    TOpenDataSets::SWCOpen();
    p.dm->CreateDictionaries();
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
    Project &p = project();
    if (!p.ok) {
        state.SkipWithError("no project database");
        return;
    }
    TOpenDataSets::MembersOpen();
    int n = 0;
    for (auto _ : state) {
        p.dm->cdsMembers->edit();
        p.dm->cdsMembers->fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("Naam %1").arg(n++));
        p.dm->cdsMembers->post();
    }
}
BENCHMARK(BM_PostMember)->Unit(benchmark::kMillisecond);

// A private instance on the open project: its own connection with the
// shared one's login, one table opened, freed again.
void BM_PrivateInstanceOpenToSync(benchmark::State &state)
{
    Project &p = project();
    if (!p.ok) {
        state.SkipWithError("no project database");
        return;
    }
    for (auto _ : state) {
        auto priv = TDataModuleKVS::CreatePrivate(p.dm.get());
        TOpenDataSets::OpenADataSet(priv->cdsToSync);
        benchmark::DoNotOptimize(priv->cdsToSync->recordCount());
    }
}
BENCHMARK(BM_PrivateInstanceOpenToSync)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home, lock;
    qputenv("TRAMVELO_HOME", home.path().toUtf8());
    if (qgetenv("FIREBIRD_LOCK").isEmpty())
        qputenv("FIREBIRD_LOCK", lock.path().toUtf8());
    if (qgetenv("TRAMVELO_RESOURCES").isEmpty())
        qputenv("TRAMVELO_RESOURCES",
                QFileInfo(QStringLiteral(__FILE__)).dir().absoluteFilePath(QStringLiteral("../resources")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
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
