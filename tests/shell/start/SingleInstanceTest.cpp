#include "ManagedDisplay.h"
#include "ProgramProcess.h"
#include "platform/core/InstanceLock.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "shell/TramveloMain.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>

// Starts the real program twice on one base folder, shown under a window
// manager: the second start opens no window of the program, only a
// message over everything (that the program runs already), and ends once
// it is answered, while the first keeps running.
TEST(Program, ASecondStartSaysTheProgramRunsAlready)
{
    ASSERT_TRUE(QFileInfo::exists(starttest::programPath())) << starttest::programPath().toStdString();
    starttest::TManagedDisplay x;
    const QString failed = x.start(QSize(1024, 768), 0);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    QTemporaryDir home;

    QProcess first;
    ASSERT_TRUE(starttest::startProgramOn(first, home.path(), x.display()));
    ASSERT_TRUE(x.settledWindow(QStringLiteral("Tramvelo")).has_value()) << "the first start shows no window";
    const QStringList firstWindows = x.shownWindowsOf(first.processId());

    QProcess second;
    ASSERT_TRUE(starttest::startProgramOn(second, home.path(), x.display()));
    QStringList shown;
    ASSERT_TRUE(trv::test::waitFor([&] { return !(shown = x.shownWindowsOf(second.processId())).isEmpty(); }, 20000))
        << "the second start showed nothing";
    // Another program's window gives this one no event to wait on: a second
    // window, were one coming, would be mapped by now.
    trv::test::settle(300);
    shown = x.shownWindowsOf(second.processId());
    ASSERT_EQ(shown.size(), 1) << shown.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(x.windowType(shown.first()), QStringLiteral("DIALOG"));
    // The message stands over the first start's windows.
    const QStringList stack = x.stacking();
    for (const QString &w : firstWindows)
        EXPECT_GT(stack.indexOf(shown.first()), stack.indexOf(w)) << w.toStdString();
    EXPECT_EQ(second.state(), QProcess::Running) << "it ended without a word";

    x.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--window"), shown.first(), QStringLiteral("Return")});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    // The lock still names the first.
    EXPECT_EQ(trv::test::readFile(home.filePath("tramvelo.lock")).trimmed(), QByteArray::number(first.processId()));

    first.terminate();
    starttest::waitForEnd(first, 5000);
}

// What a start that does not start says: that the program runs, and which
// process it is, in the language the settings name; how to let that
// process go on when it does not answer (stopped: `kill -CONT`, which
// keeps what it has not saved, where `kill -9` would lose it); what stands
// in the way when the lock's file cannot be opened or locked, in the
// user's language only (the system's own words go to the log). It changes
// no settings.
TEST(SecondStart, SaysWhichProcessRunsInTheLanguageOfTheSettings)
{
    // A process that does not answer: stopped.
    QProcess stopped;
    stopped.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(stopped.waitForStarted(5000));
    ::kill(pid_t(stopped.processId()), SIGSTOP);
    const QString stoppedPid = QString::number(stopped.processId());
    const QString file = QStringLiteral("/home/els/.local/share/Tramvelo/tramvelo.lock");
    enum Case { Runs, RunsUnknown, Stopped, NotOpened, AFolder, NoLocks };
    const struct {
        const char *lang;
        Case kind;
        QString text; // %1: the stopped process's id
    } cases[] = {
        {"nl", Runs, QStringLiteral("Tramvelo draait al (proces 4242). Werk verder in dat venster.")},
        {"en", Runs, QStringLiteral("Tramvelo is already running (process 4242). Carry on in that window.")},
        {"ge", RunsUnknown, QStringLiteral("Tramvelo läuft bereits. Arbeiten Sie in diesem Fenster weiter.")},
        {"nl", Stopped,
         QStringLiteral("Tramvelo draait al (proces %1), maar het is stilgezet. Laat het verder lopen met de opdracht "
                        "\"kill -CONT %1\" en werk verder in dat venster.")},
        {"fr", Stopped,
         QStringLiteral("Tramvelo est déjà en cours d'exécution (processus %1), mais il est suspendu. Relancez-le avec la "
                        "commande \"kill -CONT %1\" et continuez dans cette fenêtre.")},
        {"nl", NotOpened,
         QStringLiteral("Tramvelo kan niet starten: het bestand /home/els/.local/share/Tramvelo/tramvelo.lock kan niet "
                        "geopend worden. Geef uw gebruiker schrijfrecht op dat bestand en zijn map, of verwijder het "
                        "bestand als het van een andere gebruiker is (bijvoorbeeld na een start met sudo), en start "
                        "Tramvelo opnieuw.")},
        {"ge", NotOpened,
         QStringLiteral("Tramvelo kann nicht starten: Die Datei /home/els/.local/share/Tramvelo/tramvelo.lock kann nicht "
                        "geöffnet werden. Geben Sie Ihrem Benutzer Schreibrechte für diese Datei und ihren Ordner, oder "
                        "löschen Sie die Datei, wenn sie einem anderen Benutzer gehört (z. B. nach einem Start mit sudo), "
                        "und starten Sie Tramvelo erneut.")},
        {"nl", AFolder,
         QStringLiteral("Tramvelo kan niet starten: op de plaats van het bestand /home/els/.local/share/Tramvelo/tramvelo.lock "
                        "staat een map. Verwijder of hernoem die map en start Tramvelo opnieuw.")},
        {"en", NoLocks,
         QStringLiteral("Tramvelo cannot start: the file /home/els/.local/share/Tramvelo/tramvelo.lock cannot be locked, "
                        "because its folder does not allow file locks (a network folder, for instance). Start Tramvelo "
                        "with TRAMVELO_HOME on a folder of a local disk.")},
    };
    const QString settings = trv::paths::baseFolder() + QStringLiteral("/Korvanel/Tramvelo.ini");
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.lang << " case " << int(c.kind));
        const QByteArray text = QByteArray("[Screen]\r\nLanguage=") + c.lang + "\r\n";
        ASSERT_TRUE(trv::test::writeFile(settings, text));
        trv::test::PromptScope prompts;
        switch (c.kind) {
        case Runs:
            EXPECT_EQ(TellRunningInstance(4242), 0);
            break;
        case RunsUnknown:
            EXPECT_EQ(TellRunningInstance(0), 0);
            break;
        case Stopped:
            EXPECT_EQ(TellRunningInstance(stopped.processId()), 0);
            break;
        case NotOpened:
            EXPECT_EQ(TellLockNotOpened(file, EACCES, QStringLiteral("Permission denied")), 1);
            break;
        case AFolder:
            EXPECT_EQ(TellLockNotOpened(file, EISDIR, QStringLiteral("Is a directory")), 1);
            break;
        case NoLocks:
            EXPECT_EQ(TellLockNotOpened(file, ENOLCK, QStringLiteral("No locks available")), 1);
            break;
        }
        EXPECT_EQ(prompts->shown, QStringList{c.kind == Stopped ? c.text.arg(stoppedPid) : c.text});
        EXPECT_EQ(trv::test::readFile(settings), text);
    }
    trv::setPromptTranslator({});
    stopped.kill();
    stopped.waitForFinished(5000);
}

// A start whose lock file cannot be opened (here: a folder stands in its
// place) does not say that the program runs: it says what is wrong with
// the file, shows nothing else, and ends with a failure once answered.
TEST(Program, AStartThatCannotOpenItsLockSaysWhy)
{
    ASSERT_TRUE(QFileInfo::exists(starttest::programPath())) << starttest::programPath().toStdString();
    starttest::TManagedDisplay x;
    const QString failed = x.start(QSize(1024, 768), 0);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("tramvelo.lock")));

    QProcess p;
    ASSERT_TRUE(starttest::startProgram(p, home.path(), {{"QT_QPA_PLATFORM", "xcb"},
                                                         {"DISPLAY", x.display().toUtf8().constData()}}));
    QStringList shown;
    ASSERT_TRUE(trv::test::waitFor([&] { return !(shown = x.shownWindowsOf(p.processId())).isEmpty(); }, 20000))
        << "it showed nothing";
    trv::test::settle(300); // as above: no second window
    shown = x.shownWindowsOf(p.processId());
    ASSERT_EQ(shown.size(), 1) << shown.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(x.windowType(shown.first()), QStringLiteral("DIALOG"));
    x.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--window"), shown.first(), QStringLiteral("Return")});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QFileInfo(home.filePath("tramvelo.lock")).isDir());
}

namespace {

// Every file and folder under root, with each file's size, time and
// content, as one text to compare.
QString folderState(const QString &root)
{
    QStringList lines;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        const QString name = QDir(root).relativeFilePath(fi.filePath());
        if (fi.isDir()) {
            lines << name + QStringLiteral("/");
            continue;
        }
        lines << QStringLiteral("%1 %2 bytes, %3, %4")
                     .arg(name)
                     .arg(fi.size())
                     .arg(fi.lastModified().toMSecsSinceEpoch())
                     .arg(QString::fromLatin1(
                         QCryptographicHash::hash(trv::test::readFile(fi.filePath()), QCryptographicHash::Sha1).toHex()));
    }
    lines.sort();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// A second start in another language than Dutch (whose texts come from the
// translation table) leaves the running instance's folders as they were,
// byte for byte and time for time: with no table there yet, and with a
// table whose look-ups were never kept beside it.
TEST(SecondStart, LeavesTheFoldersAsTheyWere)
{
    ASSERT_TRUE(QFileInfo::exists(starttest::programPath())) << starttest::programPath().toStdString();
    starttest::TManagedDisplay x;
    const QString failed = x.start(QSize(1024, 768), 0);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    for (const bool withTable : {false, true}) {
        SCOPED_TRACE(withTable ? "a table without its look-ups" : "no table yet");
        QTemporaryDir home;
        ASSERT_TRUE(trv::test::writeFile(home.filePath("Korvanel/Tramvelo.ini"), "[Screen]\r\nLanguage=en\r\n"));
        if (withTable) {
            ASSERT_TRUE(QFile::copy(trv::test::sourcePath(QStringLiteral("resources/Languages.xml")),
                                    home.filePath("Korvanel/Languages.xml")));
        }
        // The running instance, as far as the lock shows.
        trv::InstanceLock running(home.filePath("tramvelo.lock"));
        ASSERT_TRUE(running.tryLock());
        // Loopback look-ups as every start of the program has them.
        ASSERT_TRUE(trv::test::writeFile(home.filePath("Korvanel/Endpoints.ini"), trv::test::loopbackEndpoints()));
        const QString before = folderState(home.path());

        QProcess second;
        ASSERT_TRUE(starttest::startProgramOn(second, home.path(), x.display()));
        QStringList shown;
        ASSERT_TRUE(trv::test::waitFor([&] { return !(shown = x.shownWindowsOf(second.processId())).isEmpty(); }, 20000))
            << "the second start showed nothing: " << second.readAllStandardError().toStdString();
        // Ended as a logout ends it: the message closes as if answered.
        ::kill(pid_t(second.processId()), SIGTERM);
        ASSERT_TRUE(second.waitForFinished(10000));
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_EQ(folderState(home.path()).toStdString(), before.toStdString());
    }
}

// An instance that did not end normally (killed, crashed) leaves its lock
// file behind; the next start runs all the same.
TEST(Program, StartsAfterAnInstanceWasKilled)
{
    ASSERT_TRUE(QFileInfo::exists(starttest::programPath())) << starttest::programPath().toStdString();
    QTemporaryDir home;

    QProcess first;
    ASSERT_TRUE(starttest::startProgram(first, home.path()));
    ASSERT_TRUE(trv::test::waitFor([&] { return QFileInfo::exists(home.filePath("tramvelo.lock")); }, 10000));
    first.kill();
    ASSERT_TRUE(first.waitForFinished(5000));

    QProcess second;
    ASSERT_TRUE(starttest::startProgram(second, home.path()));
    // Still running a moment later: it took the lock and went on.
    EXPECT_FALSE(second.waitForFinished(1500));
    EXPECT_EQ(second.state(), QProcess::Running);
    second.terminate();
    starttest::waitForEnd(second, 5000);
}
