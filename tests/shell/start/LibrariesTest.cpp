#include "ProgramProcess.h"
#include "support/TempProjectDatabase.h"
#include "support/TestSupport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The shared libraries the process `pid` has mapped, by file name.
QStringList mappedLibraries(qint64 pid)
{
    QStringList names;
    const QByteArray maps = trv::test::readFile(QStringLiteral("/proc/%1/maps").arg(pid));
    for (const QByteArray &line : maps.split('\n')) {
        const int at = line.lastIndexOf('/');
        if (at >= 0 && line.contains(".so"))
            names << QString::fromUtf8(line.mid(at + 1));
    }
    names.removeDuplicates();
    return names;
}

bool mapsLibrary(const QStringList &names, const QString &library)
{
    return std::any_of(names.begin(), names.end(), [&](const QString &n) { return n.startsWith(library + QStringLiteral(".so")); });
}

} // namespace

// The libraries only some screens or the first project need are opened then,
// not by the loader at start: up to the chooser none of them is mapped. The
// database's client library is there once a project is open.
TEST(Program, OpensTheDatabaseAndOtherLibrariesWhenFirstNeeded)
{
    ASSERT_TRUE(QFileInfo::exists(starttest::programPath()));
    const QStringList laterLibraries = {QStringLiteral("libfbclient"), QStringLiteral("libqrencode"),
                                        QStringLiteral("libcurl"), QStringLiteral("libzip"),
                                        QStringLiteral("libQt6PrintSupport"), QStringLiteral("libQt6HttpServer"),
                                        QStringLiteral("libQt6WebSockets")};
    for (const bool lastProject : {false, true}) {
        SCOPED_TRACE(lastProject ? "the last project opens at start" : "the chooser");
        QTemporaryDir home;
        ASSERT_TRUE(trv::test::writeFile(home.filePath("Korvanel/Villa/ProjSett.ini"), "[Client]\r\nnaam=Klant\r\n"));
        trv::test::TempProjectDatabase db;
        if (lastProject) {
            ASSERT_TRUE(db.ok()) << db.error().toStdString();
            db.closeDb();
            const QString folder = home.filePath("Korvanel/Villa/");
            ASSERT_TRUE(QFile::copy(db.path(), folder + trv::test::TempProjectDatabase::guid() + ".fdb"));
            ASSERT_TRUE(trv::test::writeFile(home.filePath("Korvanel/Tramvelo.ini"),
                                             ("[Path]\r\nProjDir=" + folder + "\r\n").toUtf8()));
        }
        QProcess p;
        ASSERT_TRUE(starttest::startProgram(p, home.path(), {{"TRAMVELO_DEBUG_LOG", "1"}, {"TRAMVELO_STARTUP_TIMING", "1"}}));
        QByteArray err;
        ASSERT_TRUE(trv::test::waitFor(
            [&] {
                err += p.readAllStandardError();
                return err.contains("startup-ms");
            },
            20000))
            << err.toStdString();
        if (lastProject) {
            const QString log = home.filePath("DMKV/Tramvelo" + QDate::currentDate().toString("yyyy-MM-dd") + ".csl");
            ASSERT_TRUE(trv::test::waitFor([&] { return trv::test::readFile(log).contains("Running version is ok"); }, 20000))
                << trv::test::readFile(log).toStdString();
        }
        const QStringList mapped = mappedLibraries(p.processId());
        ASSERT_TRUE(mapsLibrary(mapped, QStringLiteral("libQt6Core"))) << mapped.join(' ').toStdString();
        // It runs as scripts/run.sh starts it: without the library the test
        // programs preload and on the installed engine's own settings.
        EXPECT_FALSE(mapsLibrary(mapped, QStringLiteral("libtramvelo_test_preload")));
        const QByteArray environment = trv::test::readFile(QStringLiteral("/proc/%1/environ").arg(p.processId()));
        for (const QByteArray &setting : environment.split('\0'))
            EXPECT_FALSE(setting.startsWith("LD_PRELOAD=") || setting.startsWith("FIREBIRD=")) << setting.toStdString();
        if (lastProject)
            EXPECT_TRUE(mapsLibrary(mapped, QStringLiteral("libfbclient"))) << mapped.join(' ').toStdString();
        else
            for (const QString &library : laterLibraries)
                EXPECT_FALSE(mapsLibrary(mapped, library)) << library.toStdString() << " in " << mapped.join(' ').toStdString();
        p.terminate();
        EXPECT_TRUE(starttest::waitForEnd(p));
    }
}

// The start opens the program's code from beside itself: a start program
// without it says which file it could not open and ends when its message is
// closed, instead of failing in the loader before any window.
TEST(Program, ThatCannotOpenItsCodeSaysWhichFile)
{
    QTemporaryDir alone, home, noBuild;
    const QString copy = alone.filePath(QStringLiteral("tramvelo"));
    ASSERT_TRUE(QFile::copy(starttest::programPath(), copy));
    ASSERT_TRUE(QFile::setPermissions(copy, QFile::permissions(starttest::programPath())));
    QProcess p;
    QProcessEnvironment e = starttest::shippedEnvironment();
    e.insert(QStringLiteral("TRAMVELO_HOME"), home.path());
    e.insert(QStringLiteral("TRAMVELO_BINARY_DIR"), noBuild.path());
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(e);
    p.start(copy);
    ASSERT_TRUE(p.waitForStarted(5000));
    QByteArray err;
    const bool said = trv::test::waitFor(
        [&] {
            err += p.readAllStandardError();
            return err.contains("libtramvelo_main.so");
        },
        10000);
    p.kill();
    p.waitForFinished(5000);
    EXPECT_TRUE(said) << err.toStdString();
    EXPECT_TRUE(err.contains("Tramvelo: ")) << err.toStdString();
}
