// The dataset engine on 100,000 action rows (2,000 members with 50 lines
// each, the size of a large installation), and the filter switch from
// 100,000 to 1,000,000 rows beside SQLite (an in-memory database of the
// same rows, the same filter in the same order) in the same run.
#include "platform/dataset/DataSet.h"
#include "platform/dataset/MemoryProvider.h"
#include "BenchMemory.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <map>
#include "BenchPrograms.h"

namespace bench_dataset {

using namespace trv;

namespace {

// With kLines this gives 2,000 * 50 = 100,000 rows, the default size. The larger sizes raise the
// number of members and keep 50 lines each.
constexpr int kMembers = 2000;

constexpr int kLines = 50;

// The stored fields, in the order in which actionStore() fills its rows. The rows carry no names,
// so a field moved here must move in the addRow() call too.
FieldDefList actionFields()
{
    return {FieldDef::integer("SWCID"), FieldDef::string("MEMBERID", 20), FieldDef::string("ACTIONID", 20),
            FieldDef::integer("FUNCTION"), FieldDef::integer("ON_OFF"), FieldDef::integer("ACTIONNR"),
            FieldDef::integer("DATAAD"), FieldDef::integer("DATAGR"), FieldDef::string("DATANAME", 20)};
}

// The calculated fields go after the nine stored ones, so the stored positions stay the same as in
// the provider's rows. BM_MemoryPerRow relies on this when it copies 9 values into rows of 13.
FieldDefList actionFieldsWithCalc()
{
    FieldDefList f = actionFields();
    f << FieldDef::string("AName", 40).calculated() << FieldDef::string("Afct", 20).calculated()
      << FieldDef::integer("Agr").calculated() << FieldDef::integer("Aad").calculated();
    return f;
}

// Distinct ids of seven to nine digits; the largest, for m = 19,999, is 159,372,081 and fits an
// int. They are compared as text, so their order is not the order of insertion: m = 1137 gives
// "10003903", which sorts between "1000000" (m = 0) and "1007919" (m = 1).
QString memberId(int m) { return QString::number(1000000 + m * 7919); }

// The action rows of rows / 50 members; the store of the size last asked
// for is kept (one size at a time, for the memory).
std::shared_ptr<MemoryProvider> actionStore(int rows = kMembers * kLines)
{
    static std::shared_ptr<MemoryProvider> store;
    static int made = 0;
    if (made != rows) {
        // Lets go of the old rows before the new ones are built, so that this function never holds
        // two sizes at once.
        store.reset();
        auto p = std::make_shared<MemoryProvider>(QStringLiteral("dspSWC"), actionFields());
        p->rows().reserve(size_t(rows));
        // Whole members only, so rows should be a multiple of 50: 120 would give 2 members and 100
        // rows.
        const int members = rows / kLines;
        // Each member gets the action numbers 0 to 49, and its actions point to itself and the 49
        // members after it, wrapping at the end: for m = 1999 and l = 1 of 2,000 members the
        // action is member 0. SWCID stays null.
        for (int m = 0; m < members; ++m)
            for (int l = 0; l < kLines; ++l)
                p->addRow({QVariant(), memberId(m), memberId((m + l) % members), 48, -1, l, 0, 0, QString()});
        store = p;
        made = rows;
    }
    return store;
}

// Copies two stored values into calculated fields, so a calculated row costs field lookups by
// name, two reads and two writes. The callback works on the dataset it is handed and captures
// nothing, so it does not depend on the lifetime of ds.
void setCalc(DataSet &ds)
{
    ds.onCalcFields = [](DataSet &d) {
        d.fieldByName("Agr").setAsInteger(d.fieldByName("DATAGR").asInteger());
        d.fieldByName("Aad").setAsInteger(d.fieldByName("DATAAD").asInteger());
    };
}

// The common start of the benchmarks on action rows: fields, index, provider and callback are all
// set before open(), so the open itself includes loading and ordering the rows. The caller owns
// the dataset; the provider's store is shared between calls.
std::unique_ptr<DataSet> openActions(int rows = kMembers * kLines)
{
    auto ds = std::make_unique<DataSet>(QStringLiteral("cdsSWC"));
    ds->setFieldDefs(actionFieldsWithCalc());
    ds->setIndexFieldNames(QStringLiteral("MemberID;ActionNr"));
    ds->setProvider(actionStore(rows));
    setCalc(*ds);
    ds->open();
    return ds;
}

void BM_OpenFromMemory(benchmark::State &state)
{
    // Builds the store before the timed loop; otherwise the first open would include making the
    // 100,000 rows.
    actionStore();
    for (auto _ : state) {
        auto ds = openActions();
        benchmark::DoNotOptimize(ds->recordCount());
        // Freeing the dataset is left out of the time, which covers the open and the record count.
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
        // Steps through eight ranges of four action numbers: 8 to 11, 12 to 15, up to 36 to 39,
        // then 8 to 11 again. Neighbouring ranges do not overlap, so each switch replaces all
        // visible rows, and all lie within 0 to 49, so 4 * 2,000 = 8,000 rows show every time.
        const int a = 8 + 4 * (i++ % 8);
        ds->setFilter(QStringLiteral("ActionNr >= %1 and ActionNr <= %2").arg(a).arg(a + 3));
        benchmark::DoNotOptimize(ds->recordCount());
    }
    state.counters["visible"] = ds->recordCount();
}
BENCHMARK(BM_FilterSwitch)->Unit(benchmark::kMillisecond);

// The same eight ranges as in BM_FilterSwitch. The SQLite benchmark computes its bounds with the
// same formula, and the two must stay alike for the comparison to hold.
QString switchFilter(int i)
{
    const int a = 8 + 4 * (i % 8);
    return QStringLiteral("ActionNr >= %1 and ActionNr <= %2").arg(a).arg(a + 3);
}

// The filter switch by size: its cost per row must stay the same.
void BM_FilterSwitchRows(benchmark::State &state)
{
    const int rows = int(state.range(0));
    auto ds = openActions(rows);
    ds->setFiltered(true);
    int i = 0;
    for (auto _ : state) {
        ds->setFilter(switchFilter(i++));
        benchmark::DoNotOptimize(ds->recordCount());
    }
    state.counters["visible"] = ds->recordCount();
    // Rows handled per second, inverted to the time per row: 10 switches over 100,000 rows in 0.02
    // s are 50 million rows a second, so 20 ns a row. All stored rows count, not just the visible
    // ones.
    state.counters["ns_per_row"] =
        benchmark::Counter(double(state.iterations()) * rows, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FilterSwitchRows)->Arg(100000)->Arg(300000)->Arg(1000000)->ArgName("rows")->Unit(benchmark::kMillisecond)
    ->Repetitions(5)->ReportAggregatesOnly(true);

// The same rows in an in-memory SQLite database with an index in the same
// order; the switch is the filtered query, stepped through to its end.
void BM_Peer_SqliteFilterSwitchRows(benchmark::State &state)
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        state.SkipWithError("no QSQLITE driver (package libqt6sql6-sqlite)");
        return;
    }
    const int rows = int(state.range(0));
    {
        // The inner block ends the life of the connection object and both queries before
        // removeDatabase() below; Qt requires that nothing uses a connection when it is removed.
        // The name must be free again because the function runs several times.
        QSqlDatabase lite = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peer"));
        lite.setDatabaseName(QStringLiteral(":memory:"));
        lite.open();
        QSqlQuery w(lite);
        w.exec(QStringLiteral("CREATE TABLE SWC (SWCID INTEGER PRIMARY KEY, MEMBERID TEXT, ACTIONID TEXT, FUNCTION INTEGER,"
                              " ON_OFF INTEGER, ACTIONNR INTEGER, DATAAD INTEGER, DATAGR INTEGER, DATANAME TEXT)"));
        // Holds both sort columns, and SQLite keeps the row's SWCID in each index entry, so the
        // query below can be answered from the index alone and in its order.
        w.exec(QStringLiteral("CREATE INDEX SWC_ORDER ON SWC (MEMBERID, ACTIONNR)"));
        // One transaction around all inserts; otherwise each of up to 1,000,000 would be committed
        // on its own.
        lite.transaction();
        w.prepare(QStringLiteral("INSERT INTO SWC (MEMBERID, ACTIONID, FUNCTION, ON_OFF, ACTIONNR, DATAAD, DATAGR, DATANAME)"
                                 " VALUES (?, ?, 48, -1, ?, 0, 0, '')"));
        const int members = rows / kLines;
        for (int m = 0; m < members; ++m)
            for (int l = 0; l < kLines; ++l) {
                w.bindValue(0, memberId(m));
                w.bindValue(1, memberId((m + l) % members));
                w.bindValue(2, l);
                w.exec();
            }
        lite.commit();
        QSqlQuery q(lite);
        // Must be set before the query runs. Qt then need not keep the rows already passed, which
        // would add to the time.
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT SWCID FROM SWC WHERE ACTIONNR >= ? AND ACTIONNR <= ? ORDER BY MEMBERID, ACTIONNR"));
        int i = 0, visible = 0;
        for (auto _ : state) {
            const int a = 8 + 4 * (i++ % 8);
            q.bindValue(0, a);
            q.bindValue(1, a + 3);
            q.exec();
            // Counted anew for each switch, so the counter shows one switch's rows and can be
            // compared with the dataset's: 8,000 of 100,000, or 80,000 of 1,000,000.
            visible = 0;
            while (q.next())
                ++visible;
        }
        state.counters["visible"] = visible;
        state.counters["ns_per_row"] = benchmark::Counter(double(state.iterations()) * rows,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        // Releases the statement, which would otherwise still be active when the database closes.
        q.finish();
        lite.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peer"));
}
BENCHMARK(BM_Peer_SqliteFilterSwitchRows)->Arg(100000)->Arg(300000)->Arg(1000000)->ArgName("rows")
    ->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Moves the master one member on and reads the detail's count, 50 rows for each member. The master
// is declared first and so outlives the detail dataset that refers to it. At the end it wraps to
// the first member, so that step has two moves.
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

// ACTIONID is not among the index fields set in openActions(), unlike the key in BM_LocateByKey.
// Each id occurs in 50 rows: that of member 37 in the lines of members 37 down to 0 and 1999 down
// to 1988.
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

// The time includes finding the row as well as the edit. ON_OFF is not an index field, so the
// posted row keeps its place in the order.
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
    // Numbering goes on after the rows filled in above, which are not timed: with 1,000 rows the
    // first timed one gets 1,001.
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
    // minus the heap of the same values in plain vectors (negative when the
    // rows hold their values in less than a QVariant each).
    actionStore();
    for (auto _ : state) {
        // Hands free heap back to the system, so that leftovers of earlier work disturb the
        // reading less.
        malloc_trim(0);
        const size_t before = heapInUse();
        const size_t n = size_t(actionFieldsWithCalc().size());
        std::vector<std::vector<QVariant>> plain;
        plain.reserve(actionStore()->rows().size());
        for (const auto &src : actionStore()->rows()) {
            // 13 values a row, as in the open dataset: 9 are copied and the 4 for the calculated
            // fields stay null.
            std::vector<QVariant> r(n);
            std::copy(src.begin(), src.end(), r.begin());
            plain.push_back(std::move(r));
        }
        const size_t valuesOnly = heapInUse() - before;
        // The plain rows and the outer vector's buffer must go before the second reading, or they
        // would be part of its starting level.
        plain.clear();
        plain.shrink_to_fit();
        malloc_trim(0);
        const size_t before2 = heapInUse();
        auto ds = openActions();
        auto clone = ds->clone();
        const size_t withEngine = heapInUse() - before2;
        const double rows = kMembers * kLines;
        state.counters["valuesBytesPerRow"] = double(valuesOnly) / rows;
        // Converted to double before subtracting, since the difference of two size_t values would
        // wrap instead of going negative: 300 bytes a row with the engine against 400 in plain
        // vectors gives -100.
        state.counters["engineBytesPerRow"] = (double(withEngine) - double(valuesOnly)) / rows;
        // The whole of it: rows, values, index and a clone.
        state.counters["bytesPerRow"] = double(withEngine) / rows;
    }
}
BENCHMARK(BM_MemoryPerRow)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// The application object comes first, since Qt's SQL driver plugins need it, and Initialize() must
// read the arguments before the run, as they choose the benchmarks.
TRAMVELO_BENCH_MAIN(bench_dataset)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench_dataset
