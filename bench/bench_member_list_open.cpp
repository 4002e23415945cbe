// The window thread's time for what the installer does with the member list
// in the running program, on a project of 1,000 members and 100,000 action
// lines, the window shown at 1024 x 768:
//
//   BM_MemberListFirstOpen   the Members button in a window that just opened
//                            the project, until the list is filled and drawn
//                            (aim: under 200 ms); arrival_ms: the longest
//                            turn of the window's loop when the selection
//                            classes, read aside, come in
//   BM_MemberListReopen      the Members button again after Home
//   BM_DayNightRestyle       the day/night button with the list open: the
//                            whole window in the other style book and drawn
//                            (aim: under 100 ms)
//
// Each opening of the first kind gets a window and a data module of its
// own (made and closed outside the timing). Offscreen, private base folder.
#include "BenchMain.h"
#include "BenchProject.h"
#include "actions/ActionEditors.h"
#include "app/AppEditors.h"
#include "bus/BusDataKVS.h"
#include "bus/TRV_BusConnection.h"
#include "data/DataMod.h"
#include "data/TRV_TheLocations.h"
#include "data/uKVSXEAppIniSettings.h"
#include "members/MemberBusHooks.h"
#include "members/MemberEditors.h"
#include "members/frMemberList.h"
#include "shell/BusScreens.h"
#include "shell/MainNavigation.h"
#include "shell/ShellEditors.h"
#include "shell/TramveloMain.h"
#include "shell/uMainform.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QPushButton>
#include <QStackedWidget>
#include <QThreadPool>
#include <benchmark/benchmark.h>
#include <iostream>
#include <algorithm>
#include <memory>
#include "BenchPrograms.h"

namespace bench_member_list_open {

namespace {

// The project folder, made once for the program.
struct Folder {
    benchproject::Project project{false};
    bool ok = false;
    Folder()
    {
        if (!project.ok)
            return;
        ZavTheLocations &loc = ZavTheLocations::instance();
        loc.SetBasicLocations();
        const QString folder = loc.TheDataFolder + QStringLiteral("Villa/");
        QDir().mkpath(folder);
        ok = QFile::copy(project.tdb.path(), folder + trv::test::TempProjectDatabase::guid() + QStringLiteral(".fdb"));
        TKVSXEAppIniSettings::LoadKVSXEAppSettings();
        TKVSXEAppIniSettings::SetProjDir(folder);
        // The bus stays disconnected: only the window's own work is timed.
        TKVSXEAppIniSettings::SetUseLocalIP(false);
        TKVSXEAppIniSettings::SetConnUSB(false);
        TKVSXEAppIniSettings::SetAuto(false);
        TKVSXEAppIniSettings::SetSunTime(false);
        TKVSXEAppIniSettings::SetStyleLight(QStringLiteral("WedgewoodLight"));
        TKVSXEAppIniSettings::SetStyleDark(QStringLiteral("MaterialOxfordBlue"));
        TKVSXEAppIniSettings::SetStartup(QStringLiteral("WedgewoodLight"));
    }
};

Folder &folder()
{
    static std::unique_ptr<Folder> f;
    if (!f) {
        f = std::make_unique<Folder>();
        benchProjectDrops().push_back([] { f.reset(); });
    }
    return *f;
}

// The program as the main block makes it, on the project folder.
struct Program {
    std::unique_ptr<TDataModuleKVS> dm;
    std::unique_ptr<ZavBusConnection> link;
    TBusDataKVS busData;
    std::unique_ptr<TMainform> window;

    Program()
    {
        dm.reset(TDataModuleKVS::CreateShared());
        link = std::make_unique<ZavBusConnection>();
        WireBusLink(*link, busData);
        window = std::make_unique<TMainform>();
        WireMainformDecoder(*window, *link);
        window->FormCreate();
        window->resize(1024, 768);
        window->show();
        // The start's own background work (the internet and update checks)
        // ends before anything is timed.
        trv::test::waitFor([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }, 10000);
        trv::test::settle(200);
    }
    ~Program()
    {
        if (window)
            window->close();
        EndTramvelo(window, link, dm);
        trv::test::settle(20);
    }
    bool opened() const { return window && window->tcMaster->currentWidget() == window->tiMain; }
    // The Members button, and what the window does until the list is drawn.
    void openList()
    {
        window->Navigation->btnMembersList->click();
        QCoreApplication::processEvents();
    }
};

// The program on the project folder with the member list open; null (the
// benchmark skipped) when there is no project.
std::unique_ptr<Program> programWithList(benchmark::State &state)
{
    if (!folder().ok) {
        state.SkipWithError("no project");
        return nullptr;
    }
    auto p = std::make_unique<Program>();
    if (!p->opened()) {
        state.SkipWithError("the project did not open");
        return nullptr;
    }
    p->openList();
    return p;
}

void BM_MemberListFirstOpen(benchmark::State &state)
{
    if (!folder().ok) {
        state.SkipWithError("no project");
        return;
    }
    int items = 0;
    double arrival = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto p = std::make_unique<Program>();
        if (!p->opened()) {
            state.SkipWithError("the project did not open");
            break;
        }
        state.ResumeTiming();
        p->openList();
        state.PauseTiming();
        if (TframeMemberList *f = TframeMemberList::Instance())
            items = f->Model()->ItemCount();
        // What the window thread does when the selection classes, read
        // aside, arrive.
        trv::test::waitFor([] { return QThreadPool::globalInstance()->activeThreadCount() == 0; }, 10000);
        for (int turn = 0; turn < 50; ++turn) { // the longest turn of the window's loop
            QElapsedTimer t;
            t.start();
            QCoreApplication::processEvents();
            arrival = std::max(arrival, double(t.nsecsElapsed()) / 1e6);
        }
        p.reset();
        state.ResumeTiming();
    }
    state.counters["items"] = items;
    state.counters["arrival_ms"] = arrival;
}

void BM_MemberListReopen(benchmark::State &state)
{
    std::unique_ptr<Program> p = programWithList(state);
    if (!p)
        return;
    for (auto _ : state) {
        state.PauseTiming();
        p->window->Navigation->btnHomeClick();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        p->openList();
    }
    state.counters["items"] = TframeMemberList::Instance() ? TframeMemberList::Instance()->Model()->ItemCount() : 0;
}

void BM_DayNightRestyle(benchmark::State &state)
{
    std::unique_ptr<Program> p = programWithList(state);
    if (!p)
        return;
    trv::test::settle(50);
    for (auto _ : state) {
        p->window->btnDayNightClick();
        QCoreApplication::processEvents();
    }
    state.counters["widgets"] = int(p->window->findChildren<QWidget *>().size());
}

BENCHMARK(BM_MemberListFirstOpen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MemberListReopen)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DayNightRestyle)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

TRAMVELO_BENCH_MAIN(bench_member_list_open)
{
    TMainform::EndProcess = [] {};
    RegisterStructureEditors();
    RegisterBusScreens();
    RegisterMemberEditors();
    RegisterActionEditors();
    RegisterAppEditors();
    RegisterMemberBusHooks();
    return runProjectBenchmarks(argc, argv);
}

} // namespace bench_member_list_open
