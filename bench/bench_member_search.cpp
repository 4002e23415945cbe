// The where-used search and the selection permissions on a project of
// 1,000 members and 100,000 action lines (700 relays with 126 lines each,
// 100 input modules with 65, 100 thermostats with 33, 50 motion detectors
// and 50 dimmers with 20), about a third of the lines naming a member, so
// that a member is named by some 30 lines.
//
//   BM_WhereUsedSearch       one search (tables open, as after the first)
//   BM_Permissions           SetSelectionPermissions with nothing to change
//                            (the member list opened again)
//   BM_PermissionsFirstRun   the first run: every table read from the
//                            database and every code written and applied
//   BM_PermissionsAllChanged every member's code written and applied (tables
//                            open)
#include "data/DataMod.h"
#include "data/KVD_DSConnection.h"
#include "data/uOpenDataSets.h"
#include "members/TRV_SelPermissions.h"
#include "members/frSearch.h"
#include "platform/dataset/DataSet.h"
#include "shell/MainNavigation.h"
#include "BenchMain.h"
#include "support/ProjectDataModule.h"

#include <QListWidget>
#include <benchmark/benchmark.h>
#include <iostream>
#include "BenchPrograms.h"

namespace bench_member_search {

namespace {

struct Project {
    trv::test::ProjectDataModule p;

    Project()
    {
        if (!p.ok()) {
            std::cerr << "no database: " << p.error().toStdString() << "\n";
            return;
        }
        seed();
        TOpenDataSets::MembersOpen();
        p.dm().CreateDictionaries();
    }

    // kind: table, member type, version, first line, last line, members.
    void seed()
    {
        struct Kind {
            const char *table;
            int type;
            const char *version;
            int first, last, count;
        };
        const Kind kinds[] = {{"SWC", 1, "SWC_4", 2, 127, 700},  {"PQN", 3, "PQN_21", 3, 67, 100},
                              {"QTH", 7, "QTH_51", 8, 40, 100},  {"MVD", 5, "MVD_31", 4, 23, 50},
                              {"GLW1K", 2, "GLW1K_11", 2, 21, 50}};
        int from = 0;
        for (const Kind &k : kinds) {
            p.check().exec(
                QStringLiteral(
                    "EXECUTE BLOCK AS DECLARE M INTEGER = %1; DECLARE N INTEGER; BEGIN "
                    "WHILE (M < %2) DO BEGIN "
                    "  INSERT INTO MEMBERS (MEMBERID, NAME, \"GROUP\", ADDRESS, VERSION, MEMBERTYPE, PINS) "
                    "  VALUES ('m' || :M, 'Member ' || :M, :M / 200, 1 + MOD(:M, 200), '%3', %4, 6); "
                    "  N = %5; WHILE (N <= %6) DO BEGIN "
                    "    INSERT INTO %7 (MEMBERID, ACTIONNR, ACTIONID, \"FUNCTION\", ON_OFF) VALUES ('m' || :M, :N, "
                    "    IIF(MOD(:M * 7 + :N * 13, 3) = 0, 'm' || MOD(:M * 31 + :N * 17, 1000), NULL), 48, -1); "
                    "    N = N + 1; END "
                    "  M = M + 1; END END")
                    .arg(from)
                    .arg(from + k.count)
                    .arg(QString::fromLatin1(k.version))
                    .arg(k.type)
                    .arg(k.first)
                    .arg(k.last)
                    .arg(QString::fromLatin1(k.table)));
            from += k.count;
        }
    }
};

void BM_WhereUsedSearch(benchmark::State &state)
{
    Project *pr = benchProject<Project>(state);
    if (!pr)
        return;
    TframeSearch frame(nullptr);
    frame.CreateTheForm();
    frameSearchReturn.FindMemberID = QStringLiteral("m1");
    frame.StartSearch(false); // opens the tables, as the first search does
    int member = 0, results = 0, searches = 0;
    for (auto _ : state) {
        frameSearchReturn.FindMemberID = QStringLiteral("m") + QString::number(member);
        member = (member + 37) % 1000;
        frame.StartSearch(false);
        results += frame.lvMembers->count();
        ++searches;
    }
    state.counters["results"] = benchmark::Counter(double(results) / std::max(1, searches));
    state.counters["lines"] = pr->p.count(QStringLiteral("SELECT (SELECT COUNT(*) FROM SWC) + (SELECT COUNT(*) FROM PQN)"
                                                         " + (SELECT COUNT(*) FROM QTH) + (SELECT COUNT(*) FROM MVD)"
                                                         " + (SELECT COUNT(*) FROM GLW1K) FROM RDB$DATABASE"));
}

void BM_PermissionsFirstRun(benchmark::State &state)
{
    Project *pr = benchProject<Project>(state);
    if (!pr)
        return;
    for (const char *t : {"SWC", "GLW1K", "DMX", "QTH", "HCQ", "PHQ", "MVD", "VSN"})
        TOpenDataSets::Close(QString::fromLatin1(t));
    for (auto _ : state)
        ZavSelPermissions().SetSelectionPermissions();
    state.counters["classed"] = pr->p.count(QStringLiteral("SELECT COUNT(*) FROM MEMBERS WHERE SELECTABLE <> 0"));
}

void BM_Permissions(benchmark::State &state)
{
    Project *pr = benchProject<Project>(state);
    if (!pr)
        return;
    ZavSelPermissions perm;
    perm.SetSelectionPermissions();
    for (auto _ : state)
        perm.SetSelectionPermissions();
}

void BM_PermissionsAllChanged(benchmark::State &state)
{
    Project *pr = benchProject<Project>(state);
    if (!pr)
        return;
    ZavSelPermissions perm;
    perm.SetSelectionPermissions();
    trv::DataSet &members = *pr->p.dm().cdsMembers;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<trv::DataSet> m = members.clone(true);
        for (m->first(); !m->eof(); m->next()) {
            m->edit();
            m->fieldByName(QStringLiteral("SELECTABLE")).setAsInteger(9);
            m->post();
        }
        TDataModuleKVS::ApplyUpdates(members);
        state.ResumeTiming();
        perm.SetSelectionPermissions();
    }
}

BENCHMARK(BM_PermissionsFirstRun)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PermissionsAllChanged)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Permissions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WhereUsedSearch)->Unit(benchmark::kMillisecond);

} // namespace

TRAMVELO_BENCH_MAIN(bench_member_search)
{
    return runProjectBenchmarks(argc, argv, [] { ZavDSConnection::instance().fdcLocal.close(); });
}

} // namespace bench_member_search
