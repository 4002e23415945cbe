// Converting a large older project: 1,000 members and 100,000 action lines
// in XML table files, copied into a new project database, and the table
// files written into the conversion archive.
#include "BenchMain.h"
#include "data/uCreateDB.h"
#include "platform/zip/ZipWriter.h"
#include "support/LegacyProject.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include "BenchPrograms.h"

namespace bench_conversion {

namespace {

using trv::test::LegacyProject;

// Also the base name of the database file that each conversion creates and the loop removes again.
const QString kGuid = QStringLiteral("6A1B2C3D-4E5F-4061-8273-94A5B6C7D8E9");

// The folder of the older project, written once.
const QString &legacyFolder()
{
    // Static, so the folder lasts until the program ends and both benchmarks read the same files.
    static QTemporaryDir dir;
    static const QString folder = [] {
        const QString f = dir.path() + QStringLiteral("/Groot/");
        LegacyProject::writeGarage(f);
        QList<QStringList> members;
        // Values stand in the order of the field list passed to packet() below. Groups repeat
        // every 16 members and addresses every 250, so a pair would first recur after 2,000 and
        // each member's is unique: member 257 is M0257, group 1, address 8.
        for (int i = 1; i <= 1000; ++i)
            members << QStringList{QString::number(i), QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0')),
                                   QStringLiteral("Module %1 in de keuken").arg(i), QString::number(i % 16), QString::number(i % 250 + 1),
                                   QStringLiteral("SWC_3.1"), QString::number(1 + i % 40), QStringLiteral("7"), QStringLiteral("3"),
                                   i % 2 ? QStringLiteral("TRUE") : QStringLiteral("FALSE")};
        trv::test::writeFile(f + QStringLiteral("Members.xml"),
                             LegacyProject::packet({"MemberKey:autoinc", "MemberID:string:20", "Name:string:100", "Group:i4", "Address:i4",
                                                    "Version:string:20", "MemberType:i4", "BuildingID:i4", "FuseBoxID:i4",
                                                    "Selectable:boolean"},
                                                   members));
        // 60,000 relay lines and 40,000 input lines
        auto lines = [](int from, int count, bool input) {
            QList<QStringList> rows;
            for (int i = from; i < from + count; ++i) {
                QStringList r{QString::number(i), QStringLiteral("M%1").arg(i % 1000 + 1, 4, 10, QLatin1Char('0')),
                              QStringLiteral("M%1").arg((i * 7) % 1000 + 1, 4, 10, QLatin1Char('0')), QString::number(i % 12),
                              QString::number(i % 2), QString::number(i % 64), QString(), QString(), QString()};
                // Input lines carry two more values, matching the Switch and Flank fields added to
                // the PQN packet; without them a row has nine values, the key and the eight common
                // fields.
                if (input)
                    r << QString::number(i % 8) << QString::number(i % 10);
                rows << r;
            }
            return rows;
        };
        // The key is left out because its name differs per table; it is put in front, as the first
        // value of each row.
        const QStringList common{"MemberID:string:20", "ActionID:string:20", "Function:i4", "On_Off:i4", "ActionNr:i4",
                                 "DataAd:i4", "DataGr:i4", "DataName:string:20"};
        trv::test::writeFile(f + QStringLiteral("swc.xml"), LegacyProject::packet(QStringList{"SWCID:autoinc"} + common, lines(1, 60000, false)));
        trv::test::writeFile(f + QStringLiteral("PQN.xml"),
                             LegacyProject::packet(QStringList{"PQNID:autoinc"} + common + QStringList{"Switch:i4", "Flank:i4"}, lines(1, 40000, true)));
        return f;
    }();
    return folder;
}

void BM_ConvertLegacyProject(benchmark::State &state)
{
    // Fetched before the loop, so writing the older project is not timed.
    const QString folder = legacyFolder();
    for (auto _ : state) {
        TCreateDB form;
        form.Quiet = true;
        if (!form.CreateNewDatabase(folder, kGuid, folder))
            state.SkipWithError(form.LastError.toUtf8().constData());
        // The new database is removed off the clock, so the next iteration again creates it from
        // nothing under the same name.
        state.PauseTiming();
        QFile::remove(folder + kGuid + QStringLiteral(".fdb"));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ConvertLegacyProject)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ArchiveTableFiles(benchmark::State &state)
{
    const QString folder = legacyFolder();
    // Listed once, before any archive exists; the target ends in .zip, which neither pattern
    // matches, so the archive never packs itself.
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.xml"), QStringLiteral("*.bak")}, QDir::Files);
    qint64 bytes = 0;
    for (const QString &f : files)
        bytes += QFileInfo(folder + f).size();
    for (auto _ : state) {
        const QString target = folder + QStringLiteral("archief.zip");
        trv::ZipWriter zip(target);
        for (const QString &f : files)
            zip.addFile(folder + f);
        // Building the archive, adding the files and committing are all timed; a failed commit
        // marks the benchmark with the writer's error.
        if (!zip.commit())
            state.SkipWithError(zip.errorString().toUtf8().constData());
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
    }
    // Counts the size of the table files, not of the archive, so the reported speed is input read
    // per second: three iterations count the total three times.
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ArchiveTableFiles)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

TRAMVELO_BENCH_MAIN(bench_conversion)
{
    return runProjectBenchmarks(argc, argv);
}

} // namespace bench_conversion
