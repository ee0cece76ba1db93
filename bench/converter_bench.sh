#!/usr/bin/env bash
# Converter benchmark: converts a large generated model RUNS times (default 5) and compares the
# converter's median time with the median time cat takes to write the same bytes to the same place;
# reports the highest peak memory.
#
#   [RUNS=N] bash bench/converter_bench.sh [build-dir] [BONES TRIANGLES MOTIONS FRAMES]
#
# The build folder must hold ogfgen and rigbridge (any build of the project does).
set -euo pipefail
source "$(dirname "$0")/large_model.sh"

# RUNS rounds (default 5) of the converter and then cat writing the same bytes into the same
# folder, taken in turn so that both meet the same load; the medians are compared. cat's input is
# read once first so that it comes from memory, as the converter's model does.
runs=${RUNS:-5}
mkdir "$work/convert"
for ((i = 1; i <= runs; i++)); do
    rm -rf "$work/convert/smd"
    (cd "$work/convert" && timed convert "$rigbridge" "$model")

    cat "$work/convert/smd"/*.smd >/dev/null
    timed cat cat "$work/convert/smd"/*.smd >"$work/convert/smd/copy.out"
    rm -f "$work/convert/smd/copy.out"
done
summary convert
summary cat
output_bytes=$(cat "$work/convert/smd"/*.smd | wc -c)
files=$(ls "$work/convert/smd" | wc -l)

output_mb=$(calc "$output_bytes / 1e6")
printf 'model:      %s bones, %s triangles, %s motions x %s frames; %.1f MB\n' \
    "${size[@]}" "$(calc "$input_bytes / 1e6")"
printf 'output:     %d files, %.1f MB of SMD\n' "$files" "$output_mb"
printf 'runs:       %d, medians below\n' "$runs"
printf 'rigbridge:  %.3f s, %.0f MB/s\n' "$convert_s" "$(calc "$output_mb / $convert_s")"
printf 'cat:        %.3f s, %.0f MB/s\n' "$cat_s" "$(calc "$output_mb / $cat_s")"
printf 'ratio:      %.2f x the time of the copy (target: at most 2)\n' "$(calc "$convert_s / $cat_s")"
# Processor time (user + system) grows less than wall time when other programs share the processor.
printf 'cpu time:   rigbridge %.3f s, cat %.3f s: %.2f x (target: at most 5)\n' "$convert_cpu" \
    "$cat_cpu" "$(calc "$convert_cpu / ($cat_cpu > 0 ? $cat_cpu : 0.001)")"
printf 'peak RSS:   %.1f MB (target: below 3 x input + 20 MB = %.1f MB)\n' \
    "$(calc "$convert_kb * 1024 / 1e6")" "$(calc "(3 * $input_bytes + 20e6) / 1e6")"
