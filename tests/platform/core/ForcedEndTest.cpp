// The program's forced ends say so: a watchdog that ends the process
// because its save stalled ends it with a failure and an error in the log;
// the end that leaves background tasks behind calls it a warning when the
// program gave them all up on purpose (a read a close left behind, a check
// whose wait ended) and an error otherwise. Each case is a process's end:
// this test program, started again on the case, is the process.
#include "platform/core/Termination.h"
#include "platform/core/Threads.h"
#include "platform/log/Log.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

namespace {

// Everything both logs wrote into folder.
QByteArray logsIn(const QString &folder)
{
    QByteArray all;
    for (const QString &f : QDir(folder).entryList(QDir::Files))
        all += trv::test::readFile(folder + QLatin1Char('/') + f);
    return all;
}

QByteArray errorsIn(const QString &folder)
{
    QByteArray all;
    for (const QString &f : QDir(folder).entryList({QStringLiteral("*ERRORS*")}, QDir::Files))
        all += trv::test::readFile(folder + QLatin1Char('/') + f);
    return all;
}

// In the child: both logs into the folder the parent named.
void logInto(const QString &folder)
{
    trv::generalLog().setFileDestination(folder);
    trv::errorLog().setFileDestination(folder);
}

} // namespace

TEST(ForcedEnd, ASaveThatStallsAfterTheDisplayWentEndsWithAFailureAndSaysSo)
{
    const QString child = qEnvironmentVariable("TRV_DISPLAY_GONE_SAVE");
    if (!child.isEmpty()) {
        logInto(qEnvironmentVariable("TRV_LOG_FOLDER"));
        const bool stalls = child == QLatin1String("stalls");
        trv::setEndWhenTheDisplayGoes([stalls] { QThread::msleep(stalls ? 20000 : 10); }, 300);
        trv::endBecauseTheDisplayWent();
    }
    for (const bool stalls : {false, true}) {
        SCOPED_TRACE(stalls ? "the save stalls" : "the save finishes");
        QTemporaryDir logs;
        const trv::test::ChildRun run = trv::test::runCaseInChild(
            QStringLiteral("ForcedEnd.ASaveThatStallsAfterTheDisplayWentEndsWithAFailureAndSaysSo"),
            {QStringLiteral("TRV_DISPLAY_GONE_SAVE=") + (stalls ? QStringLiteral("stalls") : QStringLiteral("finishes")),
             QStringLiteral("TRV_LOG_FOLDER=") + logs.path()},
            20000);
        ASSERT_TRUE(run.ended);
        EXPECT_LT(run.ms, 10000);
        const QByteArray errors = errorsIn(logs.path());
        if (stalls) {
            EXPECT_EQ(run.exitCode, trv::kForcedEndStatus);
            EXPECT_TRUE(errors.contains("Termination.DisplayGone: the save after the display went did not finish within 300 ms"))
                << errors.toStdString();
        } else {
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_FALSE(errors.contains("Termination.DisplayGone")) << errors.toStdString();
        }
    }
}

TEST(ForcedEnd, TasksLeftBehindAtTheEndAreAWarningOnlyWhenAllWereGivenUp)
{
    const QString child = qEnvironmentVariable("TRV_END_WITH_TASK");
    if (!child.isEmpty()) {
        logInto(qEnvironmentVariable("TRV_LOG_FOLDER"));
        // A read of the database a close left behind runs on the global
        // pool; a check on the peers' threads.
        QThreadPool *pool = child.startsWith(QLatin1String("read")) ? QThreadPool::globalInstance() : &trv::peerThreads();
        if (!child.contains(QLatin1String("not given up")))
            trv::leftBehind();
        (void)QtConcurrent::run(pool, [] { QThread::msleep(3000); });
        trv::endWithin(0, 100);
        return;
    }
    const struct {
        const char *task;
        bool warning;
    } cases[] = {
        {"read, given up", true},
        {"check, given up", true},
        {"read, not given up", false},
        {"check, not given up", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.task);
        QTemporaryDir logs;
        const trv::test::ChildRun run = trv::test::runCaseInChild(
            QStringLiteral("ForcedEnd.TasksLeftBehindAtTheEndAreAWarningOnlyWhenAllWereGivenUp"),
            {QStringLiteral("TRV_END_WITH_TASK=") + QLatin1String(c.task), QStringLiteral("TRV_LOG_FOLDER=") + logs.path()},
            20000);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_LT(run.ms, 2500) << "the end waited for the task";
        const QByteArray all = logsIn(logs.path());
        EXPECT_TRUE(all.contains("1 background task(s) still running")) << all.toStdString();
        EXPECT_EQ(errorsIn(logs.path()).contains("still running"), !c.warning) << all.toStdString();
    }
}
