#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Starts the real program twice on one base folder: the second start must
// end at once while the first keeps running.
TEST(Program, ASecondInstanceExitsAtOnce)
{
    const QString bin = qEnvironmentVariable("TRAMVELO_BINARY_DIR") + "/tramvelo";
    ASSERT_TRUE(QFileInfo::exists(bin)) << bin.toStdString();
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TRAMVELO_HOME", home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(bin);
    ASSERT_TRUE(first.waitForStarted(5000));
    ASSERT_TRUE(trv::test::waitFor([&] { return QFileInfo::exists(home.filePath("tramvelo.lock")); }, 10000));
    // The first instance finished its start-up: its folders exist.
    EXPECT_TRUE(trv::test::waitFor([&] { return QFileInfo(home.filePath("Korvanel")).isDir(); }, 10000));

    QProcess second;
    second.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    second.start(bin);
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0); // silently, as a normal end
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    if (!first.waitForFinished(5000)) {
        first.kill();
        first.waitForFinished(5000);
    }
}
