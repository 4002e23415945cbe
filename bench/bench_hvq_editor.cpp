// The air-conditioning interface editor's whole-module image
// (imgProgSection) in a project of 1,000 members: 950 relays with 126
// lines each and 50 air-conditioning interfaces with their default rows.
// One image is the settings, eight presets and the editor's ten lines,
// each through the writer's own private data-module instance (19), then
// the parameters: 114 words over loopback TCP to the fake bus (read
// outside the timed part). Aim: under 500 ms an image.
#include "BenchMain.h"
#include "bus/BusDataKVS.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/KVD_DSConnection.h"
#include "data/TRV_CStuff.h"
#include "data/uOpenDataSets.h"
#include "editors/hvq/DB2Mod_HVQ.h"
#include "editors/hvq/frHVQ.h"
#include "fakes/bus/FakeBus.h"
#include "platform/dataset/DataSet.h"
#include "platform/db/Database.h"
#include "support/FakeBusLink.h"
#include "support/ProjectDataModule.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <iostream>
#include "BenchPrograms.h"

namespace bench_hvq_editor {

namespace {

constexpr int kRelays = 950;
constexpr int kHVQ = 50;

// All that one image needs, built once. The members are destroyed in reverse order, so the frame
// and the link go before the bus data and the fake bus they work with. Without a database the
// constructor stops early: link and frame stay null and linked stays false, which callers must
// check first.
struct Project {
    trv::test::PromptScope prompts;
    trv::test::ProjectDataModule p;
    trv::fake::FakeBus bus;
    TBusDataKVS busData;
    std::unique_ptr<ZavBusConnection> link;
    std::unique_ptr<TframeHVQ> frame;
    bool linked = false;

    Project()
    {
        if (!p.ok()) {
            std::cerr << "no database: " << p.error().toStdString() << "\n";
            return;
        }
        // The rows must be there before MembersOpen() and CreateDictionaries(), which work on the
        // project's data.
        seed();
        TOpenDataSets::MembersOpen();
        p.dm().CreateDictionaries();
        RegisterHVQWriters();
        bus.setEcho(false);
        link = std::make_unique<ZavBusConnection>();
        link->setBusData(&busData);
        link->setOfflineQueue(&busData);
        linked = trv::test::connectLinkTcp(*link, bus);
        // The global only borrows the link; the unique_ptr owns it, so the destructor has to clear
        // the global again.
        dmBusConnection = link.get();
        frame = std::make_unique<TframeHVQ>(nullptr);
        frame->resize(800, 700);
        frame->CreateTheForm();
        // The selection and the dataset's position are both set to h25, one of h0 to h49, before
        // the activation, so that the frame starts on that interface.
        ZavCStuff::instance().SelectedMember = QStringLiteral("h25");
        p.dm().cdsMembers->locate(QStringLiteral("MEMBERID"), {QStringLiteral("h25")});
        frame->ActivateTheForm();
    }
    // The frame goes while the link and the global still exist. Then the global is cleared, the
    // registered writers are replaced by an empty set, and the link is reset, if the constructor
    // got far enough to make one.
    ~Project()
    {
        frame.reset();
        dmBusConnection = nullptr;
        TDataModuleKVS::ModuleWriters() = TModuleWriters();
        if (link)
            link->ResetConnection(false);
    }

    // Each block runs as one statement inside the database engine, which spares a call for every
    // one of the more than 120,000 rows. Needs an open project database.
    void seed()
    {
        trv::db::Database &db = p.check();
        db.exec(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE M INTEGER = 0; DECLARE N INTEGER; BEGIN "
            "WHILE (M < %1) DO BEGIN "
            "  INSERT INTO MEMBERS (MEMBERID, NAME, \"GROUP\", ADDRESS, VERSION, MEMBERTYPE) "
            "  VALUES ('r' || :M, 'Relais ' || :M, :M / 150, 1 + MOD(:M, 150), 'SWC_4', 1); "
            "  N = 2; WHILE (N <= 127) DO BEGIN "
            "    INSERT INTO SWC (MEMBERID, ACTIONNR, ACTIONID, \"FUNCTION\", ON_OFF) "
            "    VALUES ('r' || :M, :N, 'r' || MOD(:M + :N, %1), 48, -1); N = N + 1; END "
            "  M = M + 1; END END")
                    .arg(kRelays));
        db.exec(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE M INTEGER = 0; DECLARE N INTEGER; DECLARE ID VARCHAR(20); BEGIN "
            "WHILE (M < %1) DO BEGIN ID = 'h' || :M; "
            "  INSERT INTO MEMBERS (MEMBERID, NAME, \"GROUP\", ADDRESS, VERSION, MEMBERTYPE) "
            "  VALUES (:ID, 'Airco ' || :M, 8, 1 + :M, 'HVQ_30', 34); "
            "  N = 2; WHILE (N <= 127) DO BEGIN "
            "    INSERT INTO HVQ (MEMBERID, ACTIONNR, ACTIONID, \"FUNCTION\", ON_OFF, DATANAME, DATAAD, DATAGR) "
            "    VALUES (:ID, :N, IIF(:N BETWEEN 8 AND 14, 'r' || :N, NULL), IIF(:N BETWEEN 8 AND 14, 48, 0), "
            "            IIF(:N BETWEEN 6 AND 14, -1, 0), IIF(:N IN (6, 7), 'DATAW', NULL), IIF(:N IN (6, 7), :N - 5, 0), 0); "
            "    N = N + 1; END "
            "  INSERT INTO HVQSETT (MEMBERID, UNITS, MEASURE1, MEASURE2, MEASURE3, MEASURE4, MEASURE5, MEASURE6, MEASURE7, "
            "    MEASURE8, BROADCAST, RESPONSE, UPDATET, MODBERRORT) VALUES (:ID, 1, -1, 0, 0, 0, 0, 0, 0, 0, 25, 50, 30, 5); "
            "  N = 1; WHILE (N <= 8) DO BEGIN "
            "    INSERT INTO HVQPRESET (MEMBERID, PRESETNR, ONOFF, MODE, AIRFLOW, SETTMP, ACTIVE, DESCR) "
            "    VALUES (:ID, :N, 1, 1, 1, 40, IIF(:N <= 2, -1, 0), 'Preset ' || :N); N = N + 1; END "
            "  M = M + 1; END END")
                    .arg(kHVQ));
    }
};

// Held here rather than as a static inside project(), so that the end of the run can destroy it at
// a chosen moment.
std::unique_ptr<Project> g_project;

// Built at the first call. A project that failed to open is kept as well, so the failure is
// reported without another try.
Project &project()
{
    if (!g_project)
        g_project = std::make_unique<Project>();
    return *g_project;
}

// Times the click handler alone. The event loop and the wait for the words run while the clock is
// paused.
void BM_WholeModuleImage(benchmark::State &state)
{
    Project &pr = project();
    if (!pr.p.ok() || !pr.linked)
        return state.SkipWithError("no project database or no bus link");
    // The Status word of the activation is not the image's.
    QCoreApplication::processEvents();
    // The word has to arrive before the list is cleared; a late one would be counted with the
    // first image.
    pr.bus.waitForWords(1, 1000);
    pr.bus.clearReceived();
    qint64 words = 0;
    for (auto _ : state) {
        pr.frame->imgProgSectionClick();
        state.PauseTiming();
        QCoreApplication::processEvents();
        // Waits for the full image before counting, and the list is emptied afterwards, so each
        // round starts from zero. An image with fewer words shows up as a lower average.
        pr.bus.waitForWords(114, 3000);
        words += qint64(pr.bus.receivedPairs().size());
        pr.bus.clearReceived();
        state.ResumeTiming();
    }
    // The total divided by the iterations: 5 images of 114 words are 570, shown as 114.
    state.counters["words"] = benchmark::Counter(double(words), benchmark::Counter::kAvgIterations);
    state.counters["members"] = pr.p.count(QStringLiteral("SELECT COUNT(*) FROM MEMBERS"));
}
BENCHMARK(BM_WholeModuleImage)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

TRAMVELO_BENCH_MAIN(bench_hvq_editor)
{
    // The project goes first, with its frame and link, and then the shared local connection is
    // closed. Left to the static's own destruction, the frame, a widget, would live on until after
    // main.
    return runProjectBenchmarks(argc, argv, [] {
        g_project.reset();
        ZavDSConnection::instance().fdcLocal.close();
    });
}

} // namespace bench_hvq_editor
