#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test under a virtual display,
# then runs the benchmarks once, briefly, as a smoke test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DPLAUDIX_WARNINGS_AS_ERRORS=ON
cmake --build "$build" --parallel "$(nproc)"

cd "$build"
xvfb-run -a ctest --output-on-failure --no-tests=error --parallel "$(nproc)"

for bench in "$build"/bench/*/*_bench; do
    [[ -x "$bench" ]] || continue
    "$bench" --benchmark_min_time=0.01
done
