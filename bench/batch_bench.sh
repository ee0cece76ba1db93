#!/usr/bin/env bash
# Folder-run benchmark: a tree of 2,000 small models (the sample copied into 40 folders, and the
# writer's every kind of model spread over them) converted to glTF by one `rigbridge --gltf-dir`
# and by a shell loop that runs `rigbridge --gltf` once per file, RUNS times each in turn (default
# 3); then the folder run RUNS times more over its own, now up-to-date, output.
#
#   [RUNS=N] [JOBS=N] bash bench/batch_bench.sh [build-dir]
#
# The build folder must hold ogfgen and rigbridge (a release build gives the figures that count).
# JOBS is the folder run's -j (default: its own default, one per core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
[ -d "$build" ] && build=$(cd "$build" && pwd)
ogfgen=$build/tools/ogfgen
rigbridge=$build/Kestrel/bin/rigbridge
for tool in "$ogfgen" "$rigbridge"; do
    [ -x "$tool" ] || { echo "missing $tool: build first (bash scripts/build.sh $build)" >&2; exit 1; }
done
work=$(mktemp -d "$build/bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
calc() { awk "BEGIN { printf \"%.6f\", $* }"; }
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# timed NAME COMMAND...: adds the command's wall time as a line to $work/NAME_s (bench/measure.py).
# A refused model makes both kinds of run end with 1; that is no failure of the benchmark.
timed() {
    local name=$1
    shift
    python3 "$root/bench/measure.py" "$work/$name-run.txt" "$@" || true
    tail -n 1 "$work/$name-run.txt" | cut -d' ' -f1 >>"$work/${name}_s"
}

# The tree: 40 folders of 50 models each, 48 copies of the sample and two of the kinds in turn.
"$ogfgen" sample "$work/sample.ogf"
"$ogfgen" kinds "$work/kinds"
kinds=("$work"/kinds/*.ogf)
k=0
for ((f = 0; f < 40; f++)); do
    folder=$work/tree/folder$f
    mkdir -p "$folder"
    for ((i = 0; i < 48; i++)); do cp "$work/sample.ogf" "$folder/model$i.ogf"; done
    for ((i = 0; i < 2; i++)); do
        cp "${kinds[k % ${#kinds[@]}]}" "$folder/kind$i-$(basename "${kinds[k % ${#kinds[@]}]}")"
        k=$((k + 1))
    done
done
models=$(find "$work/tree" -name '*.ogf' | wc -l)

# The loop as a user writes it: one process per file, its output at the same relative path.
cat >"$work/loop.sh" <<LOOP
cd "$work/tree"
find . -name '*.ogf' | while read -r f; do
    "$rigbridge" --gltf "$work/loop_out/\${f%.ogf}.glb" "\$f" 2>/dev/null || true
done
LOOP
jobs=()
[ -n "${JOBS:-}" ] && jobs=(-j "$JOBS")

runs=${RUNS:-3}
for ((i = 1; i <= runs; i++)); do
    rm -rf "$work/loop_out" "$work/batch_out"
    (cd "$work/tree" && find . -type d -exec mkdir -p "$work/loop_out/{}" \;)
    timed loop bash "$work/loop.sh"
    timed batch "$rigbridge" --gltf-dir "$work/batch_out" "${jobs[@]}" "$work/tree" >/dev/null 2>&1
done
for ((i = 1; i <= runs; i++)); do
    timed again "$rigbridge" --gltf-dir "$work/batch_out" "${jobs[@]}" "$work/tree" >"$work/again.txt" 2>/dev/null
done
loop_s=$(median <"$work/loop_s")
batch_s=$(median <"$work/batch_s")
again_s=$(median <"$work/again_s")
loop_files=$(find "$work/loop_out" -name '*.glb' | wc -l)
batch_files=$(find "$work/batch_out" -name '*.glb' | wc -l)

printf 'tree:        %d models in 40 folders (%d cores)\n' "$models" "$(nproc)"
printf 'runs:        %d of each, medians below\n' "$runs"
printf 'shell loop:  %.3f s, %d files written\n' "$loop_s" "$loop_files"
printf 'folder run:  %.3f s, %d files written\n' "$batch_s" "$batch_files"
printf 'ratio:       %.3f x the time of the loop (target: at most 0.35)\n' "$(calc "$batch_s / $loop_s")"
printf 'up to date:  %.3f s, %.3f s per 1,000 models (target: under 0.2); %s\n' "$again_s" \
    "$(calc "$again_s * 1000 / $models")" "$(head -n 1 "$work/again.txt")"
