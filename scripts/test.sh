#!/usr/bin/env bash
# Installs what is missing, builds Tramvelo with its tests and benchmarks
# (every target: the benchmarks are built, not run) and runs the tests (in
# parallel, offscreen); then builds the fuzz targets with clang under the
# sanitizers and runs each for 30 seconds.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
# The test build compiles with clang: with no optimisation it makes the
# objects in about half the CPU and memory GCC takes, and a run in a fresh
# clone compiles every target. The program as run.sh builds it, with GCC,
# compiles from the same sources (the fuzz build below compiles them with
# clang too).
cmake -S "$root" -B "$root/build-test" -G Ninja -DCMAKE_BUILD_TYPE=Test -DTRAMVELO_BUILD_TESTS=ON -DTRAMVELO_BUILD_BENCH=ON \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
cmake --build "$root/build-test" --parallel
export QT_QPA_PLATFORM=offscreen
cd "$root/build-test"
# Twice as many test programs as cores: a test program waits about half
# its time (on its event loop, the fake peers, the database), and another
# one's work fills the core meanwhile.
ctest --output-on-failure --parallel "$((2 * $(nproc)))"
# The fuzz targets: libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer.
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRAMVELO_FUZZ=ON
cmake --build "$root/build-fuzz" --parallel --target fuzz_datapacket fuzz_inifile fuzz_framing
cd "$root/build-fuzz"
ctest --output-on-failure --parallel 3
