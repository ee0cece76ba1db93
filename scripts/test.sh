#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole suite twice: a normal build and a build
# with AddressSanitizer and UndefinedBehaviorSanitizer. GL tests need an X server, so ctest runs
# under xvfb-run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

xctest() {
    xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j"$(nproc)" "$@"
}

bash "$root/scripts/build.sh" "$root/build/test" -DKESTREL_WERROR=ON
xctest --test-dir "$root/build/test"

bash "$root/scripts/build.sh" "$root/build/asan" -DKESTREL_WERROR=ON -DKESTREL_SANITIZE=ON \
    -DCMAKE_BUILD_TYPE=Debug
xctest --test-dir "$root/build/asan" -LE gl
# LeakSanitizer's exit-time scan can crash on the GL driver's worker threads, so the GL tests run
# with AddressSanitizer and UBSan but without the leak scan; every other test keeps it.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 xctest --test-dir "$root/build/asan" -L gl
if [ -f "$root/scripts/fuzz.sh" ] && [ "${KESTREL_SKIP_FUZZ:-0}" != 1 ]; then
    KESTREL_WITH_FUZZ=1 bash "$root/scripts/deps.sh"
    bash "$root/scripts/fuzz.sh" --ci
fi
echo "All tests passed."
