#!/usr/bin/env bash
# glTF -> OGF benchmark: a large generated model (1,000,000 triangles by default) is exported to
# binary glTF once, then written back as OGF from that glTF RUNS times (default 5, rigbridge --ogf);
# the median time is compared with the median time cat takes to write a file of the OGF's size to
# the same place, in the same run (target: at most 3 x).
#
#   [RUNS=N] bash bench/gltf_import_bench.sh [build-dir] [BONES TRIANGLES MOTIONS FRAMES]
#
# The build folder must hold ogfgen and rigbridge (a release build gives the figures that count).
set -euo pipefail
if [ $# -le 1 ]; then set -- "${1:-}" 100 1000000 10 100; fi
source "$(dirname "$0")/large_model.sh"
gltf=$work/large.glb
"$rigbridge" --gltf "$gltf" "$model"
cat "$gltf" >/dev/null  # the glTF comes from memory, as cat's input will

runs=${RUNS:-5}
mkdir "$work/out"
for ((i = 1; i <= runs; i++)); do
    rm -f "$work/out/large.ogf"
    timed import "$rigbridge" --ogf "$work/out/large.ogf" "$gltf"

    cat "$work/out/large.ogf" >/dev/null
    # From a pipe: given the file itself, cat lets the kernel copy its pages without writing them.
    timed cat cat <(cat "$work/out/large.ogf") >"$work/out/copy.ogf"
    rm -f "$work/out/copy.ogf"
done
summary import
summary cat
output_mb=$(calc "$(stat -c %s "$work/out/large.ogf") / 1e6")
printf 'model:      %s bones, %s triangles, %s motions x %s frames\n' "${size[@]}"
printf 'input:      %.1f MB of glTF (binary)\n' "$(calc "$(stat -c %s "$gltf") / 1e6")"
printf 'output:     %.1f MB of OGF\n' "$output_mb"
printf 'runs:       %d, medians below\n' "$runs"
printf 'rigbridge:  %.3f s (--ogf from glTF)\n' "$import_s"
printf 'cat:        %.3f s (from a pipe)\n' "$cat_s"
printf 'ratio:      %.2f x the time of the copy (target: at most 3)\n' "$(calc "$import_s / $cat_s")"
printf 'cpu time:   rigbridge %.3f s, cat %.3f s; peak RSS %.1f MB\n' "$import_cpu" "$cat_cpu" \
    "$(calc "$import_kb * 1024 / 1e6")"
