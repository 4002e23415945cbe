#!/usr/bin/env bash
# Installs what is missing, builds Tramvelo with its tests and runs them all
# (in parallel, offscreen).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build-test" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRAMVELO_BUILD_TESTS=ON -DTRAMVELO_BUILD_BENCH=ON
cmake --build "$root/build-test" --parallel
export QT_QPA_PLATFORM=offscreen
cd "$root/build-test"
ctest --output-on-failure --parallel "$(nproc)"
