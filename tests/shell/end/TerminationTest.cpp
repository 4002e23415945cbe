#include "shell/start/ProgramProcess.h"
#include "fakes/http/FakeHttpServer.h"
#include "platform/db/Database.h"
#include "support/FullFileSystem.h"
#include "support/TempDatabase.h"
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
TEST(Termination, EndsOnSigtermWithAProjectOpen)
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
TEST(Termination, EndsInTimeWhileItsUpdateCheckWaitsForASlowPeer)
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
        trv::test::settle(1500);

        // The fake keeps trickling meanwhile: its loop runs while this waits.
        const qint64 ms = starttest::terminateAndTime(p);
        EXPECT_GE(ms, 0);
        EXPECT_LT(ms, 4000);
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    }
}

// Without TRAMVELO_DEBUG_LOG the general log writes nothing, not even its
// first line.
TEST(Termination, TheGeneralLogStaysEmptyWithoutTheDebugSwitch)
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

// SIGTERM with a project open ends the program within 2 s, start after
// start, whatever the internet and the cloud do: peers that take the
// connection and never answer, or answer a byte a second. The project is
// saved first and its database detached (nothing reaches the error log);
// with a change made (the client's name, taken from the project's settings
// file at the opening), the backup the close would wait for is skipped and
// noted for the next start.
TEST(Termination, EndsWithinTwoSecondsOfSigtermWhatEverThePeersDo)
{
    ASSERT_TRUE(QFileInfo::exists(starttest::programPath()));
    using trv::fake::HttpAnswer;
    trv::test::TempProjectDatabase db;
    ASSERT_TRUE(db.ok()) << db.error().toStdString();
    db.closeDb();
    const struct {
        const char *what;
        HttpAnswer answer;
        bool edited;
    } cases[] = {
        {"never an answer, no change", HttpAnswer::silent(), false},
        {"never an answer, a change made", HttpAnswer::silent(), true},
        {"a byte a second, a change made", HttpAnswer::trickle(1000), true},
    };
    constexpr int kStarts = 3;
    for (const auto &c : cases) {
        for (int start = 1; start <= kStarts; ++start) {
            SCOPED_TRACE(testing::Message() << c.what << ", start " << start);
            trv::fake::FakeHttpServer peer;
            ASSERT_TRUE(peer.listen());
            peer.setDefaultAnswer(c.answer);
            QTemporaryDir home;
            const QString folder = home.filePath("Korvanel/Villa/");
            ASSERT_TRUE(QDir().mkpath(folder));
            const QString project = folder + trv::test::TempProjectDatabase::guid() + ".fdb";
            ASSERT_TRUE(QFile::copy(db.path(), project));
            ASSERT_TRUE(trv::test::writeFile(home.filePath("Korvanel/Tramvelo.ini"), ("[Path]\r\nProjDir=" + folder + "\r\n").toUtf8()));
            if (c.edited) {
                ASSERT_TRUE(trv::test::writeFile(folder + "ProjSett.ini", "[Client]\r\nnaam=Janssens\r\n"));
            }
            // Every web address and the cloud at the peer.
            const QByteArray at = peer.url().toString().toUtf8();
            QList<QByteArray> lines = trv::test::loopbackEndpoints().split('\n');
            for (QByteArray &line : lines) {
                const qsizetype eq = line.indexOf('=');
                if (eq < 0)
                    continue;
                const QByteArray key = line.left(eq);
                if (line.mid(eq + 1).startsWith("http://"))
                    line = key + '=' + at + '\r';
                else if (key == "TcpPort" || key == "HttpPort")
                    line = key + '=' + QByteArray::number(peer.url().port()) + '\r';
            }
            ASSERT_TRUE(trv::test::writeFile(home.filePath("Korvanel/Endpoints.ini"), lines.join('\n')));

            QProcess p;
            ASSERT_TRUE(starttest::startProgram(p, home.path(), {{"TRAMVELO_DEBUG_LOG", "1"}}));
            const QString log = home.filePath("DMKV/Tramvelo" + QDate::currentDate().toString("yyyy-MM-dd") + ".csl");
            ASSERT_TRUE(trv::test::waitFor([&] { return trv::test::readFile(log).contains("Running version is ok"); }, 20000))
                << trv::test::readFile(log).toStdString();
            if (c.edited) {
                ASSERT_TRUE(trv::test::waitFor([&] { return trv::test::readFile(log).contains("taken from ProjSett.ini"); }, 5000));
            }
            // The start's own look-ups are under way at the peer.
            trv::test::waitFor([&] { return peer.requestCount() > 0; }, 5000);
            const QString errors = home.filePath("DMKV/Tramvelo_ERRORS" + QDate::currentDate().toString("yyyy-MM-dd") + ".csl");
            const QByteArray errorsBefore = trv::test::readFile(errors);

            // The peer goes on (silent or trickling) meanwhile.
            ASSERT_NO_FATAL_FAILURE(starttest::endsWithinTwoSecondsOfSigterm(p));
            EXPECT_TRUE(trv::test::readFile(log).contains("Termination: signal received"));
            // Saved and detached: the shutdown reports nothing.
            const QByteArray errorsAfter = trv::test::readFile(errors).mid(errorsBefore.size());
            EXPECT_FALSE(errorsAfter.contains("FormClose")) << errorsAfter.toStdString();
            EXPECT_FALSE(errorsAfter.contains("SaveAndClose")) << errorsAfter.toStdString();
            if (c.edited) {
                EXPECT_TRUE(trv::test::readFile(home.filePath("Korvanel/UpdateList.ini")).contains(project.toUtf8()))
                    << "the skipped backup is not noted for the next start";
                trv::db::Database check({project, trv::test::TempDatabase::user(), trv::test::TempDatabase::password()});
                ASSERT_TRUE(check.tryOpen(QStringLiteral("test")));
                EXPECT_EQ(check.scalar(QStringLiteral("SELECT UNAAM FROM PROJS")).toString(), QStringLiteral("Janssens"));
            }
        }
    }
}

// The project's disk full while the program runs (its opening under way,
// or the project open with a change to store): SIGTERM still ends it
// within 2 s, normally, and once the disk has room again the project's
// database is whole.
TEST(Termination, EndsWithinTwoSecondsOfSigtermOnAFullDisk)
{
    ASSERT_TRUE(QFileInfo::exists(starttest::programPath()));
    trv::test::TempProjectDatabase db;
    ASSERT_TRUE(db.ok()) << db.error().toStdString();
    db.closeDb();
    const struct {
        const char *what;
        const char *filledAt; // the general log's line the disk fills at
    } cases[] = {
        {"full while the project opens", "Opening local database"},
        {"full once the project is open", "Running version is ok"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        trv::test::FullFileSystem fs(64 << 20);
        ASSERT_TRUE(fs.ok()) << fs.error();
        QTemporaryDir home;
        const QString folder = fs.folder() + "Villa/";
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString project = folder + trv::test::TempProjectDatabase::guid() + ".fdb";
        ASSERT_TRUE(QFile::copy(db.path(), project));
        ASSERT_TRUE(trv::test::writeFile(home.filePath("Korvanel/Tramvelo.ini"), ("[Path]\r\nProjDir=" + folder + "\r\n").toUtf8()));
        // A change the close stores: the client's name, taken from the
        // project's settings file at the opening.
        ASSERT_TRUE(trv::test::writeFile(folder + "ProjSett.ini", "[Client]\r\nnaam=Janssens\r\n"));
        QProcess p;
        ASSERT_TRUE(starttest::startProgram(p, home.path(), {{"TRAMVELO_DEBUG_LOG", "1"}}));
        const QString log = home.filePath("DMKV/Tramvelo" + QDate::currentDate().toString("yyyy-MM-dd") + ".csl");
        ASSERT_TRUE(trv::test::waitFor([&] { return trv::test::readFile(log).contains(c.filledAt); }, 20000))
            << trv::test::readFile(log).toStdString();
        ASSERT_TRUE(fs.fill());
        ASSERT_NO_FATAL_FAILURE(starttest::endsWithinTwoSecondsOfSigterm(p, false));
        fs.release();
        EXPECT_EQ(starttest::gfixFindings(project), QString());
    }
}
