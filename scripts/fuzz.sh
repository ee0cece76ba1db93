#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) and runs each for a given time over its corpus.
#
#   scripts/fuzz.sh [--seconds N] [--build DIR] [TARGET...]   N seconds per target (default 600)
#   scripts/fuzz.sh --ci                                       5 seconds per target, for CI
#   scripts/fuzz.sh --build-only                               builds the targets, runs nothing
#
# Targets: model_reader, model_pass, level_reader, motion_file, converter, export, gltf_import, model_loader, profile_file, camera_file, dds_texture (those that exist); all
# by default. Each keeps a growing corpus in DIR/corpus/<target>, seeded from the OGF writer's
# models and the real files in tests/data/realdata (the DDS target from hand-made headers and the
# sample model's textures), and the kept regression inputs. A finding (crash, sanitizer report,
# leak, timeout, out-of-memory or broken promise) is written to DIR/findings/<target>/ and makes the
# script exit non-zero; keep it in fuzz/regressions/<target>/ once it is fixed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/fuzz
seconds=600
build_only=0
targets=()
while [ $# -gt 0 ]; do
    case $1 in
        # The short run looks for shallow new faults; every kept regression input and seed is
        # replayed as an ordinary test in every build, and the long runs are --seconds N.
        --ci) seconds=5 ;;
        --build-only) build_only=1 ;;
        --seconds) seconds=$2; shift ;;
        --build) build=$2; shift ;;
        -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
        *) targets+=("$1") ;;
    esac
    shift
done

# Absolute: the targets work in scratch folders of their own, where a relative path would put a
# finding's input inside a folder that is removed at exit.
mkdir -p "$build"
build=$(cd "$build" && pwd)

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DKESTREL_BUILD_FUZZ=ON \
    -DKESTREL_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Named targets are built alone (with the seed corpora); no name builds every target.
if [ ${#targets[@]} -gt 0 ]; then
    cmake --build "$build" -j"$(nproc)" --target fuzz_seed_corpus "${targets[@]}"
else
    cmake --build "$build" -j"$(nproc)" --target fuzz_targets
fi
[ "$build_only" = 1 ] && exit 0

if [ ${#targets[@]} -eq 0 ]; then
    for t in model_reader model_pass level_reader motion_file converter export gltf_import model_loader profile_file camera_file dds_texture; do
        [ -x "$build/fuzz/$t" ] && targets+=("$t")
    done
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The targets write their scratch files (model copies, SMD output) below the build folder.
export TMPDIR=$build/tmp
mkdir -p "$TMPDIR"

seeds=$build/fuzz/seeds
failed=()
for t in "${targets[@]}"; do
    case $t in
        model_reader|model_pass|converter|model_loader) inputs=("$seeds/models" "$root/tests/data/realdata")
            dict=(-dict="$root/fuzz/ogf.dict") ;;
        export) inputs=("$seeds/models" "$root/tests/data/realdata" "$root/fuzz/regressions/converter")
            dict=(-dict="$root/fuzz/ogf.dict") ;;
        gltf_import) inputs=("$root/fuzz/gltf_seeds" "$root/tests/data/gltf")
            dict=(-dict="$root/fuzz/gltf.dict") ;;
        level_reader) inputs=("$seeds/levels"); dict=(-dict="$root/fuzz/ogf.dict") ;;
        motion_file) inputs=("$seeds/motions" "$root/tests/data/realdata")
            dict=(-dict="$root/fuzz/ogf.dict") ;;
        profile_file) inputs=("$seeds/profiles" "$root/data/lng"); dict=(-dict="$root/fuzz/profile.dict") ;;
        camera_file) inputs=("$seeds/camera"); dict=() ;;
        dds_texture) inputs=("$seeds/textures" "$build/Kestrel/samples/textures")
            dict=(-dict="$root/fuzz/dds.dict") ;;
        *) echo "fuzz.sh: unknown target $t" >&2; exit 2 ;;
    esac
    corpus=$build/corpus/$t
    findings=$build/findings/$t
    mkdir -p "$corpus" "$findings"
    log=$build/fuzz-$t.log
    echo "== $t: $seconds s (log: $log)"
    # A size field must not make a reader allocate more than the file could hold: inputs are at
    # most 64 KiB, so any single allocation over 256 MiB is a finding.
    if "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -malloc_limit_mb=256 -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings/" \
        "${dict[@]}" \
        "$corpus" "${inputs[@]}" "$root/fuzz/regressions/$t" >"$log" 2>&1; then
        summary="$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}') runs,"
        summary+=" $(grep -E '^stat::average_exec_per_sec' "$log" | awk '{print $2}') per second,"
        summary+=" corpus $(ls "$corpus" | wc -l) inputs"
        echo "   $summary"
        echo "$(date -u +%FT%TZ) $t ${seconds}s: $summary" >>"$build/fuzz-history.txt"
    else
        echo "   FINDING in $t:" >&2
        grep -E 'ERROR|broken promise|SUMMARY|Test unit written' "$log" | head -20 >&2
        failed+=("$t")
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz.sh: findings in ${failed[*]}" >&2
    exit 1
fi
echo "fuzz.sh: no findings"
