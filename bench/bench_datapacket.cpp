// Data packets of 100,000 rows (about 20 MB, six weeks of a busy bus
// monitor): reading a file into a dataset, writing a dataset to a file, and
// the memory both take. Run the Release build. Memory: the heap the open
// dataset holds, the resident size the read takes at its peak, the heap the
// writer takes beyond the rows it writes, and the process's peak resident
// size.
#include "BenchMain.h"
#include "BenchMemory.h"
#include "platform/dataset/DataPacket.h"
#include "platform/dataset/DataSet.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include "BenchPrograms.h"

namespace bench_datapacket {

using namespace trv;

namespace {

constexpr int kRows = 100000;

FieldDefList fields()
{
    return {FieldDef::autoInc("Nr"),         FieldDef::string("Date", 20),   FieldDef::string("Time", 20),
            FieldDef::integer("Aad"),        FieldDef::integer("Agr"),       FieldDef::string("AFct", 20),
            FieldDef::string("Origin", 15),  FieldDef::string("AName", 50),
            FieldDef::floating("Value"),     FieldDef::dateTime("Stamp"),    FieldDef::boolean("Done")};
}

// One dataset of kRows rows, filled once.
DataSet &source()
{
    static DataSet *ds = [] {
        auto *d = new DataSet(QStringLiteral("cdsBusMonitor"));
        d->setFieldDefs(fields());
        d->createDataSet();
        d->setLogChanges(false);
        const QDateTime start(QDate(2024, 1, 1), QTime(0, 0));
        for (int i = 0; i < kRows; ++i) {
            const QDateTime t = start.addSecs(i * 37);
            d->appendRecord({QVariant(), t.toString(QStringLiteral("yyyy/MM/dd")), t.toString(QStringLiteral("HH:mm:ss")),
                             i % 253, i % 16, i % 3 ? QStringLiteral("Toggle") : QStringLiteral("Set <on>"),
                             i % 5 ? QStringLiteral("HGW") : QString(), QStringLiteral("Keuken plafond %1 & gang").arg(i % 400),
                             i / 7.0, t, i % 2 == 0});
        }
        return d;
    }();
    return *ds;
}

QString packetFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("BusMonitor2024-01-01.xml"));
        source().saveToFile(p);
        return p;
    }();
    return path;
}

void BM_ReadFile(benchmark::State &state)
{
    const QString path = packetFile();
    for (auto _ : state) {
        const size_t before = heapInUse();
        const double rss = startPeakStretch();
        DataSet ds(QStringLiteral("cdsReadBusMonitor"));
        ds.loadFromFile(path);
        benchmark::DoNotOptimize(ds.recordCount());
        state.counters["heldMiB"] = double(heapInUse() - before) / (1 << 20);
        state.counters["readPeakMiB"] = procStatusMiB("VmHWM") - rss;
        state.PauseTiming();
        ds.close();
        state.ResumeTiming();
    }
    state.counters["rows"] = kRows;
    state.counters["fileMB"] = double(QFileInfo(path).size()) / 1e6;
    state.counters["peakRssMiB"] = peakRssMiB();
}
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond)->Iterations(5);

// Counts bytes and keeps the highest heap use seen while writing.
class PeakDevice : public QIODevice {
public:
    size_t base = heapInUse(), peak = 0;
    PeakDevice() { open(QIODevice::WriteOnly); }
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 n) override
    {
        peak = std::max(peak, heapInUse() > base ? heapInUse() - base : 0);
        return n;
    }
};

void BM_WriteFile(benchmark::State &state)
{
    DataSet &ds = source();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xml"));
    for (auto _ : state)
        ds.saveToFile(path);
    // The writer streams: what it takes beyond the rows stays flat, whatever the size.
    const DataPacket p = datapacket::loadFile(path);
    PeakDevice dev;
    datapacket::write(dev, ds.fieldDefs(), p.rows.size(), [&](size_t i) { return p.rows[i].data(); });
    state.counters["rows"] = kRows;
    state.counters["fileMB"] = double(QFileInfo(path).size()) / 1e6;
    state.counters["writerPeakKiB"] = double(dev.peak) / 1024;
    state.counters["peakRssMiB"] = peakRssMiB();
}
BENCHMARK(BM_WriteFile)->Unit(benchmark::kMillisecond)->Iterations(5);

// The reader alone, without the dataset.
void BM_ParseOnly(benchmark::State &state)
{
    QFile f(packetFile());
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    for (auto _ : state) {
        const DataPacket p = datapacket::fromXml(bytes);
        benchmark::DoNotOptimize(p.rows.size());
    }
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

TRAMVELO_BENCH_MAIN(bench_datapacket)
{
    return runProjectBenchmarks(argc, argv);
}

} // namespace bench_datapacket
