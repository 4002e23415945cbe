// The dataset engine on 100,000 action rows (2,000 members with 50 lines
// each, the size of a large installation).
#include "platform/dataset/DataSet.h"
#include "platform/dataset/MemoryProvider.h"
#include "BenchMemory.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace trv;

namespace {

constexpr int kMembers = 2000;

constexpr int kLines = 50;

FieldDefList actionFields()
{
    return {FieldDef::integer("SWCID"), FieldDef::string("MEMBERID", 20), FieldDef::string("ACTIONID", 20),
            FieldDef::integer("FUNCTION"), FieldDef::integer("ON_OFF"), FieldDef::integer("ACTIONNR"),
            FieldDef::integer("DATAAD"), FieldDef::integer("DATAGR"), FieldDef::string("DATANAME", 20)};
}

FieldDefList actionFieldsWithCalc()
{
    FieldDefList f = actionFields();
    f << FieldDef::string("AName", 40).calculated() << FieldDef::string("Afct", 20).calculated()
      << FieldDef::integer("Agr").calculated() << FieldDef::integer("Aad").calculated();
    return f;
}

QString memberId(int m) { return QString::number(1000000 + m * 7919); }

std::shared_ptr<MemoryProvider> actionStore()
{
    static std::shared_ptr<MemoryProvider> store = [] {
        auto p = std::make_shared<MemoryProvider>(QStringLiteral("dspSWC"), actionFields());
        p->rows().reserve(size_t(kMembers * kLines));
        for (int m = 0; m < kMembers; ++m)
            for (int l = 0; l < kLines; ++l)
                p->addRow({QVariant(), memberId(m), memberId((m + l) % kMembers), 48, -1, l, 0, 0, QString()});
        return p;
    }();
    return store;
}

void setCalc(DataSet &ds)
{
    ds.onCalcFields = [](DataSet &d) {
        d.fieldByName("Agr").setAsInteger(d.fieldByName("DATAGR").asInteger());
        d.fieldByName("Aad").setAsInteger(d.fieldByName("DATAAD").asInteger());
    };
}

std::unique_ptr<DataSet> openActions()
{
    auto ds = std::make_unique<DataSet>(QStringLiteral("cdsSWC"));
    ds->setFieldDefs(actionFieldsWithCalc());
    ds->setIndexFieldNames(QStringLiteral("MemberID;ActionNr"));
    ds->setProvider(actionStore());
    setCalc(*ds);
    ds->open();
    return ds;
}

void BM_OpenFromMemory(benchmark::State &state)
{
    actionStore();
    for (auto _ : state) {
        auto ds = openActions();
        benchmark::DoNotOptimize(ds->recordCount());
        state.PauseTiming();
        ds.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = kMembers * kLines;
}
BENCHMARK(BM_OpenFromMemory)->Unit(benchmark::kMillisecond);

void BM_FilterSwitch(benchmark::State &state)
{
    auto ds = openActions();
    ds->setFiltered(true);
    int i = 0;
    for (auto _ : state) {
        const int a = 8 + 4 * (i++ % 8);
        ds->setFilter(QStringLiteral("ActionNr >= %1 and ActionNr <= %2").arg(a).arg(a + 3));
        benchmark::DoNotOptimize(ds->recordCount());
    }
    state.counters["visible"] = ds->recordCount();
}
BENCHMARK(BM_FilterSwitch)->Unit(benchmark::kMillisecond);

void BM_MasterDetailScroll(benchmark::State &state)
{
    DataSet members(QStringLiteral("cdsMembers"));
    members.setFieldDefs({FieldDef::integer("MEMBERKEY"), FieldDef::string("MEMBERID", 20)});
    members.createDataSet();
    for (int m = 0; m < kMembers; ++m)
        members.appendRecord({m + 1, memberId(m)});
    auto ds = openActions();
    ds->setMasterSource(&members, QStringLiteral("MEMBERID"), QStringLiteral("MEMBERID"));
    members.first();
    for (auto _ : state) {
        members.next();
        if (members.eof())
            members.first();
        benchmark::DoNotOptimize(ds->recordCount());
    }
    state.counters["detailRows"] = ds->recordCount();
}
BENCHMARK(BM_MasterDetailScroll)->Unit(benchmark::kMicrosecond);

void BM_LocateByKey(benchmark::State &state)
{
    auto ds = openActions();
    int i = 0;
    for (auto _ : state) {
        ++i;
        bool ok = ds->locate(QStringLiteral("MemberID;ActionNr"), {memberId((i * 37) % kMembers), i % kLines});
        if (!ok)
            state.SkipWithError("not found");
    }
}
BENCHMARK(BM_LocateByKey)->Unit(benchmark::kMicrosecond);

void BM_LocateScan(benchmark::State &state)
{
    auto ds = openActions();
    int i = 0;
    for (auto _ : state) {
        ++i;
        benchmark::DoNotOptimize(ds->locate(QStringLiteral("ACTIONID"), {memberId((i * 37) % kMembers)}));
    }
}
BENCHMARK(BM_LocateScan)->Unit(benchmark::kMicrosecond);

void BM_Post(benchmark::State &state)
{
    auto ds = openActions();
    ds->setLogChanges(false);
    int i = 0;
    for (auto _ : state) {
        ds->locate(QStringLiteral("MemberID;ActionNr"), {memberId((i * 37) % kMembers), i % kLines});
        ds->edit();
        ds->fieldByName("ON_OFF").setAsInteger(i++ & 1 ? -1 : 0);
        ds->post();
    }
}
BENCHMARK(BM_Post)->Unit(benchmark::kMicrosecond);

// Appending to a growing list without an index (the bus monitor's day
// file): the cost per row must not grow with the rows already there.
void BM_Append(benchmark::State &state)
{
    DataSet ds(QStringLiteral("cdsBusMonitor"));
    ds.setFieldDefs({FieldDef::integer("Nr"), FieldDef::string("AFct", 20), FieldDef::integer("Aad"),
                     FieldDef::integer("Agr"), FieldDef::string("Time", 12)});
    ds.createDataSet();
    ds.setLogChanges(false);
    const int start = int(state.range(0));
    for (int i = 0; i < start; ++i)
        ds.appendRecord({i + 1, QStringLiteral("Toggle"), i % 253, i % 16, QStringLiteral("12:00:00")});
    int i = start;
    for (auto _ : state) {
        ds.append();
        ds.fieldByName("Nr").setAsInteger(++i);
        ds.fieldByName("AFct").setAsString(QStringLiteral("Toggle"));
        ds.fieldByName("Aad").setAsInteger(i % 253);
        ds.post();
    }
    state.counters["rows"] = double(ds.recordCount());
}
BENCHMARK(BM_Append)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_MemoryPerRow(benchmark::State &state)
{
    // The engine's cost per row beyond the values: heap of an open dataset
    // minus the heap of the same values in plain vectors.
    actionStore();
    for (auto _ : state) {
        malloc_trim(0);
        const size_t before = heapInUse();
        const size_t n = size_t(actionFieldsWithCalc().size());
        std::vector<std::vector<QVariant>> plain;
        plain.reserve(actionStore()->rows().size());
        for (const auto &src : actionStore()->rows()) {
            std::vector<QVariant> r(n);
            std::copy(src.begin(), src.end(), r.begin());
            plain.push_back(std::move(r));
        }
        const size_t valuesOnly = heapInUse() - before;
        plain.clear();
        plain.shrink_to_fit();
        malloc_trim(0);
        const size_t before2 = heapInUse();
        auto ds = openActions();
        auto clone = ds->clone();
        const size_t withEngine = heapInUse() - before2;
        const double rows = kMembers * kLines;
        state.counters["valuesBytesPerRow"] = double(valuesOnly) / rows;
        state.counters["engineBytesPerRow"] = (double(withEngine) - double(valuesOnly)) / rows;
    }
}
BENCHMARK(BM_MemoryPerRow)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
