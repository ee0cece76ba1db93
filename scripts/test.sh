#!/usr/bin/env bash
# Installs what is missing, then checks everything in one pass:
#   0. the tracked C++ files are formatted as .clang-format says (clang-format 14, Debian 12);
#   1. one build with AddressSanitizer and UndefinedBehaviorSanitizer, optimised as a release is
#      and with warnings as errors, and the whole suite in it; the test programs and test tools are
#      compiled unoptimised and every file with line tables only (enough for the sanitizers'
#      reports), which roughly halves the build (tests that need a display start an
#      X server of their own: tests/support/own-display.sh);
#   2. the log library's thread tests under ThreadSanitizer (scripts/tsan.sh);
#   3. a short run of every fuzz target (scripts/fuzz.sh --ci; longer runs: --seconds N).
# At the end it prints how long each stage took. KESTREL_SKIP_FUZZ=1 leaves out stage 3.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

timings=()
started=$(date +%s)
# The stage that is running; it stays set when the stage fails or the run is cut off, and a run
# with a stage left unfinished never reports success, whatever status the shell exits with.
running=""
report() {
    local status=$?
    trap - EXIT INT TERM HUP
    echo
    echo "Stage times:"
    for line in "${timings[@]}"; do echo "  $line"; done
    echo "  $(printf '%-44s %5ss' "total" $(($(date +%s) - started)))"
    if [ -n "$running" ]; then
        echo "Stage cut off or failed: $running" >&2
        [ "$status" -eq 0 ] && status=1
    fi
    if [ "$status" -eq 0 ]; then
        echo "All tests passed."
    else
        echo "FAILED (exit $status)" >&2
    fi
    exit "$status"
}
trap report EXIT
# A signal ends the run as a failure: the stage it cut off is named by report.
for signal in INT:130 TERM:143 HUP:129; do
    # shellcheck disable=SC2064
    trap "echo; echo 'Interrupted by SIG${signal%:*}' >&2; exit ${signal#*:}" "${signal%:*}"
done
# stage NAME COMMAND...: runs the command and records its wall time.
stage() {
    local name=$1 begin
    shift
    begin=$(date +%s)
    running=$name
    echo "== $name"
    "$@"
    running=""
    timings+=("$(printf '%-44s %5ss' "$name" $(($(date +%s) - begin)))")
}

suite() {
    local build=$1
    ctest --test-dir "$build" --output-on-failure -j"$(nproc)" -LE gl
    # LeakSanitizer's exit-time scan can crash on the GL driver's worker threads, so the GL tests
    # run with AddressSanitizer and UBSan but without the leak scan; every other test keeps it.
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 \
        ctest --test-dir "$build" --output-on-failure -j"$(nproc)" -L gl
}

with_fuzz=1
[ "${KESTREL_SKIP_FUZZ:-0}" = 1 ] && with_fuzz=0
stage "packages" env KESTREL_WITH_FUZZ=$with_fuzz bash "$root/scripts/deps.sh"
format_check() (
    cd "$root"
    git ls-files -z -- '*.cpp' '*.h' '*.cc' '*.hpp' '*.c' | xargs -0 clang-format-14 --dry-run --Werror
)
stage "format (clang-format 14)" format_check
stage "build (ASan + UBSan, optimised, -Werror)" bash "$root/scripts/build.sh" "$root/build/test" \
    -DKESTREL_WERROR=ON -DKESTREL_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
    -DKESTREL_QUICK_TEST_BUILD=ON -DKESTREL_UNITY_BUILD=ON
stage "suite (ASan + UBSan)" suite "$root/build/test"
if [ -f "$root/scripts/tsan.sh" ]; then
    stage "log library threads (TSan)" bash "$root/scripts/tsan.sh" "$root/build/tsan"
fi
if [ "$with_fuzz" = 1 ]; then
    stage "fuzz build (clang, ASan + UBSan)" bash "$root/scripts/fuzz.sh" --build-only
    stage "fuzz short run" bash "$root/scripts/fuzz.sh" --ci
fi
