#pragma once
// main() of the benchmarks that work on project databases: a private base
// folder and engine lock folder, the shipped resources, offscreen, and the
// general log off so that it does not weigh on the figures. `cleanup` runs
// after the benchmarks, while the application still exists.
#include "platform/log/Log.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>

inline int runProjectBenchmarks(int argc, char **argv, const std::function<void()> &cleanup = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    trv::test::ProgramEnvironment environment;
    QApplication app(argc, argv);
    trv::generalLog().setEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (cleanup)
        cleanup();
    return 0;
}
