// The walks over a project of 1,000 members and 100,000 action lines, where
// every member is the target of 100 lines spread over 100 owners. No bus
// link is open, so the walks run without their 900 ms pauses: what is
// measured is the table work, not the waits.
//
//   BM_DeleteWalk   one member removed through TMemberRemoval::RemoveIt
//                   (finding, clearing and writing the lines, the member's
//                   own rows, the save)
//   BM_ChangeWalk   one member given another group and address through the
//                   change dialog (its row, and finding every line that
//                   targets it to reprogram it)
#include "data/DataMod.h"
#include "data/KVD_DSConnection.h"
#include "data/uOpenDataSets.h"
#include "members/MemberRemoval.h"
#include "members/uChangeMember.h"
#include "BenchMain.h"
#include "BenchProject.h"

#include <benchmark/benchmark.h>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <iostream>
#include "BenchPrograms.h"

namespace bench_member_walks {

namespace {

std::unique_ptr<benchproject::Project> project;
int nextMember = 0;

void BM_DeleteWalk(benchmark::State &state)
{
    if (!project)
        project = std::make_unique<benchproject::Project>();
    if (!project->ok) {
        state.SkipWithError("no project database");
        return;
    }
    TOpenDataSets::MembersOpen();
    TMemberRemoval removal;
    int removed = 0, programmed = 0;
    for (auto _ : state) {
        if (nextMember >= benchproject::kMembers) {
            state.SkipWithError("no members left");
            break;
        }
        const QString id = benchproject::memberId(nextMember++);
        bool done = false;
        removal.RemoveIt(id, [&](const TMemberRemoval::TResult &r) {
            done = true;
            removed += r.removed ? 1 : 0;
            programmed += r.linesProgrammed;
        });
        if (!done) {
            state.SkipWithError("the walk did not end at once without a link");
            break;
        }
    }
    state.counters["removed"] = removed;
    state.counters["programmed"] = programmed;
}
BENCHMARK(BM_DeleteWalk)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);

void BM_ChangeWalk(benchmark::State &state)
{
    if (!project)
        project = std::make_unique<benchproject::Project>();
    if (!project->ok) {
        state.SkipWithError("no project database");
        return;
    }
    TOpenDataSets::MembersOpen();
    TChangeMember dialog(nullptr);
    // From the last member down, so that no deleted member is met; each
    // moves to a free address of group 15.
    int member = benchproject::kMembers - 1, moved = 0, lines = 0;
    for (auto _ : state) {
        dialog.ChangeMemberID = benchproject::memberId(member);
        dialog.CurrentVersion = QStringLiteral("SWC_7");
        dialog.edMemberName->setText(QStringLiteral("Moved %1").arg(member));
        dialog.edOldGroup->setText(QString::number(member / 250));
        dialog.edOldAddress->setText(QString::number(1 + member % 250));
        dialog.spbNewGroup->setValue(15);
        dialog.spbNewAddress->setValue(1 + moved % 250);
        dialog.btnChangeClick();
        dialog.btnChangeOKClick();
        if (dialog.Changing()) {
            state.SkipWithError("the walk did not end at once without a link");
            break;
        }
        lines += dialog.lbProgress->count();
        ++moved;
        --member;
    }
    state.counters["moved"] = moved;
    state.counters["progressLines"] = lines;
}
BENCHMARK(BM_ChangeWalk)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);

} // namespace

TRAMVELO_BENCH_MAIN(bench_member_walks)
{
    return runProjectBenchmarks(argc, argv, [] {
        project.reset();
        ZavDSConnection::instance().fdcLocal.close();
    });
}

} // namespace bench_member_walks
