// The receive decoder on 100,000 bus words with the bus-monitor lines on:
// name lookup, routing, the monitor lines and the day file's row per word.
// A fast TCP bus module delivers a word every 50 µs or so at most, so the
// figure to watch is the time per word (aim: well under 20 µs), and that it
// does not grow with the number of lines and rows the day already holds.
//
// Views: a plain string list (the decoder alone); a QListView on the
// append-only TBusMonitorModel that selects the last line once per
// event-loop turn; and, for comparison, a QListWidget that selects the last
// line after every word. All shown offscreen. Words are handed over as the
// bus link does: up to 256 per event-loop turn.
#include "bus/BusDecoder.h"
#include "bus/BusMonitorModel.h"
#include "data/uKVSXEAppIniSettings.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DayFiles.h"

#include <QApplication>
#include <QHash>
#include <QListView>
#include <QListWidget>
#include <QMetaObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>
#include <vector>

#include "DecoderBench.h"
#include "BenchPrograms.h"

namespace bench_decoder {

namespace {

using namespace decoderbench;

constexpr int kWords = 100000;

class PlainView : public ListView {
public:
    int count() const { return int(lines.size()); }
};

// lbBusMonitor as a list view on the model: lines appended per word, the
// last line selected (and so scrolled to) once per event-loop turn, batched
// layout. (In the default single-pass layout mode every insertion lays out
// the whole list again: 10 µs a word at 40,000 lines, 64 µs at 570,000.)
class ModelView : public ListView {
public:
    TBusMonitorModel model;
    QListView list;
    bool scrollPending = false;
    ModelView()
    {
        list.setObjectName(QStringLiteral("lbBusMonitor"));
        list.setUniformItemSizes(true);
        // Lays out new rows a batch at a time instead of the whole list
        // after every insertion.
        list.setLayoutMode(QListView::Batched);
        list.setModel(&model);
        list.resize(400, 600);
        list.show();
    }
    void AddBusMonitorLines(const QStringList &l) override
    {
        model.addLines(l);
        if (scrollPending)
            return;
        scrollPending = true;
        QMetaObject::invokeMethod(
            &list,
            [this] {
                scrollPending = false;
                const QModelIndex last = model.index(model.rowCount() - 1);
                list.setCurrentIndex(last);
                list.scrollTo(last);
            },
            Qt::QueuedConnection);
    }
    void ClearBusMonitor() override { model.clear(); }
    int count() const { return model.rowCount(); }
};

// lbBusMonitor as a list widget: the lines of one word in one update, then
// the last line selected (which scrolls the list). Batched: batched layout
// and the last line selected once per event-loop turn, as ModelView.
template <bool Batched>
class WidgetViewT : public ListView {
public:
    QListWidget list;
    bool scrollPending = false;
    WidgetViewT()
    {
        list.setObjectName(QStringLiteral("lbBusMonitor"));
        list.setUniformItemSizes(true);
        if (Batched)
            list.setLayoutMode(QListView::Batched);
        list.resize(400, 600);
        list.show();
    }
    void AddBusMonitorLines(const QStringList &l) override
    {
        if (!Batched) {
            list.setUpdatesEnabled(false);
            list.addItems(l);
            list.setCurrentRow(list.count() - 1);
            list.setUpdatesEnabled(true);
            return;
        }
        list.addItems(l);
        if (scrollPending)
            return;
        scrollPending = true;
        QMetaObject::invokeMethod(
            &list,
            [this] {
                scrollPending = false;
                list.setCurrentRow(list.count() - 1);
            },
            Qt::QueuedConnection);
    }
    void ClearBusMonitor() override { list.clear(); }
    int count() const { return list.count(); }
};
using WidgetView = WidgetViewT<false>;
using BatchedWidgetView = WidgetViewT<true>;

template <class View>
void runWords(benchmark::State &state, bool dayFile, int count)
{
    const std::vector<Word> words = traffic(count);
    TKVSXEAppIniSettings::SetLogging(dayFile);
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<View>();
        BenchData data;
        data.logging = dayFile;
        TBusDecoder decoder(*view, data);
        state.ResumeTiming();
        feed(decoder, words);
    }
    TKVSXEAppIniSettings::SetLogging(false);
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_Decoder100k_Lines(benchmark::State &s) { runWords<ListView>(s, false, kWords); }
void BM_Decoder100k_Lines_DayFile(benchmark::State &s) { runWords<ListView>(s, true, kWords); }
void BM_Decoder100k_ListView_DayFile(benchmark::State &s) { runWords<ModelView>(s, true, kWords); }
void BM_Decoder10k_ListWidgetSelectPerWord(benchmark::State &s) { runWords<WidgetView>(s, false, 10000); }
BENCHMARK(BM_Decoder100k_Lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decoder100k_Lines_DayFile)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Decoder100k_ListView_DayFile)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Decoder10k_ListWidgetSelectPerWord)->Unit(benchmark::kMillisecond)->Iterations(1);

// 10,000 words after the day already holds N words (list lines, and file
// rows when the day file is on): the time per word must not grow with N.
template <class View>
void afterADay(benchmark::State &state, bool dayFile)
{
    const int before = int(state.range(0));
    const std::vector<Word> history = traffic(before);
    const std::vector<Word> words = traffic(10000);
    TKVSXEAppIniSettings::SetLogging(dayFile);
    View view;
    BenchData data;
    data.logging = dayFile;
    TBusDecoder decoder(view, data);
    feed(decoder, history);
    for (auto _ : state)
        feed(decoder, words);
    TKVSXEAppIniSettings::SetLogging(false);
    state.counters["lines"] = double(view.count());
    state.counters["rows"] = double(data.day->recordCount());
    state.SetItemsProcessed(state.iterations() * 10000);
}
void BM_AfterADay_Plain(benchmark::State &s) { afterADay<PlainView>(s, false); }
void BM_AfterADay_ListView(benchmark::State &s) { afterADay<ModelView>(s, false); }
void BM_AfterADay_ListWidgetBatched(benchmark::State &s) { afterADay<BatchedWidgetView>(s, false); }
void BM_AfterADay_Plain_DayFile(benchmark::State &s) { afterADay<PlainView>(s, true); }
BENCHMARK(BM_AfterADay_Plain)->Arg(0)->Arg(400000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AfterADay_ListView)->Arg(0)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AfterADay_ListWidgetBatched)->Arg(0)->Arg(100000)->Arg(400000)->Unit(benchmark::kMillisecond)->Iterations(3);
// The day file's rows: each post looks its new row up in the dataset's view.
BENCHMARK(BM_AfterADay_Plain_DayFile)->Arg(0)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

TRAMVELO_BENCH_MAIN(bench_decoder)
{
    QTemporaryDir home;
    qputenv("TRAMVELO_HOME", home.path().toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench_decoder
