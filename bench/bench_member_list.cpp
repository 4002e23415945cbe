// The member list's refill on a project of 1,000 members of eight kinds
// (relays, input modules with their variant, dimmers with their control
// addresses, thermostats, software members; 50 with a picture of their
// own), the aim being under 150 ms.
//
//   BM_FillMembersGrid          the whole list (the refill after a change)
//   BM_FillMembersGridFiltered  a name filter that keeps a tenth
//   BM_FillMembersGridGroup     the group filter as the user chooses it
#include "BenchMain.h"
#include "data/DataMod.h"
#include "data/KVD_DSConnection.h"
#include "data/uOpenDataSets.h"
#include "members/frMemberList.h"
#include "platform/core/Clock.h"
#include "platform/dataset/DataSet.h"
#include "support/ProjectDataModule.h"

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <benchmark/benchmark.h>
#include <iostream>
#include "BenchPrograms.h"

namespace bench_member_list {

namespace {

// Seeds a project database by SQL, opens the members dataset over it and builds one list frame,
// which the benchmarks then refill under different filters. Project owns both the data module and
// the frame, while the filter sits on the dataset reached through DataModuleKVS. Each benchmark
// therefore sets the filter state it needs, and those that narrow the list undo that at the end.
struct Project {
    trv::test::ProjectDataModule p;

    Project()
    {
        if (!p.ok()) {
            std::cerr << "no database: " << p.error().toStdString() << "\n";
            return;
        }
        struct Kind {
            int type;
            const char *version;
            int count;
        };
        // The counts add up to 1,000, which the picture loop below relies on for its member
        // numbers.
        const Kind kinds[] = {{1, "SWC_4", 500}, {3, "PQN_21", 150}, {2, "GLW1K_14", 50},  {19, "SDim", 100},
                              {7, "QTH_52", 80}, {4, "VirtM", 70},   {21, "PQN_23", 30},   {33, "AN10V_165", 20}};
        // Numbering runs on from kind to kind: the first takes m0 to m499, the second m500 to
        // m649. Group is M mod 16 and address 1 + M mod 250, a pair that repeats only after 2,000
        // members, so no two members here share both.
        int from = 0;
        for (const Kind &k : kinds) {
            p.check().exec(QStringLiteral("EXECUTE BLOCK AS DECLARE M INTEGER = %1; BEGIN "
                                          "WHILE (M < %2) DO BEGIN "
                                          "  INSERT INTO MEMBERS (MEMBERID, NAME, \"GROUP\", ADDRESS, VERSION, MEMBERTYPE, PINS, "
                                          "  POWERINFO, ADDITIONALINFO) "
                                          "  VALUES ('m' || :M, 'Member ' || :M, MOD(:M, 16), 1 + MOD(:M, 250), '%3', %4, 4, "
                                          "  'Automaat ' || MOD(:M, 30), 'Kelder'); "
                                          "  M = M + 1; END END")
                               .arg(from)
                               .arg(from + k.count)
                               .arg(QString::fromLatin1(k.version))
                               .arg(k.type));
            from += k.count;
        }
        // Fifty members with a picture of their own.
        QImage img(64, 64, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        QByteArray png;
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "PNG");
        // Steps of 20 give m0, m20 up to m980, all with the same PNG bytes, encoded once above.
        for (int i = 0; i < 1000; i += 20)
            p.check().exec(QStringLiteral("UPDATE MEMBERS SET IMAGE = ? WHERE MEMBERID = ?"),
                           {png, QStringLiteral("m%1").arg(i)});
        // Opened after the inserts and updates, so that the dataset reads the finished rows.
        TOpenDataSets::MembersOpen();
        frame = std::make_unique<TframeMemberList>(nullptr);
        frame->CreateTheForm();
        frame->tiUpdateTimers->stop();
    }
    // Declared after p and so destroyed before it, while the data module still exists. It stays
    // null when the constructor returns early.
    std::unique_ptr<TframeMemberList> frame;
};

void BM_FillMembersGrid(benchmark::State &state)
{
    Project *pr = benchProject<Project>(state);
    if (!pr)
        return;
    DataModuleKVS->cdsMembers->setFiltered(false);
    // One fill outside the timing, so the loop measures refills and not the first build of the
    // list.
    pr->frame->FillMembersGrid();
    for (auto _ : state)
        pr->frame->FillMembersGrid();
    state.counters["items"] = pr->frame->Model()->ItemCount();
}

void BM_FillMembersGridFiltered(benchmark::State &state)
{
    Project *pr = benchProject<Project>(state);
    if (!pr)
        return;
    // Matches Member 1, 10 to 19 and 100 to 199, which is 111 of the 1,000 names.
    DataModuleKVS->cdsMembers->setFilter(QStringLiteral("Name LIKE '%Member 1%'"));
    DataModuleKVS->cdsMembers->setFiltered(true);
    for (auto _ : state)
        pr->frame->FillMembersGrid();
    state.counters["items"] = pr->frame->Model()->ItemCount();
    // Switched off again, since the filter belongs to the dataset and would outlast this function.
    DataModuleKVS->cdsMembers->setFiltered(false);
}

void BM_FillMembersGridGroup(benchmark::State &state)
{
    Project *pr = benchProject<Project>(state);
    if (!pr)
        return;
    int g = 0;
    for (auto _ : state) {
        pr->frame->cmbSelGroup->setCurrentIndex(1 + g); // the filter, then the refill
        // Steps of 5 modulo 16 go 0, 5, 10, 15, 4 and on through all sixteen values before
        // repeating. The index thus differs on every pass, which matters because a combo box
        // signals only a changed index.
        g = (g + 5) % 16;
    }
    // Read before the reset below, so it counts the members of the last group chosen; the seeding
    // puts 62 or 63 in each.
    state.counters["items"] = pr->frame->Model()->ItemCount();
    pr->frame->cmbSelGroup->setCurrentIndex(0);
}

BENCHMARK(BM_FillMembersGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillMembersGridFiltered)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillMembersGridGroup)->Unit(benchmark::kMillisecond);

} // namespace

TRAMVELO_BENCH_MAIN(bench_member_list)
{
    // The connection hangs on a shared instance, not on Project, so destroying a project's members
    // does not replace this explicit close.
    return runProjectBenchmarks(argc, argv, [] { ZavDSConnection::instance().fdcLocal.close(); });
}

} // namespace bench_member_list
