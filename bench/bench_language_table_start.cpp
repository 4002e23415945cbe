// What a start in another language than Dutch does with the shipped
// translation table: a worker reads the look-ups kept beside it, and the
// window thread takes them over when the main window first shows. A start
// waits for the worker when it is not done by then (about 40 ms into the
// start, at the project chooser), so its time is what this measures: the
// read ahead, the take-over and one look-up.
#include "BenchMain.h"
#include "data/TRV_Languages.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include "BenchPrograms.h"

namespace bench_language_table_start {

namespace {

void BM_ShippedTableTakenAtStart(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Languages.xml"));
    if (!QFile::copy(trv::test::sourcePath(QStringLiteral("resources/Languages.xml")), file)) {
        state.SkipWithError("no shipped table");
        return;
    }
    // The first start keeps the look-ups beside the table; the others take them.
    { ZavLanguages first(file); }
    QString shown;
    for (auto _ : state) {
        ZavLanguages::ReadAhead(file);
        ZavLanguages table(file);
        shown = table.TextIn(QStringLiteral("Opnieuw"), QStringLiteral("en"));
        benchmark::DoNotOptimize(shown);
    }
    if (shown == QLatin1String("Opnieuw"))
        state.SkipWithError("the table translated nothing");
}
BENCHMARK(BM_ShippedTableTakenAtStart)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

TRAMVELO_BENCH_MAIN(bench_language_table_start)
{
    return runProjectBenchmarks(argc, argv);
}

} // namespace bench_language_table_start
