#!/usr/bin/env bash
# Builds the debug library and its tests with ThreadSanitizer and runs only those tests:
# scripts/tsan.sh [build-dir]. The rest of the project is configured but not built, which keeps
# the run to a minute or two.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/tsan}

cmake -S "$root" -B "$build" -G Ninja -DKESTREL_WERROR=ON -DKESTREL_SANITIZE_THREAD=ON \
    -DKESTREL_BUILD_VIEWER=OFF -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" -j"$(nproc)" --target debuglog_tests

# A report fails the test that caused it. TSan maps its shadow memory at fixed addresses, which
# the kernel's widest address randomisation may already use; the tests run without it where the
# system lets a process switch it off.
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
no_aslr=()
if setarch "$(uname -m)" --addr-no-randomize true 2>/dev/null; then
    no_aslr=(setarch "$(uname -m)" --addr-no-randomize)
fi
"${no_aslr[@]}" ctest --test-dir "$build" --output-on-failure -j"$(nproc)" \
    -R '^(DebugLibrary|DebugLibraryThreads|DebugStringHelper)\.|^debuglog_'
