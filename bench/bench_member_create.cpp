// Creating members as the add-member screen does, on the window thread:
// one touch panel (690 default lines) and one box of four relays (4 members,
// 126 lines each), in an empty project and in a large one (300 relays and
// 20 touch panels already there, so every table that is read again after a
// save is big).
#include "data/DataMod.h"
#include "data/KVD_DSConnection.h"
#include "data/uOpenDataSets.h"
#include "members/uAddNewMember.h"
#include "BenchMain.h"
#include "platform/db/Database.h"
#include "support/ProjectDataModule.h"
#include "support/TestSupport.h"

#include <benchmark/benchmark.h>
#include <iostream>
#include "BenchPrograms.h"

namespace bench_member_create {

namespace {

struct Project {
    trv::test::PromptScope prompts;
    trv::test::ProjectDataModule p;
    TAddNewMember form;

    explicit Project(bool large)
    {
        if (!p.ok()) {
            std::cerr << "no database: " << p.error().toStdString() << "\n";
            return;
        }
        if (large)
            seed();
        TOpenDataSets::MembersOpen();
        p.dm().CreateDictionaries();
    }

    void seed()
    {
        trv::db::Database &db = p.check();
        db.exec(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE M INTEGER = 0; DECLARE N INTEGER; BEGIN "
            "WHILE (M < 300) DO BEGIN "
            "  INSERT INTO MEMBERS (MEMBERID, NAME, \"GROUP\", ADDRESS, VERSION, MEMBERTYPE) "
            "  VALUES ('r' || :M, 'Relais ' || :M, 11 + :M / 150, 1 + MOD(:M, 150), 'SWC_4', 1); "
            "  N = 2; WHILE (N <= 127) DO BEGIN "
            "    INSERT INTO SWC (MEMBERID, ACTIONNR, \"FUNCTION\", ON_OFF) VALUES ('r' || :M, :N, 0, 0); N = N + 1; END "
            "  M = M + 1; END "
            "M = 0; WHILE (M < 20) DO BEGIN "
            "  INSERT INTO MEMBERS (MEMBERID, NAME, \"GROUP\", ADDRESS, VERSION, MEMBERTYPE) "
            "  VALUES ('t' || :M, 'Paneel ' || :M, 13, 1 + :M, 'HQI_131', 29); "
            "  N = 6; WHILE (N <= 1600) DO BEGIN "
            "    INSERT INTO HQI (MEMBERID, ACTIONNR, \"FUNCTION\", ON_OFF) VALUES ('t' || :M, :N, 0, 0); "
            "    N = N + IIF(N = 127, 874, 1); END "
            "  M = M + 1; END END"));
    }

    // One box of the given kind in group 1 (panels) or 2 (relays).
    bool create(int group, int count, int type, const QString &version, const QString &tile)
    {
        form.CreatingStGr = group;
        form.CreatingNrOf = count;
        form.SelectedImage = tile;
        form.GenerateAllMemberIDs(count, type, version);
        form.FindNewAddresses(false);
        for (int i = 0; i < count; ++i)
            form.Rows[size_t(i)].Name = QStringLiteral("Bench %1").arg(i + 1);
        return form.CreateTheMembers();
    }
};

// One project at a time (the program has one local connection), made fresh
// for each benchmark and freed in main() while the application exists.
std::unique_ptr<Project> g_project;

Project &project(bool large)
{
    g_project.reset();
    g_project = std::make_unique<Project>(large);
    return *g_project;
}

void run(benchmark::State &state, int group, int count, int type, const char *version, const char *tile)
{
    Project &pr = project(state.range(0) != 0);
    if (!pr.p.ok()) {
        state.SkipWithError("no project database");
        return;
    }
    for (auto _ : state) {
        if (!pr.create(group, count, type, QString::fromLatin1(version), QString::fromLatin1(tile))) {
            state.SkipWithError("creation refused");
            return;
        }
    }
    state.counters["members"] = pr.p.count(QStringLiteral("SELECT COUNT(*) FROM MEMBERS"));
}

void BM_CreateTouchPanel(benchmark::State &state) { run(state, 1, 1, 29, "HQI_131", "imgHQI"); }
void BM_CreateFourRelayBox(benchmark::State &state) { run(state, 2, 4, 1, "SWC_4", "imgSWC4R"); }

// Each run adds members; a fixed number of runs keeps the projects alike.
BENCHMARK(BM_CreateTouchPanel)->Arg(0)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateFourRelayBox)->Arg(0)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

TRAMVELO_BENCH_MAIN(bench_member_create)
{
    return runProjectBenchmarks(argc, argv, [] {
        g_project.reset();
        ZavDSConnection::instance().fdcLocal.close();
    });
}

} // namespace bench_member_create
