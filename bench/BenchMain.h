#pragma once
// main() of the benchmarks that work on project databases: a private base
// folder and engine lock folder, the shipped resources, offscreen, and the
// general log off so that it does not weigh on the figures.
#include "platform/log/Log.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

inline int runProjectBenchmarks(int argc, char **argv)
{
    QTemporaryDir home, lock;
    qputenv("TRAMVELO_HOME", home.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", lock.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("TRAMVELO_RESOURCES"))
        qputenv("TRAMVELO_RESOURCES", trv::test::sourcePath(QStringLiteral("resources")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    trv::generalLog().setEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
