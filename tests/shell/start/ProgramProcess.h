#pragma once
// The real program started as a separate process on a base folder of the
// test's own, offscreen, for the tests of its start and end, in the
// environment scripts/run.sh gives it.
#include "support/TempDatabase.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>
#include <csignal>

namespace starttest {

// The program the tests start: the test build's, or the one
// TRAMVELO_PROGRAM names (the shipped build scripts/run.sh makes,
// build-release/tramvelo).
inline QString programPath()
{
    const QString named = qEnvironmentVariable("TRAMVELO_PROGRAM");
    if (!named.isEmpty())
        return named;
    return qEnvironmentVariable("TRAMVELO_BINARY_DIR") + QStringLiteral("/tramvelo");
}

// The environment the program starts in: this one, as scripts/run.sh
// passes it on, less what ctest sets for the test programs only: the
// preloaded library and the engine's test settings (FIREBIRD), the
// resources and libraries read from the source tree and the build, and
// GoogleTest's shares. The program then runs on the installed engine's own
// settings and reads what its build put beside it. What keeps a test to
// itself stays: its base folder (TRAMVELO_HOME) and the engine's lock
// folder (FIREBIRD_LOCK), which this test program shares with the program
// it starts.
inline QProcessEnvironment shippedEnvironment()
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const char *testOnly : {"LD_PRELOAD", "FIREBIRD", "TRAMVELO_RESOURCES", "TRAMVELO_BINARY_DIR",
                                 "GTEST_FILTER", "GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX"})
        e.remove(QString::fromLatin1(testOnly));
    return e;
}

// Starts the program on `home` with the given environment variables set
// (an empty value removes one); false when it did not start. Its web
// look-ups go to loopback (an "Endpoints.ini" unless the test wrote one).
inline bool startProgram(QProcess &p, const QString &home,
                         std::initializer_list<std::pair<const char *, const char *>> env = {})
{
    const QString endpoints = home + QStringLiteral("/Korvanel/Endpoints.ini");
    if (!QFileInfo::exists(endpoints) && !trv::test::writeFile(endpoints, trv::test::loopbackEndpoints()))
        return false;
    QProcessEnvironment e = shippedEnvironment();
    e.insert(QStringLiteral("TRAMVELO_HOME"), home);
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (const auto &[name, value] : env) {
        if (*value)
            e.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        else
            e.remove(QString::fromLatin1(name));
    }
    p.setProcessEnvironment(e);
    p.start(programPath());
    return p.waitForStarted(5000);
}

// Sends SIGTERM and waits for the program's end with this thread's loop
// turning (a peer the test serves from here goes on meanwhile); the
// milliseconds it took, or -1 when it was still running after `ms` (it is
// killed then).
inline qint64 terminateAndTime(QProcess &p, int ms = 15000)
{
    QElapsedTimer took;
    took.start();
    ::kill(pid_t(p.processId()), SIGTERM);
    const bool ended = trv::test::waitFor([&] { return p.state() == QProcess::NotRunning; }, ms);
    const qint64 elapsed = took.elapsed();
    if (ended)
        return elapsed;
    p.kill();
    p.waitForFinished(5000);
    return -1;
}

// Sends SIGTERM and holds the program to how it must end: within the two
// seconds it is allowed, normally, and (unless told otherwise) with exit
// code 0. Call it under ASSERT_NO_FATAL_FAILURE: a program still running
// 15 s after the signal ends the test.
inline void endsWithinTwoSecondsOfSigterm(QProcess &p, bool exitsWithZero = true)
{
    const qint64 ms = terminateAndTime(p);
    ASSERT_GE(ms, 0) << "still running 15 s after SIGTERM";
    EXPECT_LT(ms, 2000);
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    if (exitsWithZero)
        EXPECT_EQ(p.exitCode(), 0);
}

// Starts the program on `home`, shown on the X display `display` (":n").
inline bool startProgramOn(QProcess &p, const QString &home, const QString &display)
{
    const QByteArray d = display.toUtf8();
    return startProgram(p, home, {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", d.constData()}});
}

// Waits for the program to end, killing it after `ms`; true when it ended
// by itself.
inline bool waitForEnd(QProcess &p, int ms = 10000)
{
    if (p.waitForFinished(ms))
        return true;
    p.kill();
    p.waitForFinished(5000);
    return false;
}

// What gfix says of a database file; empty when it finds nothing wrong.
inline QString gfixFindings(const QString &file)
{
    QProcess gfix;
    gfix.start(QStringLiteral("gfix"), {QStringLiteral("-v"), QStringLiteral("-full"), QStringLiteral("-user"),
                                        trv::test::TempDatabase::user(), QStringLiteral("-password"),
                                        trv::test::TempDatabase::password(), file});
    if (!gfix.waitForFinished(30000))
        return QStringLiteral("gfix did not end");
    const QString out = QString::fromLocal8Bit(gfix.readAllStandardOutput() + gfix.readAllStandardError()).trimmed();
    if (gfix.exitStatus() != QProcess::NormalExit || gfix.exitCode() != 0)
        return QStringLiteral("gfix failed (%1): %2").arg(gfix.exitCode()).arg(out);
    return out;
}

} // namespace starttest
