// What the schema check adds to opening an up-to-date (version 15) project:
// opening the database alone against opening it through the local
// connection, which also runs the version check.
#include "BenchMain.h"
#include "data/KVD_DSConnection.h"
#include "data/uDataBaseVersions.h"
#include "data/uFirebirdSettings.h"
#include "platform/db/Database.h"
#include "support/TempProjectDatabase.h"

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
    return runProjectBenchmarks(argc, argv);
}
