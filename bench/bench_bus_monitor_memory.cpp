// Memory of the bus monitor on a busy bus. A serial bus carries at most
// about 240 words a second: some 8.6 million in a ten-hour working day.
//
//  - BM_MonitorRowBytes: bytes one line of the main window's bus-monitor
//    list costs (the list widget as the window sets it up, with the
//    decoder's own lines), and one row of the day file's dataset.
//  - BM_MainWindow1MWords: 1,000,000 words through the receive decoder into
//    the real main window, whose list keeps the newest lines only; the peak
//    resident size of the process during the run and the growth over it.
//
// Figures are read from /proc/self/status (VmRSS, VmHWM; the peak is reset
// through /proc/self/clear_refs before each measurement).
#include "BenchMain.h"
#include "DecoderBench.h"
#include "bus/BusDecoder.h"
#include "data/DataMod.h"
#include "data/TRV_TheLocations.h"
#include "data/uKVSXEAppIniSettings.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DayFiles.h"
#include "shell/BusMonitorList.h"
#include "shell/uMainform.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>
#include <vector>
#include "BenchPrograms.h"

namespace bench_bus_monitor_memory {

namespace {

using namespace decoderbench;

qint64 statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    return -1;
}
qint64 rssBytes() { return statusKb("VmRSS:") * 1024; }
qint64 peakBytes() { return statusKb("VmHWM:") * 1024; }
void resetPeak()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

void BM_MonitorRowBytes(benchmark::State &state)
{
    constexpr int kRows = 200000;
    ListView view;
    BenchData data;
    {
        TBusDecoder decoder(view, data);
        for (const Word &w : traffic(kRows, 11))
            decoder.TranslateData(w.lsb, w.msb);
    }
    QStringList lines = view.lines.mid(0, kRows);
    view.lines.clear();
    double listBytes = 0, rowBytes = 0;
    for (auto _ : state) {
        resetPeak();
        const qint64 before = rssBytes();
        {
            QListWidget list;
            list.setUniformItemSizes(true);
            list.setLayoutMode(QListView::Batched);
            list.resize(300, 600);
            list.show();
            for (qsizetype i = 0; i < lines.size(); i += 256)
                list.addItems(lines.mid(i, 256));
            QCoreApplication::processEvents();
            listBytes = double(rssBytes() - before) / double(lines.size());
        }
        resetPeak();
        const qint64 beforeRows = rssBytes();
        {
            trv::DataSet day;
            day.setFieldDefs(trv::busMonitorFieldDefs());
            day.createDataSet();
            day.setLogChanges(false);
            const QDateTime now = QDateTime::currentDateTime();
            for (int i = 0; i < kRows; ++i) {
                day.append();
                day.fieldByName(QStringLiteral("Nr")).setAsInteger(i + 1);
                day.fieldByName(QStringLiteral("Date")).setAsString(now.toString(QStringLiteral("yyyy/MM/dd")));
                day.fieldByName(QStringLiteral("Time")).setAsString(now.toString(QStringLiteral("hh:mm:ss")));
                day.fieldByName(QStringLiteral("Aad")).setAsInteger(i % 200);
                day.fieldByName(QStringLiteral("Agr")).setAsInteger(i % 15);
                day.fieldByName(QStringLiteral("AFct")).setAsString(QStringLiteral("Toggle"));
                day.post();
            }
            rowBytes = double(rssBytes() - beforeRows) / double(kRows);
        }
    }
    state.counters["list_line_bytes"] = listBytes;
    state.counters["day_row_bytes"] = rowBytes;
}
BENCHMARK(BM_MonitorRowBytes)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MainWindow1MWords(benchmark::State &state)
{
    const std::vector<Word> words = traffic(1000000, 11);
    ZavTheLocations::instance().SetBasicLocations();
    TKVSXEAppIniSettings::LoadKVSXEAppSettings();
    std::unique_ptr<TDataModuleKVS> dm(TDataModuleKVS::CreateShared());
    TMainform::EndProcess = [] {};
    for (auto _ : state) {
        TMainform window;
        window.FormCreate();
        window.resize(1024, 768);
        window.show();
        BenchData data;
        TBusDecoder decoder(window, data);
        QCoreApplication::processEvents();
        resetPeak();
        const qint64 before = rssBytes();
        feed(decoder, words);
        state.counters["lines_kept"] = double(window.lbBusMonitor->count());
        state.counters["rss_growth_MB"] = double(rssBytes() - before) / 1e6;
        state.counters["peak_rss_MB"] = double(peakBytes()) / 1e6;
        state.counters["peak_growth_MB"] = double(peakBytes() - before) / 1e6;
    }
    state.SetItemsProcessed(state.iterations() * qint64(words.size()));
    DataModuleKVS = nullptr;
}
BENCHMARK(BM_MainWindow1MWords)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

TRAMVELO_BENCH_MAIN(bench_bus_monitor_memory)
{
    return runProjectBenchmarks(argc, argv);
}

} // namespace bench_bus_monitor_memory
