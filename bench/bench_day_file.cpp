// The bus monitor's ten-second save of its day file, on the window thread:
// 2,400 new rows (ten seconds of a saturated serial bus at 240 words a
// second) written to a file that already holds 0, 100,000 or 500,000 rows,
// through the data module as the decoder's timer calls it. Beside it, the
// way the file was written before: the whole day's rows as one packet.
//
// The rows' XML, the write and the flush to disk run on the day file's
// writer thread and are not part of the window thread's time.
#include "data/DataMod.h"
#include "data/TRV_TheLocations.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DayFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include "BenchPrograms.h"

namespace bench_day_file {

namespace {

constexpr int kWordsPerSave = 2400;

QTemporaryDir &folder()
{
    static QTemporaryDir d;
    return d;
}

TDataModuleKVS &module()
{
    static std::unique_ptr<TDataModuleKVS> dm(TDataModuleKVS::CreateShared());
    return *dm;
}

// Ten seconds of words, as the decoder appends them.
void collect(trv::DataSet &ds, int &nr)
{
    for (int i = 0; i < kWordsPerSave; ++i, ++nr)
        ds.appendRecord({nr, QStringLiteral("12-03-2026"), QStringLiteral("10:%1:%2").arg(nr / 60 % 60).arg(nr % 60),
                         nr % 253, nr % 16, nr % 3 ? QStringLiteral("Toggle") : QStringLiteral("Dim 40%"),
                         QStringLiteral("Bus")});
}

void BM_DayFileSave(benchmark::State &state)
{
    TDataModuleKVS &dm = module();
    // A fresh folder per run: the day's file starts empty and grows to the
    // size asked for, then by ten saves.
    static int run = 0;
    const QString dir = folder().filePath(QString::number(++run)) + QLatin1Char('/');
    QDir().mkpath(dir);
    ZavTheLocations::instance().ProjDir = dir;
    trv::DataSet &ds = *dm.cdsBusMonitor;
    if (ds.active())
        ds.close();
    if (!dm.OpenLocalDataSet(&ds)) {
        state.SkipWithError("day file not opened");
        return;
    }
    int nr = 1;
    while (dm.LocalDataSetRows(&ds) < state.range(0)) {
        collect(ds, nr);
        dm.SaveLocalDataSet(&ds);
    }
    for (auto _ : state) {
        state.PauseTiming();
        collect(ds, nr);
        state.ResumeTiming();
        if (!dm.SaveLocalDataSet(&ds))
            state.SkipWithError("save failed");
    }
    dm.SaveLocalDataSet(&ds, true); // the writer done before the file is measured
    state.counters["rows_in_file"] = dm.LocalDataSetRows(&ds);
    const QFileInfoList files = QDir(dir).entryInfoList({QStringLiteral("BusMonitor*.xml")});
    state.counters["file_MB"] = files.isEmpty() ? 0.0 : double(files.first().size()) / 1e6;
    QDir(dir).removeRecursively();
}
BENCHMARK(BM_DayFileSave)->Arg(0)->Arg(100000)->Arg(500000)->ArgName("rows")->Unit(benchmark::kMillisecond)
    ->Iterations(10)->Repetitions(5)->ReportAggregatesOnly(true);

// The former save: every row of the day held in the dataset and the whole
// file written again.
void BM_Peer_WholeFileRewrite(benchmark::State &state)
{
    trv::DataSet ds(QStringLiteral("cdsBusMonitor"));
    ds.setFieldDefs(trv::busMonitorFieldDefs());
    ds.createDataSet();
    ds.setLogChanges(false);
    int nr = 1;
    while (ds.recordCount() < state.range(0))
        collect(ds, nr);
    const QString path = folder().filePath(QStringLiteral("whole.xml"));
    for (auto _ : state) {
        state.PauseTiming();
        collect(ds, nr);
        state.ResumeTiming();
        ds.saveToFile(path);
    }
    state.counters["rows_in_file"] = ds.recordCount();
}
BENCHMARK(BM_Peer_WholeFileRewrite)->Arg(100000)->Arg(500000)->ArgName("rows")->Unit(benchmark::kMillisecond)
    ->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace

TRAMVELO_BENCH_MAIN(bench_day_file)
{
    QTemporaryDir home;
    qputenv("TRAMVELO_HOME", home.path().toUtf8());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench_day_file
