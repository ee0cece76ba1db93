#!/usr/bin/env bash
# glTF export benchmark: exports a large generated model RUNS times (default 5, rigbridge --gltf)
# and compares the median time with the median time cat takes to write a file of the same size to
# the same place, in the same run; reports the highest peak memory against the input plus the
# output size.
#
#   [RUNS=N] bash bench/gltf_export_bench.sh [build-dir] [BONES TRIANGLES MOTIONS FRAMES]
#
# The build folder must hold ogfgen and rigbridge (any build of the project does; a release build
# gives the figures that count).
set -euo pipefail
source "$(dirname "$0")/large_model.sh"
cat "$model" >/dev/null  # the model comes from memory, as cat's input will

# RUNS rounds of the export and then cat, taken in turn so that both meet the same load. cat writes
# a file of the export's size into the same folder, its input read once first. It reads from a
# pipe: given the file itself, cat lets the kernel copy the file's pages without writing the bytes
# (copy_file_range), which is no write of a file.
runs=${RUNS:-5}
mkdir "$work/out"
for ((i = 1; i <= runs; i++)); do
    rm -f "$work/out/large.glb"
    timed export "$rigbridge" --gltf "$work/out/large.glb" "$model"

    cat "$work/out/large.glb" >/dev/null
    timed cat cat <(cat "$work/out/large.glb") >"$work/out/copy.glb"
    rm -f "$work/out/copy.glb"
done
summary export
summary cat
output_bytes=$(stat -c %s "$work/out/large.glb")

output_mb=$(calc "$output_bytes / 1e6")
printf 'model:      %s bones, %s triangles, %s motions x %s frames; %.1f MB\n' \
    "${size[@]}" "$(calc "$input_bytes / 1e6")"
printf 'output:     %.1f MB of glTF (binary)\n' "$output_mb"
printf 'runs:       %d, medians below\n' "$runs"
printf 'rigbridge:  %.3f s, %.0f MB/s\n' "$export_s" "$(calc "$output_mb / $export_s")"
printf 'cat:        %.3f s, %.0f MB/s (from a pipe)\n' "$cat_s" "$(calc "$output_mb / $cat_s")"
printf 'ratio:      %.2f x the time of the copy (target: at most 3)\n' "$(calc "$export_s / $cat_s")"
printf 'cpu time:   rigbridge %.3f s, cat %.3f s\n' "$export_cpu" "$cat_cpu"
printf 'peak RSS:   %.1f MB = %.2f x (input + output) (target: at most 3)\n' \
    "$(calc "$export_kb * 1024 / 1e6")" "$(calc "$export_kb * 1024 / ($input_bytes + $output_bytes)")"
