#include "ManagedDisplay.h"
#include "ProgramProcess.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "shell/TramveloMain.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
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

// What the second start says: that the program runs, and which process it
// is, in the language the settings name; it changes no settings.
TEST(SecondStart, SaysWhichProcessRunsInTheLanguageOfTheSettings)
{
    const struct {
        const char *lang;
        qint64 pid;
        QString text;
    } cases[] = {
        {"nl", 4242, QStringLiteral("Tramvelo draait al (proces 4242). Werk verder in dat venster.")},
        {"en", 4242, QStringLiteral("Tramvelo is already running (process 4242). Carry on in that window.")},
        {"ge", 0, QStringLiteral("Tramvelo läuft bereits. Arbeiten Sie in diesem Fenster weiter.")},
    };
    const QString settings = trv::paths::baseFolder() + QStringLiteral("/Korvanel/Tramvelo.ini");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lang);
        const QByteArray text = QByteArray("[Screen]\r\nLanguage=") + c.lang + "\r\n";
        ASSERT_TRUE(trv::test::writeFile(settings, text));
        trv::test::PromptScope prompts;
        EXPECT_EQ(TellRunningInstance(c.pid), 0);
        EXPECT_EQ(prompts->shown, QStringList{c.text});
        EXPECT_EQ(trv::test::readFile(settings), text);
    }
    trv::setPromptTranslator({});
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
