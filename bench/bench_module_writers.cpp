// The module memory writers on a project of 1,000 members: 900 relays with
// 126 lines each, 50 RGBW controllers and 50 air-conditioning modules with
// their default rows. Each call makes and frees its private data-module
// instance and reads the members and its table from the database, as in the
// program; the words go over loopback TCP to the fake bus (the fake reads
// them outside the timed part).
//
//   one colour, one scene, one flash, the DMX map, one RGBW action line
//   one colour posted through the after-post hook (apply, then write)
//   the 36 colours in a row (as the editor's colour series writes them)
//   one HVQ action line, preset, settings
//   a whole HVQ module: settings, 8 presets, 126 lines (135 calls)
#include "BenchMain.h"
#include "bus/BusDataKVS.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/uOpenDataSets.h"
#include "editors/hvq/DB2Mod_HVQ.h"
#include "fakes/bus/FakeBus.h"
#include "integrations/rgbw/DB2Mod_RGBW.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Database.h"
#include "support/FakeBusLink.h"
#include "support/ProjectDataModule.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <iostream>
#include "BenchPrograms.h"

namespace bench_module_writers {

namespace {

// Also the modulus of the RGBW benchmarks, so the ids they ask for stay within c0 to c49, the ones
// seed() inserts. The 900 relays are written as a literal in the seed SQL instead.
constexpr int kRGBW = 50;
constexpr int kHVQ = 50;

// Must give the same text as the seed SQL, which builds 'c' || M and 'h' || M from 0: rgbwId(7) is
// "c7".
QString rgbwId(int n) { return QStringLiteral("c%1").arg(n); }
QString hvqId(int n) { return QStringLiteral("h%1").arg(n); }

// The members are destroyed in reverse order, so the link goes first, while the bus data it was
// given by pointer, the fake bus and the data module still exist. Keep link declared after them.
struct Project {
    trv::test::ProjectDataModule p;
    trv::fake::FakeBus bus;
    TBusDataKVS busData;
    std::unique_ptr<ZavBusConnection> link;
    bool linked = false;

    // On a database failure the constructor returns early, with link null and linked false. The
    // object still exists, and project() turns that state into a skipped benchmark.
    Project()
    {
        if (!p.ok()) {
            std::cerr << "no database: " << p.error().toStdString() << "\n";
            return;
        }
        // The rows go in before the members are opened and the dictionaries made, so both start
        // from the full project.
        seed();
        TOpenDataSets::MembersOpen();
        p.dm().CreateDictionaries();
        RegisterRGBWWriters();
        RegisterHVQWriters();
        bus.setEcho(false);
        link = std::make_unique<ZavBusConnection>();
        link->setBusData(&busData);
        link->setOfflineQueue(&busData);
        // A failed connection is only recorded here; project() checks it before any writer runs.
        linked = trv::test::connectLinkTcp(*link, bus);
    }
    ~Project()
    {
        // The writer table is reached through a static call and would outlive this project, so it
        // is emptied here, before the data module goes.
        TDataModuleKVS::ModuleWriters() = TModuleWriters();
        // The link is null when the constructor gave up for want of a database.
        if (link)
            link->ResetConnection(false);
    }

    // Each block loops inside the database engine, so thousands of rows take one statement instead
    // of one call per row. The row numbers set here are the ranges the benchmarks cycle through;
    // change the two together.
    void seed()
    {
        trv::db::Database &db = p.check();
        db.exec(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE M INTEGER = 0; DECLARE N INTEGER; BEGIN "
            "WHILE (M < 900) DO BEGIN "
            "  INSERT INTO MEMBERS (MEMBERID, NAME, \"GROUP\", ADDRESS, VERSION, MEMBERTYPE) "
            "  VALUES ('r' || :M, 'Relais ' || :M, :M / 150, 1 + MOD(:M, 150), 'SWC_4', 1); "
            "  N = 2; WHILE (N <= 127) DO BEGIN "
            "    INSERT INTO SWC (MEMBERID, ACTIONNR, ACTIONID, \"FUNCTION\", ON_OFF) "
            "    VALUES ('r' || :M, :N, 'r' || MOD(:M + :N, 900), 48, -1); N = N + 1; END "
            "  M = M + 1; END END"));
        db.exec(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE M INTEGER = 0; DECLARE N INTEGER; DECLARE ID VARCHAR(20); BEGIN "
            "WHILE (M < %1) DO BEGIN ID = 'c' || :M; "
            "  INSERT INTO MEMBERS (MEMBERID, NAME, \"GROUP\", ADDRESS, VERSION, MEMBERTYPE) "
            "  VALUES (:ID, 'Led ' || :M, 7, 1 + :M, 'RGBW_1', 121); "
            "  N = 2; WHILE (N <= 127) DO BEGIN "
            "    INSERT INTO RGBW (MEMBERID, ACTIONNR, ACTIONID, \"FUNCTION\", ON_OFF) VALUES (:ID, :N, 'r' || :N, 48, -1); "
            "    N = N + 1; END "
            "  N = 0; WHILE (N <= 35) DO BEGIN "
            "    INSERT INTO RGBWC (MEMBERID, COLORNR, RED, GREEN, BLUE, WHITE, COLORNAME) "
            "    VALUES (:ID, :N, :N, 2 * :N, 3 * :N, 255 - :N, 'Color ' || :N); N = N + 1; END "
            "  N = 0; WHILE (N <= 8) DO BEGIN "
            "    INSERT INTO RGBWS (MEMBERID, SFEERNR, RED, GREEN, BLUE, WHITE, INTENSITY) "
            "    VALUES (:ID, :N, 255, 0, 0, 0, 10 * :N); N = N + 1; END "
            "  N = 1; WHILE (N <= 4) DO BEGIN "
            "    INSERT INTO RGBWF (MEMBERID, FLASHNR, ONTIME, OFFTIME, FLASHES1, FLASHES2, COLOR1, COLOR2, INTENSITY1, INTENSITY2) "
            "    VALUES (:ID, :N, 1, 1, 1, 1, 2 * :N + 26, 2 * :N + 27, 100, 100); N = N + 1; END "
            "  INSERT INTO RGBWCAMELEON (MEMBERID, OVERFLOW, LEVELTIME, INTENSITY, RANDOM) VALUES (:ID, 10, 10, 80, 0); "
            "  INSERT INTO RGBWSURPRISE (MEMBERID, INTENSITY, WHITEFLOWING, MINTIME, MAXTIME) VALUES (:ID, 80, 3, 5, 10); "
            "  INSERT INTO RGBWCONFIG (MEMBERID, STARTCOLOR, STARTINTENSITY, NIGHTINTENSITY, MAXCOLOR) VALUES (:ID, 0, 0, 20, 35); "
            "  INSERT INTO RGBWDMX (MEMBERID, RED, GREEN, BLUE, WHITE, EXTRACHANNEL, EXTRAVALUE) VALUES (:ID, 1, 2, 3, 4, 5, 255); "
            "  M = M + 1; END END").arg(kRGBW));
        db.exec(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE M INTEGER = 0; DECLARE N INTEGER; DECLARE ID VARCHAR(20); BEGIN "
            "WHILE (M < %1) DO BEGIN ID = 'h' || :M; "
            "  INSERT INTO MEMBERS (MEMBERID, NAME, \"GROUP\", ADDRESS, VERSION, MEMBERTYPE) "
            "  VALUES (:ID, 'Airco ' || :M, 8, 1 + :M, 'HVQ_2', 34); "
            "  N = 2; WHILE (N <= 127) DO BEGIN "
            "    INSERT INTO HVQ (MEMBERID, ACTIONNR, \"FUNCTION\", ON_OFF, DATANAME, DATAAD, DATAGR) "
            "    VALUES (:ID, :N, 0, IIF(:N IN (6, 7), -1, 0), IIF(:N IN (6, 7), 'DATAW', NULL), :N - 5, 0); N = N + 1; END "
            "  INSERT INTO HVQSETT (MEMBERID, UNITS, MEASURE1, MEASURE2, MEASURE3, MEASURE4, MEASURE5, MEASURE6, MEASURE7, "
            "    MEASURE8, BROADCAST, RESPONSE, UPDATET, MODBERRORT) VALUES (:ID, 1, -1, 0, 0, 0, 0, 0, 0, 0, 25, 50, 30, 5); "
            "  N = 1; WHILE (N <= 8) DO BEGIN "
            "    INSERT INTO HVQPRESET (MEMBERID, PRESETNR, ONOFF, MODE, AIRFLOW, SETTMP, ACTIVE, DESCR) "
            "    VALUES (:ID, :N, 1, 1, 1, 40, 0, 'Preset ' || :N); N = N + 1; END "
            "  M = M + 1; END END").arg(kHVQ));
    }

    // Lets the fake read what the link wrote, outside the timed part.
    void drain(benchmark::State &state)
    {
        // The fake bus lives on this thread and reads only when the event loop runs. Without this
        // step the unread words would pile up from one iteration to the next; clearing them also
        // keeps the fake's record from growing.
        state.PauseTiming();
        QCoreApplication::processEvents();
        bus.clearReceived();
        state.ResumeTiming();
    }
};

// Makes the project on the first call, before the caller's timing loop, and shares it with the
// later benchmarks. A failed project is kept and not tried again, so each benchmark that asks for
// it is skipped with the same message.
Project *project(benchmark::State &state)
{
    static std::unique_ptr<Project> p;
    if (!p) {
        p = std::make_unique<Project>();
        // Registers a way to release the project earlier than static destruction, which would come
        // only after main has ended.
        benchProjectDrops().push_back([] { p.reset(); });
    }
    if (!p->p.ok() || !p->linked) {
        state.SkipWithError("no project database or no bus link");
        return nullptr;
    }
    return p.get();
}

// Runs one call per iteration, then drains the bus untimed. callsPerIteration must equal the
// writer calls made inside the call, as per_call is the time divided by iterations x calls: 10
// iterations of 36 colours in 1.8 s give 1.8 / 360 = 5 ms.
template <class Call>
void runCalls(benchmark::State &state, int callsPerIteration, Call call)
{
    Project *pp = project(state);
    if (!pp)
        return;
    // Starts at 0 each time the library runs the function, so repeated runs walk the same modules
    // in the same order.
    int i = 0;
    for (auto _ : state) {
        call(i++);
        pp->drain(state);
    }
    // Seconds per writer call (printed as "4.2m" for 4.2 ms).
    state.counters["per_call"] = benchmark::Counter(double(state.iterations() * callsPerIteration),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Colour(benchmark::State &state)
{
    // Module and colour both step on each call, so successive calls hit different modules: call 0
    // writes c0 colour 0, call 50 comes back to c0 with colour 14.
    runCalls(state, 1, [](int i) { TDB2Mod_RGBWC::ProgramDB2Mod_RGBWC(rgbwId(i % kRGBW), i % 36); });
}
BENCHMARK(BM_Colour)->Unit(benchmark::kMillisecond);

void BM_Scene(benchmark::State &state)
{
    runCalls(state, 1, [](int i) { TDB2Mod_RGBWS::ProgramDB2Mod_RGBWS(rgbwId(i % kRGBW), i % 9); });
}
BENCHMARK(BM_Scene)->Unit(benchmark::kMillisecond);

void BM_Flash(benchmark::State &state)
{
    // Flash numbers start at 1, unlike colours and scenes, which start at 0.
    runCalls(state, 1, [](int i) { TDB2Mod_RGBWFlash::ProgramDB2Mod_RGBWFlash(rgbwId(i % kRGBW), 1 + i % 4); });
}
BENCHMARK(BM_Flash)->Unit(benchmark::kMillisecond);

void BM_DMX(benchmark::State &state)
{
    runCalls(state, 1, [](int i) { TDB2Mod_RGBWDMX::ProgramDB2Mod_RGBWDMX(rgbwId(i % kRGBW)); });
}
BENCHMARK(BM_DMX)->Unit(benchmark::kMillisecond);

void BM_RGBWActionLine(benchmark::State &state)
{
    runCalls(state, 1, [](int i) { TDB2Mod_RGBW::ProgramDB2Mod_RGBW(rgbwId(i % kRGBW), 2 + i % 126); });
}
BENCHMARK(BM_RGBWActionLine)->Unit(benchmark::kMillisecond);

void BM_ColourPostedThroughTheHook(benchmark::State &state)
{
    Project *pp = project(state);
    if (!pp)
        return;
    TDataModuleKVS &dm = pp->p.dm();
    // The member is made current before the colours are opened, because the search below names
    // only the colour number, and each of the 50 modules has a colour 5.
    dm.cdsMembers->locate(QStringLiteral("MEMBERID"), {rgbwId(0)});
    TOpenDataSets::RGBWCOpen();
    dm.cdsRGBWC->locate(QStringLiteral("COLORNR"), {5});
    int i = 0;
    for (auto _ : state) {
        dm.cdsRGBWC->edit();
        // Red moves on by one each round and wraps after 255, so successive posts carry a
        // different value.
        dm.cdsRGBWC->fieldByName(QStringLiteral("RED")).setValue(i++ % 256);
        dm.cdsRGBWC->post();
        pp->drain(state);
    }
}
BENCHMARK(BM_ColourPostedThroughTheHook)->Unit(benchmark::kMillisecond);

void BM_36ColoursInARow(benchmark::State &state)
{
    // The 36 must match the loop below, colours 0 to 35 of one module; the next iteration takes
    // the next module.
    runCalls(state, 36, [](int i) {
        const QString id = rgbwId(i % kRGBW);
        for (int n = 0; n <= 35; ++n)
            TDB2Mod_RGBWC::ProgramDB2Mod_RGBWC(id, n);
    });
}
BENCHMARK(BM_36ColoursInARow)->Unit(benchmark::kMillisecond);

void BM_HVQActionLine(benchmark::State &state)
{
    runCalls(state, 1, [](int i) { TDB2Mod_HVQ::ProgramDB2Mod_HVQ(hvqId(i % kHVQ), 2 + i % 126); });
}
BENCHMARK(BM_HVQActionLine)->Unit(benchmark::kMillisecond);

void BM_HVQPreset(benchmark::State &state)
{
    runCalls(state, 1, [](int i) { TDB2Mod_HVQPRESET::ProgramDB2Mod_HVQPRESET(hvqId(i % kHVQ), 1 + i % 8); });
}
BENCHMARK(BM_HVQPreset)->Unit(benchmark::kMillisecond);

void BM_HVQSettings(benchmark::State &state)
{
    runCalls(state, 1, [](int i) { TDB2Mod_HVQSETT::ProgramDB2Mod_HVQSETT(hvqId(i % kHVQ)); });
}
BENCHMARK(BM_HVQSettings)->Unit(benchmark::kMillisecond);

void BM_WholeHVQModule(benchmark::State &state)
{
    // 135 is 1 settings call, 8 presets and 126 action lines (2 to 127).
    runCalls(state, 135, [](int i) {
        const QString id = hvqId(i % kHVQ);
        TDB2Mod_HVQSETT::ProgramDB2Mod_HVQSETT(id);
        for (int p = 1; p <= 8; ++p)
            TDB2Mod_HVQPRESET::ProgramDB2Mod_HVQPRESET(id, p);
        for (int n = 2; n <= 127; ++n)
            TDB2Mod_HVQ::ProgramDB2Mod_HVQ(id, n);
    });
}
// The fixed count keeps the run short: 3 iterations make 405 writer calls, on h0, h1 and h2.
BENCHMARK(BM_WholeHVQModule)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

TRAMVELO_BENCH_MAIN(bench_module_writers)
{
    // No clean-up function is passed here, as project() has already put the release in
    // benchProjectDrops().
    return runProjectBenchmarks(argc, argv);
}

} // namespace bench_module_writers
