// Building an app export of 20 pages of 12 buttons (4 action lines each,
// 960 lines), 10 speed and 10 communication buttons and 50 extra members in
// a project of 1,000 members, on a database set up like a real project
// (forced writes on). The aim: under 2 s.
//   BM_FirstExportBuild     every button, line and extra member out of date
//                           with its member, so the preparation stores each
//   BM_RepeatedExportBuild  nothing changed since the last build
#include "BenchMain.h"
#include "app/TRV_CreateExport.h"
#include "data/DataMod.h"
#include "data/KVD_DSConnection.h"
#include "data/TRV_TheLocations.h"
#include "data/uFirebirdSettings.h"
#include "platform/db/Database.h"
#include "platform/db/FirebirdApi.h"
#include "support/TempProjectDatabase.h"

#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <iostream>
#include "BenchPrograms.h"

namespace bench_app_export {

namespace {

// Times whole export builds against one project that both benchmarks share and that is made
// outside the timed loops. The constructor fills the database in a single transaction, closes that
// connection and then connects the shared data module to the same file. Each build goes through
// the export singleton and counts only when its callback reports a written archive. One benchmark
// clears the derived columns before each build, the other builds once beforehand so that they are
// up to date. The project is taken down through the drops that the common main runs.
constexpr int kMembers = 1000;
constexpr int kPages = 20;
constexpr int kButtonsPerPage = 12;

// Gives distinct seven-digit ids with gaps between them: member 0 is 1000000, member 1 is 1007919
// and member 999 is 8911081.
QString memberId(int m) { return QString::number(1000000 + m * 7919); }

// The data module is declared after the temporary database and so is destroyed before it.
struct ExportProject {
    trv::test::TempProjectDatabase tdb;
    std::unique_ptr<TDataModuleKVS> dm;
    int exportId = 0;
    bool ok = false;

    ExportProject()
    {
        if (!tdb.ok()) {
            std::cerr << "no database: " << tdb.error().toStdString() << "\n";
            return;
        }
        trv::db::Database &db = tdb.db();
        // One transaction holds the whole fill, so the thousands of inserts share a single commit.
        db.startTransaction();
        QSqlQuery q(db.handle());
        q.prepare(QStringLiteral("INSERT INTO MEMBERS (MEMBERID, NAME, \"GROUP\", ADDRESS, VERSION, MEMBERTYPE, PICTURE)"
                                 " VALUES (?, ?, ?, ?, 'SWC_7', 1, 'Lamp')"));
        for (int m = 0; m < kMembers; ++m) {
            q.bindValue(0, memberId(m));
            q.bindValue(1, QStringLiteral("Member %1").arg(m));
            // Groups run from 0 to 3 and addresses from 1 to 250, so no two members share a pair:
            // member 777 gets group 3, address 28.
            q.bindValue(2, m / 250);
            q.bindValue(3, 1 + m % 250);
            q.exec();
        }
        q.finish();
        db.exec(QStringLiteral("INSERT INTO MTEXPORT (NAAM, VERSION) VALUES ('Woning', 1)"));
        // The insert leaves the key to the database, so it is read back here. The query has no
        // condition and counts on this being the only export.
        exportId = db.scalar(QStringLiteral("SELECT MTEXPORTID FROM MTEXPORT")).toInt();
        const QVariant e = exportId;
        // Numbers the buttons across all pages, 0 to 239, and so picks a different member for
        // each: button 5 of page 2 is number 29 and acts on member 29.
        int m = 0;
        for (int p = 0; p < kPages; ++p) {
            const QString screen = QStringLiteral("scr%1").arg(p);
            db.exec(QStringLiteral("INSERT INTO MTNAV (MTEXPORTID, \"NAME\", SCREEN, CAPTION, BUTTON, INDEXER, IMAGE)"
                                   " VALUES (?, ?, ?, ?, -1, ?, 'Living')"),
                    {e, QStringLiteral("Pagina %1").arg(p), screen, QStringLiteral("Pagina %1").arg(p), p});
            for (int b = 0; b < kButtonsPerPage; ++b, ++m) {
                const QString name = QStringLiteral("bt%1_%2").arg(p).arg(b);
                db.exec(QStringLiteral("INSERT INTO MTBUT (MTEXPORTID, \"NAME\", SCREEN, CAPTION, ACTIONID, INDEXER, ACTIVE,"
                                       " GLYPHON, GLYPHOFF) VALUES (?, ?, ?, ?, ?, ?, -1, 'Lamp', 'Lamp')"),
                        {e, name, screen, QStringLiteral("Knop %1").arg(m), memberId(m), b});
                // The four lines point at the members after the button's own: button 29 gets
                // members 30 to 33. The remainder keeps the index within the members if the page
                // or button counts are raised.
                for (int reg = 1; reg <= 4; ++reg)
                    db.exec(QStringLiteral("INSERT INTO MTACT (MTEXPORTID, \"NAME\", BUTTON, SCREEN, REGISTER, ACTIONID,"
                                           " \"FUNCTION\", FLANK, ON_OFF) VALUES (?, ?, ?, ?, ?, ?, 48, 1, -1)"),
                            {e, QStringLiteral("%1_%2").arg(name).arg(reg), name, screen, reg, memberId((m + reg) % kMembers)});
            }
        }
        // Both tables get the same ten names and the same members, 500 to 509.
        for (const char *table : {"MTSPEEDBUT", "MTCOMMBUT"})
            for (int b = 0; b < 10; ++b)
                db.exec(QStringLiteral("INSERT INTO %1 (MTEXPORTID, \"NAME\", ACTIONID, INDEXER) VALUES (?, ?, ?, ?)")
                            .arg(QLatin1String(table)),
                        {e, QStringLiteral("sb%1").arg(b), memberId(500 + b), b});
        // Takes every twentieth member, from 0 to 980.
        for (int a = 0; a < 50; ++a)
            db.exec(QStringLiteral("INSERT INTO MTADDMEMBERS (MTEXPORTID, MEMBERID) VALUES (?, ?)"), {e, memberId(a * 20)});
        db.commit();
        // The filling connection is finished with before the file's write mode is set and the data
        // module connects to it by path.
        tdb.closeDb();
        trv::db::setForcedWrites({tdb.path(), FBUser, FBPassword}, true);
        dm.reset(TDataModuleKVS::CreateShared());
        // Until this point ok is false, so an early return and a failed connection both end in
        // skipped benchmarks.
        ok = ZavDSConnection::instance().Connect2LocalDataBase(QString(), tdb.path(), true);
        ZavTheLocations::instance().ProjDir = tdb.folder();
    }

    // Puts every refreshed value out of date again.
    void outdate()
    {
        // Opens a connection of its own, since the one that filled the project is closed. Only the
        // columns derived from the members are cleared; the links to the members stay, so a build
        // can work the values out again.
        trv::db::Database db({tdb.path(), FBUser, FBPassword});
        db.open();
        db.exec(QStringLiteral("UPDATE MTBUT SET BTNNAME = NULL, \"GROUP\" = NULL, ADDRESS = NULL"));
        db.exec(QStringLiteral("UPDATE MTACT SET LSB = NULL, MSB = NULL"));
        db.exec(QStringLiteral("UPDATE MTSPEEDBUT SET BTNNAME = NULL"));
        db.exec(QStringLiteral("UPDATE MTCOMMBUT SET BTNNAME = NULL"));
        db.exec(QStringLiteral("UPDATE MTADDMEMBERS SET \"NAME\" = NULL"));
    }
};

ExportProject *project(benchmark::State &state)
{
    static std::unique_ptr<ExportProject> p;
    if (!p) {
        p = std::make_unique<ExportProject>();
        // Registered once, together with the project. The module saves and closes first, then the
        // global pointer is cleared, and only then are the module and its database destroyed.
        benchProjectDrops().push_back([] {
            if (p && p->dm)
                p->dm->SaveAndCloseAll();
            DataModuleKVS = nullptr;
            p.reset();
        });
    }
    if (!p->ok) {
        state.SkipWithError("no project database");
        return nullptr;
    }
    return p.get();
}

void build(benchmark::State &state, ExportProject &p)
{
    // The flag is read as soon as the call returns, so the callback has to run within it; a build
    // that never calls back counts as failed.
    bool written = false;
    ZavCreateExport::Instance().CreateQRExport(p.exportId, [&](const TExportResult &r) { written = r.ArchiveWritten; });
    if (!written)
        state.SkipWithError("the archive was not written");
}

void BM_FirstExportBuild(benchmark::State &state)
{
    ExportProject *p = project(state);
    if (!p)
        return;
    for (auto _ : state) {
        // Clearing the columns is part of the preparation and stays out of the figure.
        state.PauseTiming();
        p->outdate();
        state.ResumeTiming();
        build(state, *p);
    }
}
BENCHMARK(BM_FirstExportBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RepeatedExportBuild(benchmark::State &state)
{
    ExportProject *p = project(state);
    if (!p)
        return;
    // Brings the values up to date untimed, so the result holds even when this benchmark is run
    // alone.
    build(state, *p);
    for (auto _ : state)
        build(state, *p);
}
BENCHMARK(BM_RepeatedExportBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

TRAMVELO_BENCH_MAIN(bench_app_export)
{
    // No cleanup is passed, because project() has already registered its own drop.
    return runProjectBenchmarks(argc, argv);
}

} // namespace bench_app_export
