// What the schema check adds to opening an up-to-date (version 15) project:
// opening the database alone against opening it through the local
// connection, which also runs the version check.
#include "data/KVD_DSConnection.h"
#include "data/uDataBaseVersions.h"
#include "data/uFirebirdSettings.h"
#include "support/TempProjectDatabase.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
trv::test::TempProjectDatabase &project()
{
    static trv::test::TempProjectDatabase tdb;
    tdb.closeDb();
    return tdb;
}

void BM_OpenOnly(benchmark::State &state)
{
    trv::db::Database db({project().path(), FBUser, FBPassword});
    for (auto _ : state) {
        db.open();
        db.close();
    }
}
BENCHMARK(BM_OpenOnly)->Unit(benchmark::kMillisecond);

void BM_OpenWithVersionCheck(benchmark::State &state)
{
    ZavDSConnection &c = ZavDSConnection::instance();
    for (auto _ : state) {
        if (!c.Connect2LocalDataBase({}, project().path(), true))
            state.SkipWithError("connection failed");
        c.fdcLocal.close();
    }
}
BENCHMARK(BM_OpenWithVersionCheck)->Unit(benchmark::kMillisecond);

void BM_VersionCheckOnly(benchmark::State &state)
{
    trv::db::Database db({project().path(), FBUser, FBPassword});
    db.open();
    for (auto _ : state)
        benchmark::DoNotOptimize(TDataBaseVersions::CheckDataBaseVersions(db, 15));
}
BENCHMARK(BM_VersionCheckOnly)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home, lock;
    qputenv("TRAMVELO_HOME", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", lock.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("TRAMVELO_RESOURCES"))
        qputenv("TRAMVELO_RESOURCES", QFileInfo(QStringLiteral(__FILE__)).absolutePath().toUtf8() + "/../resources");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    trv::generalLog().setEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
