#include "ProgramProcess.h"
#include "fakes/http/FakeHttpServer.h"
#include "support/TempProjectDatabase.h"
#include "support/TestSupport.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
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

// The update check runs on a background thread that waits for the release
// page. A peer that trickles a byte a second never lets the request go idle,
// one that never answers lets it wait for its whole time-out (10 s): either
// way the program ends within its exit budget of the window's close (2 s,
// with room here for a loaded machine), not when the request gives up.
TEST(Program, EndsInTimeWhileItsUpdateCheckWaitsForASlowPeer)
{
    ASSERT_TRUE(QFileInfo::exists(starttest::programPath()));
    using trv::fake::HttpAnswer;
    const struct {
        const char *what;
        HttpAnswer answer;
    } cases[] = {
        {"a byte a second", HttpAnswer::trickle(1000)},
        {"never an answer", HttpAnswer::silent()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        trv::fake::FakeHttpServer web;
        ASSERT_TRUE(web.listen());
        web.setDefaultAnswer(c.answer);
        QTemporaryDir home;
        // The release page and the installer list (the check's last step)
        // at the slow peer; every other look-up finds nobody.
        QList<QByteArray> lines = trv::test::loopbackEndpoints().split('\n');
        for (QByteArray &line : lines) {
            if (line.startsWith("UpdateCheck="))
                line = "UpdateCheck=" + web.url(QStringLiteral("/release")).toString().toUtf8() + '\r';
            if (line.startsWith("InstallerList="))
                line = "InstallerList=" + web.url(QStringLiteral("/installers")).toString().toUtf8() + '\r';
        }
        ASSERT_TRUE(trv::test::writeFile(home.filePath("Korvanel/Endpoints.ini"), lines.join('\n')));
        QProcess p;
        ASSERT_TRUE(starttest::startProgram(p, home.path()));
        ASSERT_TRUE(trv::test::waitFor([&] { return web.requestCount(QStringLiteral("/release")) > 0; }, 20000));
        // Some bytes trickle before the window closes.
        trv::test::waitFor([] { return false; }, 1500);

        QElapsedTimer took;
        took.start();
        ::kill(pid_t(p.processId()), SIGTERM);
        // The fake keeps trickling meanwhile: its loop runs while this waits.
        const bool ended = trv::test::waitFor([&] { return p.state() == QProcess::NotRunning; }, 15000);
        const qint64 ms = took.elapsed();
        if (!ended) {
            p.kill();
            p.waitForFinished(5000);
        }
        EXPECT_TRUE(ended);
        EXPECT_LT(ms, 4000);
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    }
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
