#include "ProgramProcess.h"
#include "support/TempProjectDatabase.h"
#include "support/TestSupport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>

// The embedded database engine takes SIGTERM for itself when it loads; with
// a project open the program must still end on SIGTERM, through its normal
// close.
TEST(Program, EndsOnSigtermWithAProjectOpen)
{
    ASSERT_TRUE(QFileInfo::exists(starttest::programPath()));
    QTemporaryDir home;
    trv::test::TempProjectDatabase db;
    ASSERT_TRUE(db.ok()) << db.error().toStdString();
    db.closeDb();
    const QString folder = home.filePath("Korvanel/Villa/");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(db.path(), folder + trv::test::TempProjectDatabase::guid() + ".fdb"));
    ASSERT_TRUE(trv::test::writeFile(home.filePath("Korvanel/Tramvelo.ini"), ("[Path]\r\nProjDir=" + folder + "\r\n").toUtf8()));

    QProcess p;
    ASSERT_TRUE(starttest::startProgram(p, home.path(), {{"TRAMVELO_DEBUG_LOG", "1"}}));
    const QString log = home.filePath("DMKV/Tramvelo" + QDate::currentDate().toString("yyyy-MM-dd") + ".csl");
    ASSERT_TRUE(trv::test::waitFor([&] { return trv::test::readFile(log).contains("Running version is ok"); }, 20000))
        << trv::test::readFile(log).toStdString();
    // The start's network checks find nothing at their loopback addresses:
    // once both have said so (the internet check; the update check, whose
    // last step fetches the installer list), nothing more is logged before
    // the signal.
    const QString errors = home.filePath("DMKV/Tramvelo_ERRORS" + QDate::currentDate().toString("yyyy-MM-dd") + ".csl");
    ASSERT_TRUE(trv::test::waitFor(
        [&] {
            const QByteArray e = trv::test::readFile(errors);
            return e.contains("ZavCStuff.HasInternet") && e.contains("ZavCStuff.GetInstallerData");
        },
        20000))
        << trv::test::readFile(errors).toStdString();
    const QByteArray errorsBefore = trv::test::readFile(errors);

    ::kill(pid_t(p.processId()), SIGTERM);
    EXPECT_TRUE(starttest::waitForEnd(p));
    EXPECT_TRUE(trv::test::readFile(log).contains("Termination: signal received"));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    // The database is still there while the close saves: nothing to report.
    EXPECT_EQ(trv::test::readFile(errors), errorsBefore) << trv::test::readFile(errors).toStdString();
}

// Without TRAMVELO_DEBUG_LOG the general log writes nothing, not even its
// first line.
TEST(Program, TheGeneralLogStaysEmptyWithoutTheDebugSwitch)
{
    ASSERT_TRUE(QFileInfo::exists(starttest::programPath()));
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "TRAMVELO_DEBUG_LOG set" : "TRAMVELO_DEBUG_LOG not set");
        QTemporaryDir home;
        QProcess p;
        ASSERT_TRUE(starttest::startProgram(p, home.path(), {{"TRAMVELO_DEBUG_LOG", debug ? "1" : ""}}));
        // The settings file is written once the logs are set up and the
        // first line has gone to the general log (or not).
        ASSERT_TRUE(trv::test::waitFor([&] { return QFileInfo::exists(home.filePath("Korvanel/Tramvelo.ini")); }, 20000));
        const QString log = home.filePath("DMKV/Tramvelo" + QDate::currentDate().toString("yyyy-MM-dd") + ".csl");
        if (debug) {
            EXPECT_TRUE(trv::test::waitFor([&] { return trv::test::readFile(log).contains("Tramvelo started"); }, 20000));
        }
        p.terminate();
        starttest::waitForEnd(p);
        EXPECT_EQ(trv::test::readFile(log).contains("Tramvelo started"), debug);
    }
}
