// A Nuvo player's level reply of 1,000,000 bytes with 2,000 entries (the
// longest line the players editor reads): the level scanner alone, and the
// whole handling of the line on the window thread (scanner and the level
// table filled). Aim: under 50 ms for the scanner.
#include "fakes/nuvo/FakeNuvoPlayer.h"
#include "integrations/nuvo/NuvoPlayerLink.h"
#include "integrations/nuvo/NuvoProtocol.h"
#include "platform/dataset/DataSet.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include "BenchPrograms.h"

namespace bench_nuvo_scanner {

namespace {

constexpr int kEntries = 2000;
constexpr qsizetype kBytes = 1000000;

QByteArray levelReply()
{
    using trv::fake::FakeNuvoPlayer;
    QList<FakeNuvoPlayer::Entry> entries;
    for (int i = 0; i < kEntries; ++i) {
        FakeNuvoPlayer::Entry e;
        e.title = "Track " + QByteArray::number(i) + " \xc3\xa9\xc3\xa9n";
        e.icon = i % 2 ? "skin:iconTrack" : "http://cdn.test/art/" + QByteArray::number(i) + ".png";
        e.url = "/stable/music/library/albums/" + QByteArray::number(i);
        e.subtitle = "Artist " + QByteArray::number(i % 37);
        e.av = true;
        entries << e;
    }
    const QByteArray parent = FakeNuvoPlayer::parentItem("Albums", "/stable/music/library/albums/");
    // Each entry's metadata pads the line to its full length.
    const qsizetype bare = FakeNuvoPlayer::listReply("req-Library", "7", parent, entries).size();
    const qsizetype pad = (kBytes - bare) / kEntries - 40;
    for (int i = 0; i < kEntries; ++i)
        entries[i].extra = "\"mediaData\":{\"metaData\":{\"text\":\"" + QByteArray(pad, 'm') + "\"}}";
    QByteArray line = FakeNuvoPlayer::listReply("req-Library", "7", parent, entries);
    if (line.size() < kBytes) // the rest into the first entry's metadata text
        entries[0].extra.insert(34, QByteArray(kBytes - line.size(), 'm'));
    return FakeNuvoPlayer::listReply("req-Library", "7", parent, entries);
}

void BM_ScanLevel(benchmark::State &state)
{
    const QByteArray line = levelReply();
    for (auto _ : state) {
        const nuvo::TListReply r = nuvo::ScanList(line, true, "http://icons.test/icons/png/light/");
        if (r.Entries.size() != size_t(kEntries))
            state.SkipWithError("entries lost");
        benchmark::DoNotOptimize(r.Entries.data());
    }
    state.counters["bytes"] = double(line.size());
    state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_HandleLevelLine(benchmark::State &state)
{
    const QByteArray line = levelReply();
    TNuvoPlayerLink link; // no player address: the channel close goes nowhere
    for (auto _ : state) {
        link.HandleLine(line);
        if (link.cdsNiv1->recordCount() != kEntries)
            state.SkipWithError("rows lost");
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}

} // namespace

BENCHMARK(BM_ScanLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandleLevelLine)->Unit(benchmark::kMillisecond);

TRAMVELO_BENCH_MAIN(bench_nuvo_scanner)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench_nuvo_scanner
