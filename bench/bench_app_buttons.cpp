// The app designer's button refresh (TframeMTButtons::SetButtons) on a page
// of 200 buttons with four action lines each, in a project of 50 relays:
// every tile built anew, the order renumbered and every button's automatic
// name worked out. Steady: nothing changed since the last refresh, so no
// row is written. All renamed: every button's stored name was cleared
// beforehand, so every row is posted and written through. Aim: under
// 200 ms a refresh.
#include "BenchMain.h"
#include "app/frMTButtons.h"
#include "data/DataMod.h"
#include "data/KVD_DSConnection.h"
#include "data/uOpenDataSets.h"
#include "platform/db/Database.h"
#include "support/ProjectDataModule.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <iostream>
#include "BenchPrograms.h"

namespace bench_app_buttons {

namespace {

// Times the button refresh of one frame that both benchmarks share, made with its database on
// first use and so outside the timed loops. The project's constructor seeds the tables, opens the
// members, makes the dictionaries and activates the frame, in that order. The frame and the rows
// keep their state from one benchmark to the next, so each benchmark first brings the stored names
// into the condition it measures. The cleanup handed to the main drops the project.
constexpr int kButtons = 200;

// The order of the fields matters: they are destroyed from the last to the first, so the frame
// goes before the data module it was built on.
struct Project {
    trv::test::PromptScope prompts;
    trv::test::ProjectDataModule p;
    std::unique_ptr<TframeMTButtons> frame;

    Project()
    {
        // The frame stays null here, which is why the benchmarks look at p.ok() before they touch
        // it.
        if (!p.ok()) {
            std::cerr << "no database: " << p.error().toStdString() << "\n";
            return;
        }
        seed();
        TOpenDataSets::MembersOpen();
        p.dm().CreateDictionaries();
        frame = std::make_unique<TframeMTButtons>(nullptr);
        frame->resize(1000, 700);
        frame->CreateTheForm();
        frame->ActivateTheForm();
    }

    void seed()
    {
        trv::db::Database &db = p.check();
        db.exec(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE M INTEGER = 0; BEGIN WHILE (M < 50) DO BEGIN "
            "  INSERT INTO MEMBERS (MEMBERID, NAME, \"GROUP\", ADDRESS, VERSION, MEMBERTYPE) "
            "  VALUES ('r' || :M, 'Relais ' || :M, 1, 1 + :M, 'SWC_4', 1); M = M + 1; END END"));
        db.exec(QStringLiteral("INSERT INTO MTEXPORT (MTEXPORTID, NAAM) VALUES (1, 'Bench')"));
        db.exec(QStringLiteral("INSERT INTO MTNAV (MTEXPORTID, \"NAME\", SCREEN, CAPTION, INDEXER, IMAGE) "
                               "VALUES (1, 'P1', 'P1', 'Pagina', 0, '1')"));
        // Only register 1 names a member: button 57 switches r7 (57 mod 50) with function 32.
        // Registers 2 to 4 get no member and function 0, so the 200 buttons bring 800 lines.
        db.exec(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE B INTEGER = 0; DECLARE R INTEGER; BEGIN WHILE (B < %1) DO BEGIN "
            "  INSERT INTO MTBUT (MTEXPORTID, \"NAME\", SCREEN, INDEXER, DIM) VALUES (1, 'b' || :B, 'P1', :B, 1); "
            "  R = 1; WHILE (R <= 4) DO BEGIN "
            "    INSERT INTO MTACT (MTEXPORTID, \"NAME\", BUTTON, SCREEN, REGISTER, ACTIONID, \"FUNCTION\", FLANK, ON_OFF) "
            "    VALUES (1, 'P1b' || :B, 'b' || :B, 'P1', :R, IIF(:R = 1, 'r' || MOD(:B, 50), NULL), IIF(:R = 1, 32, 0), 1, "
            "            IIF(:R = 1, -1, 0)); R = R + 1; END "
            "  B = B + 1; END END")
                    .arg(kButtons));
    }
};

std::unique_ptr<Project> g_project;

Project &project()
{
    // A project without a database is kept as well, so the second benchmark is skipped without
    // another attempt.
    if (!g_project)
        g_project = std::make_unique<Project>();
    return *g_project;
}

void BM_ButtonRefreshSteady(benchmark::State &state)
{
    Project &pr = project();
    if (!pr.p.ok())
        return state.SkipWithError("no project database");
    // This untimed refresh stores the names that are still missing, so that the loop measures
    // refreshes with nothing left to write.
    pr.frame->SetButtons();
    for (auto _ : state) {
        pr.frame->SetButtons();
        state.PauseTiming();
        QCoreApplication::processEvents(); // the old tiles go
        state.ResumeTiming();
    }
    state.counters["tiles"] = double(pr.frame->ButTiles().size());
}
BENCHMARK(BM_ButtonRefreshSteady)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ButtonRefreshAllRenamed(benchmark::State &state)
{
    Project &pr = project();
    if (!pr.p.ok())
        return state.SkipWithError("no project database");
    for (auto _ : state) {
        state.PauseTiming();
        // The names are cleared by SQL, past the frame, so both tables are opened again before the
        // refresh is timed.
        pr.p.check().exec(QStringLiteral("UPDATE MTBUT SET BTNNAME = NULL"));
        TOpenDataSets::MTButOpen();
        TOpenDataSets::MTActOpen();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        pr.frame->SetButtons();
    }
    state.counters["tiles"] = double(pr.frame->ButTiles().size());
    // Shows whether the names reached the database: buttons 7, 57, 107 and 157 point at r7, which
    // is called Relais 7.
    state.counters["named"] = pr.p.count(QStringLiteral("SELECT COUNT(*) FROM MTBUT WHERE BTNNAME = 'Relais 7'"));
}
BENCHMARK(BM_ButtonRefreshAllRenamed)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

TRAMVELO_BENCH_MAIN(bench_app_buttons)
{
    return runProjectBenchmarks(argc, argv, [] {
        // The global would otherwise outlive the QApplication, and with it the frame, a widget.
        // The connection is closed once its users are gone.
        g_project.reset();
        ZavDSConnection::instance().fdcLocal.close();
    });
}

} // namespace bench_app_buttons
