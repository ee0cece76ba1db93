#!/usr/bin/env bash
# The stages of kestrel --output on the level of bench/level_bench.sh (ogfgen largelevel), each
# the median of RUNS runs of bench/LevelStages.cpp, in milliseconds; and the peak memory of
# kestrel --output on the same level.
#   bash bench/level_stages.sh BUILD_DIR [RUNS VISUALS TRIANGLES]   (-DKESTREL_BUILD_BENCH=ON)
set -euo pipefail
build=$(cd "${1:?usage: level_stages.sh BUILD_DIR [RUNS VISUALS TRIANGLES]}" && pwd)
runs=${2:-10}
tmp=$(mktemp -d "$build/level-stages.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

"$build/tools/ogfgen" largelevel "$tmp/level" "${3:-2000}" "${4:-1000000}"
for ((k = 0; k < runs; ++k)); do
    env -u DISPLAY -u WAYLAND_DISPLAY "$build/bench/level_stages" "$build/Kestrel" \
        "$tmp/level/level" "$tmp/out.png"
done >"$tmp/stages.txt"
python3 - "$tmp/stages.txt" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
names = rows[0][0::2]
print("stage medians (ms): " + ", ".join(
    f"{n} {statistics.median(float(r[2 * k + 1]) for r in rows):.1f}" for k, n in enumerate(names)))
PY
env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/time -f "kestrel --output: peak RSS %M KB, %e s" \
    "$build/Kestrel/kestrel" --output "$tmp/level.png" "$tmp/level/level"
/usr/bin/time -f "rigbridge --gltf: peak RSS %M KB, %e s" \
    "$build/Kestrel/bin/rigbridge" --gltf "$tmp/out.glb" "$tmp/level/level"
