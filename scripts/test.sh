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
# The fuzz targets are built, then run, beside the tests at the lowest
# priority: the tests leave a core idle while they wait on their event
# loops, the fake peers, the database and the programs they end, and a test
# program that wakes takes the core back at once. Such a step runs in a
# process group of its own (job control) for the way out to end it whole;
# not in a session of its own, which the kernel's automatic groups would
# give an equal share of the cores beside the tests.
beside() {
  local log=$1
  shift
  set -m
  nice -n 19 "$@" > "$log" 2>&1 &
  beside_pid=$!
  set +m
  trap 'kill -- "-$beside_pid" 2>/dev/null || true' EXIT
}
# Waits for the step beside, shows what it printed, and stops here if it
# failed.
await() {
  local log=$1 what=$2 rc=0
  wait "$beside_pid" || rc=$?
  trap - EXIT
  cat "$log"
  if [ "$rc" -ne 0 ]; then
    echo "$what failed (exit $rc)" >&2
    exit "$rc"
  fi
}
beside "$root/build-test/fuzz-build.log" env CC=clang-14 CXX=clang++-14 bash -c '
  cmake -S "$1" -B "$1/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRAMVELO_FUZZ=ON &&
  cmake --build "$1/build-fuzz" --parallel "$(nproc)" --target fuzz_datapacket fuzz_inifile fuzz_framing' \
  fuzz-build "$root"
export QT_QPA_PLATFORM=offscreen
cd "$root/build-test"
# Twice as many test programs as cores: a test program waits about half
# its time (on its event loop, the fake peers, the database), and another
# one's work fills the core meanwhile. The timed ends come last (below).
ctest --output-on-failure --parallel "$((2 * $(nproc)))" -E '^test_shell_end$'
await "$root/build-test/fuzz-build.log" "The fuzz targets' build"
# The fuzz targets (libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer) run while the timed ends run: those wait on
# the programs they end most of their time.
beside "$root/build-test/fuzz-run.log" env -C "$root/build-fuzz" ctest --output-on-failure --parallel 3
ctest --output-on-failure -R '^test_shell_end$'
await "$root/build-test/fuzz-run.log" "The fuzz targets' run"
