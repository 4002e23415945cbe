#include "ProgramProcess.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Starts the real program twice on one base folder: the second start must
// end at once while the first keeps running.
TEST(Program, ASecondInstanceExitsAtOnce)
{
    ASSERT_TRUE(QFileInfo::exists(starttest::programPath())) << starttest::programPath().toStdString();
    QTemporaryDir home;

    QProcess first;
    ASSERT_TRUE(starttest::startProgram(first, home.path()));
    ASSERT_TRUE(trv::test::waitFor([&] { return QFileInfo::exists(home.filePath("tramvelo.lock")); }, 10000));
    // The first instance finished its start-up: its folders exist.
    EXPECT_TRUE(trv::test::waitFor([&] { return QFileInfo(home.filePath("Korvanel")).isDir(); }, 10000));

    QProcess second;
    QElapsedTimer t;
    t.start();
    starttest::startProgram(second, home.path()); // may end before it is seen running
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0); // silently, as a normal end
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    starttest::waitForEnd(first, 5000);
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
