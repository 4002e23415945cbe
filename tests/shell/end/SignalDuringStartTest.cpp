// A signal ends the program at whatever step of its start it comes: before
// the window shows, while a start-up warning or message waits for an
// answer, while the home server is connected to, while the project opens.
// Each time the program ends within 2 s, by itself and normally, and the
// project's database is left whole (gfix finds nothing). Once the signal
// has come, no further step of the start begins.
#include "shell/start/ManagedDisplay.h"
#include "shell/start/ProgramProcess.h"
#include "support/ScaleProject.h"
#include "support/TempDatabase.h"
#include "support/TempProjectDatabase.h"
#include "support/TestSupport.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A project that opens at the start: the template database in the folder
// "Villa" of the data folder, named in the settings.
struct TStartHome {
    QTemporaryDir home;
    QString folder = home.filePath("Korvanel/Villa/");
    QString project = folder + trv::test::TempProjectDatabase::guid() + ".fdb";
    QString settings = home.filePath("Korvanel/Tramvelo.ini");
    QString log() const { return home.filePath("DMKV/Tramvelo" + QDate::currentDate().toString("yyyy-MM-dd") + ".csl"); }

    bool withProject(const QString &templatePath, const QByteArray &moreSettings = {})
    {
        return QDir().mkpath(folder) && QFile::copy(templatePath, project)
            && trv::test::writeFile(settings, "[Path]\r\nProjDir=" + folder.toUtf8() + "\r\n" + moreSettings);
    }
};

using starttest::gfixFindings;

class SignalDuringStart : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_db = new trv::test::TempProjectDatabase;
        s_db->closeDb();
    }
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }
    static QString templatePath() { return s_db->path(); }
    static trv::test::TempProjectDatabase *s_db;
};
trv::test::TempProjectDatabase *SignalDuringStart::s_db = nullptr;

} // namespace

TEST_F(SignalDuringStart, EndsWithinTwoSecondsAtEachStep)
{
    ASSERT_TRUE(QFileInfo::exists(starttest::programPath()));
    ASSERT_TRUE(s_db->ok()) << s_db->error().toStdString();
    starttest::TManagedDisplay x;
    const QString failed = x.start(QSize(1024, 768), 0);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();

    // A home server that takes the connection and never answers, and a
    // port where nobody listens.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const quint16 refused = trv::test::unusedPort();
    const QByteArray silentServer = "ServerActive=1\r\nServerIP=127.0.0.1\r\nServerBusPort="
        + QByteArray::number(silent.serverPort() - 1) + "\r\n";
    const QByteArray refusedServer = "ServerActive=1\r\nServerIP=127.0.0.1\r\nServerBusPort="
        + QByteArray::number(refused - 1) + "\r\n";

    struct Step {
        const char *what;
        std::function<bool(TStartHome &)> prepare;
        bool dialog; // the step is a message or question on the screen
        std::function<bool(const TStartHome &)> reached;
        bool project; // a project database to check afterwards
    };
    const auto logSays = [](const char *line) {
        return [line](const TStartHome &h) { return trv::test::readFile(h.log()).contains(line); };
    };
    const auto none = [](const TStartHome &) { return true; };
    const Step steps[] = {
        {"before the window shows", [&](TStartHome &h) { return h.withProject(templatePath()); }, false,
         logSays("Tramvelo started"), true},
        {"the warning of a damaged settings file",
         [](TStartHome &h) { return trv::test::writeFile(h.settings, QByteArray("[Path]\r\n\0\0\x01garbage", 19)); }, true,
         none, false},
        {"the warning of a damaged project settings file",
         [&](TStartHome &h) {
             return h.withProject(templatePath())
                 && trv::test::writeFile(h.folder + "ProjSett.ini", QByteArray("[Client]\r\n\0\0\x01naam", 17));
         },
         true, none, true},
        {"the message that the home server cannot be reached",
         [&](TStartHome &h) { return trv::test::writeFile(h.settings, "[Path]\r\n" + refusedServer); }, true, none, false},
        {"the connect to a home server that does not answer",
         [&](TStartHome &h) { return trv::test::writeFile(h.settings, "[Path]\r\n" + silentServer); }, false,
         [&](const TStartHome &) { return silent.hasPendingConnections(); }, false},
        {"the project's open", [&](TStartHome &h) { return h.withProject(templatePath()); }, false,
         logSays("Opening local database"), true},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        TStartHome h;
        ASSERT_TRUE(s.prepare(h));
        QProcess p;
        const QByteArray display = x.display().toUtf8();
        ASSERT_TRUE(starttest::startProgram(
            p, h.home.path(), {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display.constData()}, {"TRAMVELO_DEBUG_LOG", "1"}}));
        const bool reached = trv::test::waitFor(
            [&] {
                if (s.dialog) {
                    bool shown = false;
                    for (const QString &w : x.shownWindowsOf(p.processId()))
                        shown = shown || x.windowType(w) == QLatin1String("DIALOG");
                    if (!shown)
                        return false;
                }
                return s.reached(h);
            },
            20000);
        EXPECT_TRUE(reached) << trv::test::readFile(h.log()).toStdString();
        ASSERT_EQ(p.state(), QProcess::Running);
        ASSERT_NO_FATAL_FAILURE(starttest::endsWithinTwoSecondsOfSigterm(p));
        if (s.project) {
            EXPECT_EQ(gfixFindings(h.project), QString());
        }
        // The program's connections, taken and dropped (the server keeps
        // them until it goes).
        while (QTcpSocket *c = silent.nextPendingConnection())
            c->abort();
    }
}

namespace {

// Whether the process `pid` is stopped (SIGSTOP) now: its window thread,
// whose id is the process's, stands still.
bool stopped(qint64 pid)
{
    const QByteArray stat = trv::test::readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype name = stat.lastIndexOf(')');
    return name >= 0 && stat.mid(name + 2, 1) == "T";
}

// The log lines stamped later than `moment` (the log's own stamp,
// "yyyy-MM-dd hh:mm:ss.zzz", which sorts as the moments do) that hold `part`.
QStringList linesAfter(const QByteArray &log, const QString &moment, const QString &part)
{
    QStringList late;
    for (const QString &line : QString::fromUtf8(log).split(QLatin1Char('\n')))
        if (line.left(moment.size()) > moment && line.contains(part))
            late << line;
    return late;
}

} // namespace

// The signal while the project opens, on a project large enough that the
// opening's steps take a while: once it has come no further step begins
// (each names itself in the debug log as it begins). The program is frozen
// (SIGSTOP) as its members' step has begun, the signal sent, and the
// program let go: a step stamped later than the freeze began after the
// signal. The program ends within 2 s all the same, its project whole.
TEST_F(SignalDuringStart, NoStepOfTheOpeningBeginsOnceTheSignalCame)
{
    ASSERT_TRUE(QFileInfo::exists(starttest::programPath()));
    trv::test::TempProjectDatabase large;
    ASSERT_TRUE(large.ok()) << large.error().toStdString();
    // Three thousand members without lines: their step takes about 250 ms.
    ASSERT_NO_THROW(trv::test::fillScaleProject(large.db(), {3000, 0}));
    large.closeDb();
    TStartHome h;
    ASSERT_TRUE(h.withProject(large.path()));
    QProcess p;
    ASSERT_TRUE(starttest::startProgram(p, h.home.path(), {{"TRAMVELO_DEBUG_LOG", "1"}}));
    const QString step = QStringLiteral("TMainform.LoadTheProjectDetails/");
    ASSERT_TRUE(trv::test::waitFor([&] { return trv::test::readFile(h.log()).contains((step + "Members").toUtf8()); }, 20000))
        << trv::test::readFile(h.log()).toStdString();
    ::kill(pid_t(p.processId()), SIGSTOP);
    ASSERT_TRUE(trv::test::waitFor([&] { return stopped(p.processId()); }, 5000));
    const QString frozen = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    const QByteArray atTheFreeze = trv::test::readFile(h.log());
    // A moment passes, so that nothing the program stamps from here on
    // shares the freeze's millisecond.
    QThread::msleep(2);
    ::kill(pid_t(p.processId()), SIGTERM);
    QElapsedTimer took;
    took.start();
    ::kill(pid_t(p.processId()), SIGCONT);
    const bool ended = trv::test::waitFor([&] { return p.state() == QProcess::NotRunning; }, 15000);
    const qint64 ms = took.elapsed();
    if (!ended) {
        p.kill();
        p.waitForFinished(5000);
    }
    const QByteArray log = trv::test::readFile(h.log());
    ASSERT_TRUE(ended) << "still running 15 s after SIGTERM";
    EXPECT_LT(ms, 2000);
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    ASSERT_FALSE(atTheFreeze.contains((step + "DBVersion").toUtf8()))
        << "the opening had ended at the freeze: the project is too small to show a late step";
    EXPECT_EQ(linesAfter(log, frozen, step), QStringList()) << "frozen at " << frozen.toStdString() << "\n" << log.toStdString();
    EXPECT_EQ(gfixFindings(h.project), QString());
}

// Twenty starts, each sent SIGTERM at a random moment of its first second
// and a half (the start of a project included): each ends within 2 s,
// normally, and the project stays whole.
TEST_F(SignalDuringStart, EndsWithinTwoSecondsWhenEverTheSignalComes)
{
    ASSERT_TRUE(QFileInfo::exists(starttest::programPath()));
    ASSERT_TRUE(s_db->ok()) << s_db->error().toStdString();
    TStartHome h;
    ASSERT_TRUE(h.withProject(templatePath()));
    constexpr int kStarts = 20;
    for (int start = 1; start <= kStarts; ++start) {
        const int after = int(QRandomGenerator::global()->bounded(1500));
        SCOPED_TRACE(testing::Message() << "start " << start << ", SIGTERM after " << after << " ms");
        QProcess p;
        QFile::remove(h.home.filePath("tramvelo.lock"));
        ASSERT_TRUE(starttest::startProgram(p, h.home.path()));
        // Counted from the lock taken, the program's first step: a signal
        // before the process has run its own code ends it as it ends any
        // process, with nothing of it made.
        ASSERT_TRUE(trv::test::waitFor([&] { return QFileInfo::exists(h.home.filePath("tramvelo.lock")); }, 10000));
        // The moment of the signal: `after` ms into the start, unless the
        // program ended by itself before (a failure, seen at once).
        trv::test::waitFor([&] { return p.state() != QProcess::Running; }, after);
        ASSERT_EQ(p.state(), QProcess::Running) << "ended by itself before its signal";
        ASSERT_NO_FATAL_FAILURE(starttest::endsWithinTwoSecondsOfSigterm(p));
        ASSERT_EQ(gfixFindings(h.project), QString());
    }
}

// The display goes away (the X server ended, as at a logout) under the
// program as soon as its project is opening and a window of it shows,
// with or without a SIGTERM at the same moment: the program ends by itself
// within 2 s, normally, and its project stays whole. The window system's
// libraries notice the loss at various moments, from the start's steps or
// from the window's loop, and by two ways (the xcb plugin's and Xlib's).
TEST_F(SignalDuringStart, EndsWithinTwoSecondsWhenTheDisplayGoes)
{
    ASSERT_TRUE(QFileInfo::exists(starttest::programPath()));
    ASSERT_TRUE(s_db->ok()) << s_db->error().toStdString();
    for (const bool signalToo : {false, true}) {
        SCOPED_TRACE(signalToo ? "with a SIGTERM" : "without a signal");
        starttest::TManagedDisplay x;
        const QString failed = x.start(QSize(1024, 768), 0);
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
        TStartHome h;
        ASSERT_TRUE(h.withProject(templatePath()));
        QProcess p;
        const QByteArray display = x.display().toUtf8();
        ASSERT_TRUE(starttest::startProgram(
            p, h.home.path(), {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display.constData()}, {"TRAMVELO_DEBUG_LOG", "1"}}));
        ASSERT_TRUE(trv::test::waitFor([&] { return trv::test::readFile(h.log()).contains("Running version is ok"); }, 20000))
            << trv::test::readFile(h.log()).toStdString();
        ASSERT_TRUE(trv::test::waitFor([&] { return !x.shownWindowsOf(p.processId()).isEmpty(); }, 20000));
        QElapsedTimer took;
        took.start();
        if (signalToo)
            ::kill(pid_t(p.processId()), SIGTERM);
        ASSERT_TRUE(x.stopDisplay());
        const bool ended = trv::test::waitFor([&] { return p.state() == QProcess::NotRunning; }, 10000);
        const qint64 ms = took.elapsed();
        if (!ended) {
            p.kill();
            p.waitForFinished(5000);
        }
        const std::string said = p.readAllStandardError().toStdString();
        ASSERT_TRUE(ended) << "still running 10 s after the display went\n" << said;
        EXPECT_LT(ms, 2000) << said;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << said;
        EXPECT_EQ(p.exitCode(), 0) << said;
        EXPECT_EQ(gfixFindings(h.project), QString());
    }
}
