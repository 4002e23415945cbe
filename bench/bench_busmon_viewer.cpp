// The bus-monitor history window on a day of 200,000 bus words in a project
// of 1,000 members: opening and showing the day file (read, member names
// looked up, grid painted), and changing a filter (group, then group and
// function) with the grid painted again.
#include "BenchMain.h"
#include "bus/uBusMonReadFMX.h"
#include "data/DataMod.h"
#include "data/KVD_DSConnection.h"
#include "data/TRV_CStuff.h"
#include "data/TRV_TheLocations.h"
#include "data/uKVSXEAppIniSettings.h"
#include "data/uOpenDataSets.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetModel.h"
#include "platform/dataset/DayFiles.h"
#include "platform/db/Database.h"
#include "support/TempProjectDatabase.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QTableView>
#include <iostream>
#include "BenchPrograms.h"

namespace bench_busmon_viewer {

namespace {

constexpr int kMembers = 1000;
constexpr int kRows = 200000;

// Shared setup of both benchmarks. The constructor does every slow step once, outside the timed
// loops, and sets ok only at its very end, so an early return leaves ok false and the benchmarks
// skip themselves.
struct Viewer {
    trv::test::TempProjectDatabase tdb;
    std::unique_ptr<TDataModuleKVS> dm;
    std::unique_ptr<trv::test::PromptScope> prompts;
    std::unique_ptr<TBusMonReadFMX> window;
    QString file;
    bool ok = false;

    Viewer()
    {
        if (!tdb.ok()) {
            std::cerr << "no database: " << tdb.error().toStdString() << "\n";
            return;
        }
        trv::db::Database &db = tdb.db();
        db.startTransaction();
        // Ten groups, 0 to 9, of a hundred addresses each, so no two members share a group and
        // address: m = 257 becomes group 2, address 58.
        for (int m = 0; m < kMembers; ++m)
            db.exec(QStringLiteral("INSERT INTO MEMBERS (MEMBERID, NAME, \"GROUP\", ADDRESS, VERSION, MEMBERTYPE)"
                                   " VALUES (?, ?, ?, ?, 'SWC_7', 1)"),
                    {QString::number(100000 + m), QStringLiteral("Member %1").arg(m), m / 100, 1 + m % 100});
        db.commit();
        // The test connection is closed before the program opens the same file through its own
        // connection.
        tdb.closeDb();
        dm.reset(TDataModuleKVS::CreateShared());
        if (!ZavDSConnection::instance().Connect2LocalDataBase(QString(), tdb.path(), true))
            return;
        ZavTheLocations::instance().ProjDir = tdb.folder();
        TOpenDataSets::MembersOpen();
        dm->CreateDictionaries();

        // The day as the writer saves it: words of every group and function.
        file = TBusMonReadFMX::DayFileName(QDate(2026, 3, 2));
        trv::DataSet day(QStringLiteral("day"));
        day.setFieldDefs(trv::busMonitorFieldDefs());
        day.createDataSet();
        const QStringList &fct = ZavCStuff::instance().FunctionList;
        // The 400 ms step keeps all words within one day, since QTime wraps at midnight: the last
        // row falls at 22:13:19. Steps 7 and 5 share no factor with 100 and 16, so every value of
        // those ranges occurs. Row 10 gets 71, 3 and function 2. FunctionList must hold at least
        // 16 entries.
        for (int r = 0; r < kRows; ++r) {
            const QTime t = QTime(0, 0).addMSecs(r * 400);
            day.appendRecord({r + 1, QStringLiteral("2026/03/02"), t.toString(QStringLiteral("hh:mm:ss")), 1 + (r * 7) % 100,
                              (r / 3) % 11, fct.at((r * 5) % 16), QVariant()});
        }
        day.saveToFile(file);

        prompts = std::make_unique<trv::test::PromptScope>();
        window = std::make_unique<TBusMonReadFMX>();
        window->resize(1280, 800);
        window->show();
        ok = true;
    }
    void load()
    {
        (*prompts)->fileAnswers.push_back(file);
        window->btnLoadOtherClick();
        // grab() renders the window at once, so the painting falls inside the measured time
        // instead of waiting for the event loop.
        window->grab(); // painted
    }
};

std::unique_ptr<Viewer> g_viewer;

// Built when a benchmark first asks for it and then kept, even when the setup failed; a later
// benchmark does not try again.
Viewer &viewer()
{
    if (!g_viewer)
        g_viewer = std::make_unique<Viewer>();
    return *g_viewer;
}

// Order matters: the window goes before the data module it shows data from, the shared pointer is
// cleared before its object is freed, and the connection is closed before the Viewer takes the
// temporary database with it. Does nothing if no benchmark built a viewer.
void closeViewer()
{
    if (!g_viewer)
        return;
    g_viewer->window.reset();
    g_viewer->prompts.reset();
    if (g_viewer->dm)
        g_viewer->dm->SaveAndCloseAll();
    DataModuleKVS = nullptr;
    g_viewer->dm.reset();
    ZavDSConnection::instance().fdcLocal.close();
    g_viewer.reset();
}

void BM_OpenAndShowDay(benchmark::State &state)
{
    Viewer &v = viewer();
    if (!v.ok) {
        state.SkipWithError("no viewer");
        return;
    }
    for (auto _ : state)
        v.load();
    state.counters["rows"] = v.window->Model()->rowCount();
}
BENCHMARK(BM_OpenAndShowDay)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ChangeFilter(benchmark::State &state)
{
    Viewer &v = viewer();
    if (!v.ok) {
        state.SkipWithError("no viewer");
        return;
    }
    // Loaded once before the loop, so only the filter changes are timed.
    v.load();
    int shown = 0;
    int i = 0;
    for (auto _ : state) {
        // Group alone, then group and function, then nothing: three changes.
        v.window->cbGroup->setCurrentIndex(1 + i++ % 9);
        v.window->grab();
        v.window->combFilFct->setCurrentIndex(2);
        v.window->grab();
        // Read before the filters are emptied, otherwise it would count the unfiltered day.
        shown = v.window->Model()->rowCount();
        v.window->btnEmptyFiltersClick();
        v.window->grab();
    }
    // The rate counter multiplies 3 by the iterations and divides by the time: five iterations
    // give 15 changes over the measured seconds.
    state.counters["changes"] = benchmark::Counter(3, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["rows_last"] = shown;
}
BENCHMARK(BM_ChangeFilter)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

TRAMVELO_BENCH_MAIN(bench_busmon_viewer)
{
    return runProjectBenchmarks(argc, argv, closeViewer);
}

} // namespace bench_busmon_viewer
