#pragma once
// The benchmarks are one executable, tramvelo_bench, compiled in batches;
// each bench_<name>.cpp stays a program of its own, run through the link
// bench_<name> beside it (or as `tramvelo_bench bench_<name> [args]`).
//
// Every source here includes this header, which
//  - gives TRAMVELO_BENCH_MAIN(bench_<name>) in place of the file's
//    `int main(int argc, char **argv)`, keeping that main under its name;
//  - makes BENCHMARK(...) keep the benchmark with its file's program instead
//    of registering it with the library at start: the library has one list
//    for the whole executable, and bench_dataset must not run the decoder's
//    benchmarks. The program's own are registered just before its main runs.
// A file's benchmarks are found by its file name, whatever the batches and
// the order in which they start.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace benchprograms {

using Main = int (*)(int argc, char **argv);

struct Program {
    Main main = nullptr;
    std::vector<benchmark::internal::Benchmark *> benchmarks; // in the file's order
};

// Every program of the executable, by name (bench_<name>).
inline std::map<std::string, Program, std::less<>> &programs()
{
    static std::map<std::string, Program, std::less<>> all;
    return all;
}

// "bench_dataset" of ".../bench/bench_dataset.cpp", and of the link
// ".../bench/bench_dataset" the executable is called through.
constexpr std::string_view programOfFile(std::string_view path)
{
    const size_t slash = path.find_last_of('/');
    if (slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    return path.substr(0, path.rfind('.'));
}

inline benchmark::internal::Benchmark *keepBenchmark(std::string_view file, benchmark::internal::Benchmark *b)
{
    programs()[std::string(programOfFile(file))].benchmarks.push_back(b);
    return b;
}

inline bool keepMain(std::string_view name, Main main)
{
    programs()[std::string(name)].main = main;
    return true;
}

} // namespace benchprograms

#undef BENCHMARK
#define BENCHMARK(...)                                                                                               \
    BENCHMARK_PRIVATE_DECLARE(_benchmark_) = (::benchprograms::keepBenchmark(                                        \
        __FILE__, new ::benchmark::internal::FunctionBenchmark(#__VA_ARGS__, &__VA_ARGS__)))

// Used at namespace scope of the file's own namespace (each file's names
// live in a namespace named for it: the batches put files together).
#define TRAMVELO_BENCH_MAIN(name)                                                                                    \
    static_assert(::benchprograms::programOfFile(__FILE__) == #name, "a benchmark program is named for its file"); \
    int benchMain(int argc, char **argv);                                                                            \
    [[maybe_unused]] static const bool benchMainKept = ::benchprograms::keepMain(#name, &benchMain);                \
    int benchMain(int argc, char **argv)
