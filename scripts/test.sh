#!/usr/bin/env bash
# Builds and tests Plaudix four ways and fails on the first fault:
#   1. gcc Release with warnings as errors: every test under a virtual display, then the
#      benchmarks once, briefly, as a smoke test.
#   2. clang with AddressSanitizer + UndefinedBehaviorSanitizer and libFuzzer instrumentation:
#      every test again (the plug-in loaded into the instrumented host included) and every stored
#      fuzz input replayed.
#   3. The fuzz targets of that build, each for a bounded time, two at a time.
#   4. clang with ThreadSanitizer: the concurrency stress test only.
# Environment: PLAUDIX_FUZZ_SECONDS (default 40, 20 below four cores) sets the time per fuzz target;
#              0 skips fuzzing.
#              PLAUDIX_FUZZ_SEED (default 1) seeds every fuzz target.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

jobs=$(nproc)
# Fuzzing runs two targets at a time: 40 s each with four cores or more, 20 s on a two-core
# machine, where the stages before it take twice as long.
fuzz_seconds=${PLAUDIX_FUZZ_SECONDS:-$(( jobs >= 4 ? 40 : 20 ))}

stage() { printf '\n=== %s ===\n' "$*"; }

# --- 1. Release build -----------------------------------------------------------------------
stage "Release build and tests"
build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DPLAUDIX_WARNINGS_AS_ERRORS=ON
cmake --build "$build" --parallel "$jobs"

(cd "$build" && xvfb-run -a ctest --output-on-failure --no-tests=error --parallel "$jobs")

# The editor's benchmark opens windows, so every benchmark runs under a virtual display.
for bench in "$build"/bench/*/*_bench; do
    [[ -x "$bench" ]] || continue
    xvfb-run -a "$bench" --benchmark_min_time=0.01
done

# --- Sanitizer settings shared by stages 2 to 4 -----------------------------------------------
# Every report aborts the process, so a test, a replay or a fuzz run fails on it.
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$root/tests/hardening/ubsan.supp"
export TSAN_OPTIONS="halt_on_error=1:abort_on_error=1:second_deadlock_stack=1"
sanitizer_cmake=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang
                 -DCMAKE_CXX_COMPILER=clang++ -DPLAUDIX_BUILD_BENCH=OFF)

# --- 2. AddressSanitizer + UndefinedBehaviorSanitizer ------------------------------------------
stage "AddressSanitizer + UndefinedBehaviorSanitizer build and tests"
asan="$root/build/asan"
cmake -S "$root" -B "$asan" "${sanitizer_cmake[@]}" \
      -DPLAUDIX_SANITIZERS=address,undefined -DPLAUDIX_BUILD_FUZZERS=ON
# Everything this configuration defines is needed: part libraries, tests, plug-in, host, fuzzers.
cmake --build "$asan" --parallel "$jobs"

# Instrumented tests run several times slower; half the cores keep the hosting and timing-bound
# tests away from their time-outs.
(cd "$asan" && xvfb-run -a ctest --output-on-failure --no-tests=error \
                                 --parallel "$(( (jobs + 1) / 2 ))")

# --- 3. Fuzzing -----------------------------------------------------------------------------
# Each target mutates its committed seeds for fuzz_seconds. New inputs go to the build folder;
# a crash leaves its input in build/asan/fuzz/artifacts/ (commit it to fuzz/regressions/<target>/
# with the fix). Allocations above 512 MB count as crashes: no input justifies one.
fuzz_one() {
    local name=$1
    local exe="$asan/fuzz/$name"
    local work="$asan/fuzz/work/$name" artifacts="$asan/fuzz/artifacts"
    local dict="$root/fuzz/dictionaries/$name.dict"
    mkdir -p "$work" "$artifacts" "$root/fuzz/regressions/$name"
    # A fixed seed makes the gate repeatable: the same code explores the same inputs, so a red
    # run can be reproduced and a green one is not luck. Exploration with other seeds is a
    # separate, manual job.
    # Every target has a dictionary of its input's keywords (XML names, RIFF chunk ids).
    if [[ ! -f "$dict" ]]; then
        echo "no fuzz dictionary $dict" > "$asan/fuzz/$name.log"
        return 1
    fi
    local args=(-seed="${PLAUDIX_FUZZ_SEED:-1}" -max_total_time="$fuzz_seconds" -timeout=25 -rss_limit_mb=2560 -malloc_limit_mb=512
                -print_final_stats=1 -artifact_prefix="$artifacts/$name-" -dict="$dict")
    # Files land on a memory file system where there is one: most targets write a file per input.
    TMPDIR=$( [[ -w /dev/shm ]] && echo /dev/shm || echo "${TMPDIR:-/tmp}" ) \
        xvfb-run -a "$exe" "${args[@]}" "$work" "$root/fuzz/corpus/$name" "$root/fuzz/regressions/$name" \
        > "$asan/fuzz/$name.log" 2>&1
}

if (( fuzz_seconds > 0 )); then
    stage "Fuzzing, ${fuzz_seconds} s per target"
    targets=()
    for exe in "$asan"/fuzz/*_fuzzer; do
        [[ -x "$exe" ]] && targets+=("$(basename "$exe")")
    done
    (( ${#targets[@]} > 0 )) || { echo "no fuzz targets were built"; exit 1; }

    failed=()
    for (( i = 0; i < ${#targets[@]}; i += 2 )); do
        pids=() names=()
        for name in "${targets[@]:i:2}"; do
            fuzz_one "$name" &
            pids+=($!) names+=("$name")
        done
        for k in "${!pids[@]}"; do
            if wait "${pids[k]}"; then
                echo "${names[k]}: $(grep -E '^stat::number_of_executed_units' "$asan/fuzz/${names[k]}.log" | awk '{print $2}') inputs, no crash"
            else
                failed+=("${names[k]}")
                echo "${names[k]}: FAILED"; tail -n 60 "$asan/fuzz/${names[k]}.log"
            fi
        done
    done
    (( ${#failed[@]} == 0 )) || { echo "fuzzing found crashes in: ${failed[*]}"; exit 1; }
fi

# --- 4. ThreadSanitizer ---------------------------------------------------------------------
stage "ThreadSanitizer stress test"
tsan="$root/build/tsan"
cmake -S "$root" -B "$tsan" "${sanitizer_cmake[@]}" -DPLAUDIX_SANITIZERS=thread
cmake --build "$tsan" --parallel "$jobs" --target hardening_stress_tests
xvfb-run -a "$tsan/tests/hardening/hardening_stress_tests"

stage "All stages passed"
