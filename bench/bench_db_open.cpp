// What the schema check adds to opening an up-to-date (version 15) project:
// opening the database alone against opening it through the local
// connection, which also runs the version check. And what an attachment
// costs apart from its detachment, when it is the database's only one (the
// engine starts the database up and shuts it down again) and when another
// attachment of this process, on another thread, holds the database open
// meanwhile.
#include "BenchMain.h"
#include "data/KVD_DSConnection.h"
#include "data/uDataBaseVersions.h"
#include "data/uFirebirdSettings.h"
#include "platform/db/AttachmentHold.h"
#include "platform/db/Database.h"
#include "support/TempProjectDatabase.h"

#include <benchmark/benchmark.h>
#include "BenchPrograms.h"

namespace bench_db_open {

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

// Times the attachment (range 0) or the detachment (range 1), the other left
// out; with range(1) != 0 a thread of its own holds an attachment meanwhile.
void BM_AttachDetach(benchmark::State &state)
{
    const bool timeDetach = state.range(0) != 0;
    const bool held = state.range(1) != 0;
    const trv::db::ConnectionParams params{project().path(), FBUser, FBPassword};
    std::unique_ptr<trv::db::AttachmentHold> hold;
    if (held) {
        hold = std::make_unique<trv::db::AttachmentHold>(params);
        if (!hold->awaitAttached()) {
            state.SkipWithError("no holding attachment");
            return;
        }
    }
    trv::db::Database db(params);
    for (auto _ : state) {
        if (timeDetach) {
            state.PauseTiming();
            db.open();
            state.ResumeTiming();
            db.close();
        } else {
            db.open();
            state.PauseTiming();
            db.close();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_AttachDetach)
    ->ArgNames({"detach", "held"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);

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

TRAMVELO_BENCH_MAIN(bench_db_open)
{
    return runProjectBenchmarks(argc, argv);
}

} // namespace bench_db_open
