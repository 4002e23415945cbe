// Filling the two member lists every editor uses, in a project of 2,000
// members (relays, inputs, dimmers and sensors with pictures and member
// states): the action-target picker's list, unfiltered and on the relay
// family, and the selection list beside the module editors. Aim: under
// 100 ms a fill.
#include "actions/frInsertMember.h"
#include "actions/frSelection.h"
#include "data/DataMod.h"
#include "data/KVD_DSConnection.h"
#include "data/uOpenDataSets.h"
#include "BenchMain.h"
#include "platform/dataset/DataSet.h"
#include "support/ProjectDataModule.h"
#include "support/TestSupport.h"

#include <QListWidget>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <iostream>
#include "BenchPrograms.h"

namespace bench_picker_fill {

namespace {

// At 125 members per group this fills groups 0 to 15.
constexpr int kMembers = 2000;

// The frames are declared after the data module, so they are destroyed before it; the prompt scope
// comes first and outlasts them both.
struct Project {
    trv::test::PromptScope prompts;
    trv::test::ProjectDataModule p;
    std::unique_ptr<TframeInsertMember> picker;
    std::unique_ptr<TframeSelection> selection;

    // Each kind gets 500 members. The last, M = 1999, has group 15 and address 125. States go to
    // 200 members: multiples of 20 are relays with 'Set', the other multiples of 10 are GLW1K_16
    // with 'Reset'. If there is no database the frames stay null, so the benchmarks check p.ok()
    // before they touch them.
    Project()
    {
        if (!p.ok()) {
            std::cerr << "no database: " << p.error().toStdString() << "\n";
            return;
        }
        // Four kinds in turn, 125 members per group; every tenth with a state.
        p.check().exec(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE M INTEGER = 0; DECLARE K INTEGER; BEGIN "
            "WHILE (M < %1) DO BEGIN "
            "  K = MOD(M, 4); "
            "  INSERT INTO MEMBERS (MEMBERID, NAME, \"GROUP\", ADDRESS, VERSION, MEMBERTYPE, PINS, SELECTABLE) "
            "  VALUES ('m' || :M, 'Member ' || :M, :M / 125, 1 + MOD(:M, 125), "
            "          DECODE(:K, 0, 'SWC_4', 1, 'PQN_24', 2, 'GLW1K_16', 'QTH_51'), "
            "          DECODE(:K, 0, 1, 1, 3, 2, 2, 7), 4, IIF(MOD(:M, 7) = 0, 52, 0)); "
            "  IF (MOD(:M, 10) = 0) THEN "
            "    INSERT INTO MSTATE (MEMBERID, STATE) VALUES ('m' || :M, IIF(MOD(:M, 20) = 0, 'Set', 'Reset')); "
            "  M = M + 1; END END")
                           .arg(kMembers));
        TOpenDataSets::MembersOpen();
        p.dm().CreateDictionaries();
        picker = std::make_unique<TframeInsertMember>(nullptr);
        picker->CreateTheForm();
        // The frames have no parent and are not shown here, so nothing else would give them a
        // working size.
        picker->resize(500, 700);
        picker->Pick(TPickRequest::Line); // the first opening: the relay family
        selection = std::make_unique<TframeSelection>(nullptr);
        selection->CreateTheForm();
        selection->resize(220, 700);
    }
};

// Kept at namespace scope, not inside project(), so that the clean-up in the main function can
// reach it.
std::unique_ptr<Project> g_project;

Project &project()
{
    if (!g_project)
        g_project = std::make_unique<Project>();
    return *g_project;
}

void BM_PickerListAll(benchmark::State &state)
{
    Project &pr = project();
    if (!pr.p.ok())
        return state.SkipWithError("no project database");
    // Needed because the constructor, or an earlier relay run, leaves the picker on the relay
    // family.
    pr.picker->btnClearFilterName->click(); // every member
    // The argument, 0 or 2, comes from the registration below. It is set before the loop, so the
    // change itself is not timed.
    pr.picker->tbSelPermission->setValue(int(state.range(0)));
    for (auto _ : state)
        pr.picker->FillMembersGrid();
    // Read after the timing, so an empty or wrongly filtered list shows up in the results beside
    // the time.
    state.counters["items"] = pr.picker->lvMembers->count();
    // Puts the permission back to 0 for the benchmarks that follow, which share this picker and do
    // not set it.
    pr.picker->tbSelPermission->setValue(0);
}

void BM_PickerListRelays(benchmark::State &state)
{
    Project &pr = project();
    if (!pr.p.ok())
        return state.SkipWithError("no project database");
    pr.picker->btnSelSWC->click();
    for (auto _ : state)
        pr.picker->FillMembersGrid();
    state.counters["items"] = pr.picker->lvMembers->count();
}

void BM_SelectionList(benchmark::State &state)
{
    Project &pr = project();
    if (!pr.p.ok())
        return state.SkipWithError("no project database");
    // The members dataset is shared, so a filter left on it by earlier work would shorten the list
    // being measured.
    DataModuleKVS->cdsMembers->setFiltered(false);
    for (auto _ : state)
        pr.selection->SetTheLVItems();
    state.counters["items"] = pr.selection->lvSelection->count();
}

BENCHMARK(BM_PickerListAll)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerListRelays)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionList)->Unit(benchmark::kMillisecond);

} // namespace

TRAMVELO_BENCH_MAIN(bench_picker_fill)
{
    return runProjectBenchmarks(argc, argv, [] {
        // The frames and the data module go first, then the connection they worked on is closed.
        g_project.reset();
        ZavDSConnection::instance().fdcLocal.close();
    });
}

} // namespace bench_picker_fill
