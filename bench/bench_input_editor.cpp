// A click on a connection tile of the input-module editor (its four lines
// filtered, filled and focused) in a project of 1,000 input members with
// 100 lines each (100,000 rows of table PQN), and the editor's full refill
// of a member. Aim: under 30 ms a click.
#include "BenchMain.h"
#include "data/DataMod.h"
#include "data/KVD_DSConnection.h"
#include "data/TRV_CStuff.h"
#include "data/uOpenDataSets.h"
#include "editors/input/frPQN.h"
#include "support/ProjectDataModule.h"
#include "support/TestSupport.h"

#include <QTest>
#include <benchmark/benchmark.h>
#include <iostream>
#include "BenchPrograms.h"

namespace bench_input_editor {

namespace {

constexpr int kMembers = 1000;
constexpr int kLines = 100; // lines 2 .. 101 of every member

struct Project {
    trv::test::PromptScope prompts;
    trv::test::ProjectDataModule p;
    std::unique_ptr<TframePQN> frame;

    Project()
    {
        if (!p.ok()) {
            std::cerr << "no database: " << p.error().toStdString() << "\n";
            return;
        }
        // Members of six connections; connections 1 to 8 by four actions on
        // the odd lines 3 to 65 (every third with a target), the rest plain.
        p.check().exec(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE M INTEGER = 0; DECLARE N INTEGER; BEGIN "
            "WHILE (M < %1) DO BEGIN "
            "  INSERT INTO MEMBERS (MEMBERID, NAME, \"GROUP\", ADDRESS, VERSION, MEMBERTYPE, PINS, MODINFO1, MODINFO2) "
            "  VALUES ('m' || :M, 'Drukknop ' || :M, :M / 125, 1 + MOD(:M, 125), 'PQN_24', 3, 6, 2, 3); "
            "  N = 2; "
            "  WHILE (N < %2) DO BEGIN "
            "    INSERT INTO PQN (MEMBERID, ACTIONNR, SWITCH, \"REGISTER\", ACTIONID, \"FUNCTION\", ON_OFF, FLANK) "
            "    VALUES ('m' || :M, :N, IIF(:N BETWEEN 3 AND 65, (:N - 3) / 8 + 1, 0), "
            "            IIF(:N BETWEEN 3 AND 65, MOD(:N - 3, 8) / 2 + 1, 0), "
            "            IIF(MOD(:N, 3) = 0, 'm' || MOD(:M + 1, %1), NULL), IIF(MOD(:N, 3) = 0, 32, 0), "
            "            IIF(MOD(:N, 3) = 0, -1, 0), 1); "
            "    N = N + 1; END "
            "  M = M + 1; END END")
                           .arg(kMembers)
                           .arg(kLines + 2));
        TOpenDataSets::MembersOpen();
        p.dm().CreateDictionaries();
        TOpenDataSets::PQNOpen();
        frame = std::make_unique<TframePQN>(nullptr);
        frame->resize(800, 700);
        frame->CreateTheForm();
        ZavCStuff::instance().SelectedMember = QStringLiteral("m500");
        frame->ActivateTheForm();
    }
};

std::unique_ptr<Project> g_project;

Project &project()
{
    if (!g_project)
        g_project = std::make_unique<Project>();
    return *g_project;
}

void BM_TileClick(benchmark::State &state)
{
    Project &pr = project();
    if (!pr.p.ok())
        return state.SkipWithError("no project database");
    int n = 0;
    for (auto _ : state) {
        QTest::mouseClick(pr.frame->tiles[size_t(n)].rect, Qt::LeftButton, {}, QPoint(5, 5));
        n = (n + 1) % 6;
    }
    state.counters["rows"] = pr.p.count(QStringLiteral("SELECT COUNT(*) FROM PQN"));
    state.counters["lines shown"] = pr.frame->Line(1).lblDetail->text().isEmpty() ? 0 : 1;
}

void BM_Refill(benchmark::State &state)
{
    Project &pr = project();
    if (!pr.p.ok())
        return state.SkipWithError("no project database");
    for (auto _ : state)
        pr.frame->Refill();
}

BENCHMARK(BM_TileClick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Refill)->Unit(benchmark::kMillisecond);

} // namespace

TRAMVELO_BENCH_MAIN(bench_input_editor)
{
    return runProjectBenchmarks(argc, argv, [] {
        g_project.reset();
        ZavDSConnection::instance().fdcLocal.close();
    });
}

} // namespace bench_input_editor
