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

namespace {

constexpr int kWords = 100000;

struct Word {
    std::uint8_t lsb, msb;
};

// A mix as a busy installation sends it: switching telegrams from inputs,
// value reports, answers and the occasional question.
std::vector<Word> traffic(int n)
{
    std::mt19937 rng(7);
    const int fcts[] = {1, 2, 3, 3, 5, 7, 7, 7, 8, 11, 11, 12, 13, 14};
    std::vector<Word> out;
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const int fct = fcts[rng() % std::size(fcts)];
        const int group = int(rng() % 15);
        out.push_back({std::uint8_t(1 + rng() % 200), std::uint8_t(fct * 16 + group)});
    }
    return out;
}

class ListView : public IBusDecoderView {
public:
    QStringList lines;
    void AddBusMonitorLines(const QStringList &l) override { lines += l; }
    void ClearBusMonitor() override { lines.clear(); }
    void ScrollBusMonitorToEnd() override {}
    bool AutoErase() const override { return true; }
    void SetLedVersion(bool) override {}
    void ShowLedInfo(bool) override {}
    void ShowNewModulePanel() override {}
    void ShowLedDataSet(bool) override {}
    void ShowConnected(bool) override {}
    void ShowDisconnected() override {}
    void ClearAutoRetry() override {}
    void SetStayDisconnected(bool) override {}
    void EnableBusMonitorSave() override {}
    MainTab CurrentMainTab() const override { return MainTab::Other; }
    void LocateTheMember() override {}
    void UpdateNavigation() override {}
    void ShowMain() override {}
    void SetConnectedLabel(const QString &) override {}
};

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

// 200 members for the name lookup; the day's bus-monitor rows in an
// in-memory dataset with the day file's fields.
class BenchData : public IBusDecoderData {
public:
    QHash<int, std::pair<QString, QString>> members;
    std::unique_ptr<trv::DataSet> day = std::make_unique<trv::DataSet>();
    bool logging = false;

    BenchData()
    {
        for (int g = 0; g < 15; ++g)
            for (int a = 1; a <= 200; a += 15)
                members.insert(g * 256 + a, {QStringLiteral("Member %1.%2").arg(g).arg(a), QString::number(g * 1000 + a)});
        day->setFieldDefs(trv::busMonitorFieldDefs());
        day->createDataSet();
        day->setLogChanges(false);
    }
    bool ProjectOpen() override { return true; }
    bool LocalConnected() override { return logging; }
    bool HGWConnected() override { return false; }
    std::optional<std::pair<QString, QString>> Incoming(int group, int address) override
    {
        auto it = members.constFind(group * 256 + address);
        if (it == members.constEnd())
            return std::nullopt;
        return *it;
    }
    std::optional<TAskedMember> CurrentMember() override { return TAskedMember{QStringLiteral("1"), QStringLiteral("SWC_4")}; }
    void SetMemberVersion(const QString &, const QString &) override {}
    bool AppendBusMonitorRow(const QString &fct, int lsb, int group, const QDateTime &now) override
    {
        const int nr = day->recordCount() + 1;
        day->append();
        day->fieldByName(QStringLiteral("Nr")).setAsInteger(nr);
        day->fieldByName(QStringLiteral("AFct")).setAsString(fct);
        day->fieldByName(QStringLiteral("Aad")).setAsInteger(lsb);
        day->fieldByName(QStringLiteral("Agr")).setAsInteger(group);
        day->fieldByName(QStringLiteral("Time")).setAsString(now.toString(QStringLiteral("hh:mm:ss")));
        day->fieldByName(QStringLiteral("Date")).setAsString(now.toString(QStringLiteral("yyyy/MM/dd")));
        day->post();
        return true;
    }
    void AppendReadOutByte(int) override {}
    QString RetForm() override { return QStringLiteral("SWC"); }
};

void feed(TBusDecoder &d, const std::vector<Word> &words)
{
    int n = 0;
    for (const Word &w : words) {
        d.TranslateData(w.lsb, w.msb);
        if (++n % 256 == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
}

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

int main(int argc, char **argv)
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
