// Filling the translation editor's grid from a table of 5,000 rows, as it
// happens on every click in the grid. Aim: under 50 ms a fill.
#include "BenchMain.h"
#include "data/TRV_Languages.h"
#include "platform/dataset/DataSet.h"
#include "shell/uLanguages.h"

#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include "BenchPrograms.h"

namespace bench_languages_grid {

namespace {

// Fills a translation table in a temporary folder through its dataset, hands it to a TLanguages
// window and times LoadGrid there. The window is shown, loaded once and given a selected row
// before timing starts. Each timed pass therefore replaces a grid that already holds rows and a
// selection.
constexpr int kRows = 5000;

void BM_LoadGrid(benchmark::State &state)
{
    // Declared first so it is destroyed last: the window holds a pointer to the table, and the
    // table's file path lies in this folder.
    QTemporaryDir dir;
    ZavLanguages table(dir.filePath(QStringLiteral("Languages.xml")));
    trv::DataSet &t = table.Table();
    t.emptyDataSet();
    for (int i = 0; i < kRows; ++i) {
        t.append();
        t.fieldByName(QStringLiteral("LangID")).setAsInteger(i + 1);
        t.fieldByName(QStringLiteral("FormName")).setAsString(QStringLiteral("uForm%1").arg(i / 50));
        t.fieldByName(QStringLiteral("ObjType")).setAsString(QStringLiteral("TButton"));
        t.fieldByName(QStringLiteral("ObjName")).setAsString(QStringLiteral("btnItem%1").arg(i));
        t.fieldByName(QStringLiteral("Text")).setAsString(QStringLiteral("Tekst nummer %1").arg(i));
        t.fieldByName(QStringLiteral("isHint")).setAsBoolean(i % 5 == 0);
        // Rows 0, 7, 14 and so on get no language values, which leaves 715 of the 5,000
        // untranslated.
        if (i % 7) {
            t.fieldByName(QStringLiteral("nl")).setAsString(QStringLiteral("Tekst nummer %1").arg(i));
            t.fieldByName(QStringLiteral("en")).setAsString(QStringLiteral("Text number %1").arg(i));
            t.fieldByName(QStringLiteral("fr")).setAsString(QStringLiteral("Texte numéro %1").arg(i));
            t.fieldByName(QStringLiteral("ge")).setAsString(QStringLiteral("Text Nummer %1").arg(i));
        }
        t.post();
    }
    TLanguages w;
    w.Languages = &table;
    w.resize(1180, 720);
    w.show();
    // An untimed fill, needed before row 2500 can be selected.
    w.LoadGrid();
    w.sgLangItems->selectRow(2500);
    for (auto _ : state)
        w.LoadGrid();
    state.counters["rows"] = w.sgLangItems->model()->rowCount();
}
BENCHMARK(BM_LoadGrid)->Unit(benchmark::kMillisecond);

} // namespace

TRAMVELO_BENCH_MAIN(bench_languages_grid)
{
    return runProjectBenchmarks(argc, argv);
}

} // namespace bench_languages_grid
