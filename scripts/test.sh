#!/usr/bin/env bash
# Installs what is missing, builds Tramvelo with its tests and benchmarks
# (every target: the benchmarks are built, not run) and runs the tests (in
# parallel, offscreen) while the fuzz targets are built with clang under the
# sanitizers; then runs each fuzz target for 30 seconds beside the tests
# that time the program's end.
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
# The fuzz targets' build (clang, under the sanitizers) runs beside the
# tests at the lowest priority: the tests leave a core idle while they wait
# on their event loops, the fake peers and the database, and the build takes
# only that time. It runs in
# a process group of its own (job control) for the way out to end it
# whole; not in a session of its own, which the kernel's automatic groups
# would give an equal share of the cores beside the tests.
fuzz_log="$root/build-test/fuzz-build.log"
set -m
nice -n 19 env CC=clang-14 CXX=clang++-14 bash -c '
  cmake -S "$1" -B "$1/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRAMVELO_FUZZ=ON &&
  cmake --build "$1/build-fuzz" --parallel "$(nproc)" --target fuzz_datapacket fuzz_inifile fuzz_framing' \
  fuzz-build "$root" > "$fuzz_log" 2>&1 &
fuzz_build=$!
set +m
trap 'kill -- "-$fuzz_build" 2>/dev/null || true' EXIT
export QT_QPA_PLATFORM=offscreen
cd "$root/build-test"
# Twice as many test programs as cores: a test program waits about half
# its time (on its event loop, the fake peers, the database), and another
# one's work fills the core meanwhile. The timed ends come last (below).
ctest --output-on-failure --parallel "$((2 * $(nproc)))" -E '^test_shell_end$'
fuzz_built=0
wait "$fuzz_build" || fuzz_built=$?
trap - EXIT
cat "$fuzz_log"
if [ "$fuzz_built" -ne 0 ]; then
  echo "The fuzz targets' build failed (exit $fuzz_built)" >&2
  exit "$fuzz_built"
fi
# The fuzz targets (libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer) run at the lowest priority while the timed
# ends run: those wait on the programs they end most of their time, and a
# program of theirs that wakes takes the core from a fuzz target at once.
fuzz_run_log="$root/build-test/fuzz-run.log"
set -m
(cd "$root/build-fuzz" && exec nice -n 19 ctest --output-on-failure --parallel 3) > "$fuzz_run_log" 2>&1 &
fuzz_run=$!
set +m
trap 'kill -- "-$fuzz_run" 2>/dev/null || true' EXIT
ctest --output-on-failure -R '^test_shell_end$'
fuzz_ran=0
wait "$fuzz_run" || fuzz_ran=$?
trap - EXIT
cat "$fuzz_run_log"
exit "$fuzz_ran"
