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
#include <memory>
#include <vector>

// What runProjectBenchmarks drops after the benchmarks, before its own cleanup.
inline std::vector<std::function<void()>> &benchProjectDrops()
{
    static std::vector<std::function<void()>> drops;
    return drops;
}

// The benchmarks' project of type P (a fixture with a trv::test::ProjectDataModule
// `p`), made on first use and dropped after the benchmarks; null, with the
// benchmark skipped, when there is no database.
template <class P>
P *benchProject(benchmark::State &state)
{
    static std::unique_ptr<P> project;
    if (!project) {
        project = std::make_unique<P>();
        benchProjectDrops().push_back([] { project.reset(); });
    }
    if (!project->p.ok()) {
        state.SkipWithError("no project database");
        return nullptr;
    }
    return project.get();
}

inline int runProjectBenchmarks(int argc, char **argv, const std::function<void()> &cleanup = {})
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    trv::test::ProgramEnvironment environment;
    QApplication app(argc, argv);
    trv::generalLog().setEnabled(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto &drop : benchProjectDrops())
        drop();
    benchProjectDrops().clear();
    if (cleanup)
        cleanup();
    return 0;
}
