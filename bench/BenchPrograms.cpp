// The one main of tramvelo_bench: it runs the benchmark program it is called
// as (bench/bench_dataset, a link to it), or the one named first
// (`tramvelo_bench bench_dataset [args]`), with that program's benchmarks
// only. Without a known name it lists the programs.
#include "BenchPrograms.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

const benchprograms::Program *findProgram(std::string_view name)
{
    const auto &all = benchprograms::programs();
    auto it = all.find(name);
    if (it == all.end())
        it = all.find("bench_" + std::string(name));
    return it != all.end() && it->second.main ? &it->second : nullptr;
}

int runProgram(const benchprograms::Program &program, int argc, char **argv)
{
    for (benchmark::internal::Benchmark *b : program.benchmarks)
        benchmark::internal::RegisterBenchmarkInternal(b);
    return program.main(argc, argv);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 1)
        if (const benchprograms::Program *p = findProgram(benchprograms::programOfFile(argv[0])))
            return runProgram(*p, argc, argv);
    // Called as tramvelo_bench: the program's name first, then its own
    // arguments; it sees its name as the program name.
    if (argc >= 2)
        if (const benchprograms::Program *p = findProgram(argv[1]))
            return runProgram(*p, argc - 1, argv + 1);
    std::fprintf(stderr, "usage: tramvelo_bench <program> [arguments], or run bench/<program>; the programs:\n");
    for (const auto &[name, program] : benchprograms::programs())
        if (program.main)
            std::fprintf(stderr, "  %s\n", name.c_str());
    return 2;
}
