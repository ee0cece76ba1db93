#!/usr/bin/env bash
# The level's two speed targets, each against a baseline measured in the same run, on a generated
# level of 2,000 visuals and about 1,000,000 triangles (ogfgen largelevel):
#   1. opening, file to first frame: kestrel --output of the level minus the empty picture
#      (offscreen_png_baseline, the same off-screen context writing an empty PNG of the same size),
#      against reading both files' bytes (cat level level.geom): at most 2x;
#   2. rigbridge --gltf of the level against cat writing a file of the same size from a pipe into
#      the same folder: at most 3x.
#   bash bench/level_bench.sh BUILD_DIR [VISUALS TRIANGLES]   (a build with -DKESTREL_BUILD_BENCH=ON)
set -euo pipefail
build=$(cd "${1:?usage: level_bench.sh BUILD_DIR [VISUALS TRIANGLES]}" && pwd)
visuals=${2:-2000}
triangles=${3:-1000000}
tmp=$(mktemp -d "$build/level-bench.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

"$build/tools/ogfgen" largelevel "$tmp/level" "$visuals" "$triangles"
level=$tmp/level/level
kestrel="$build/Kestrel/kestrel"
rigbridge="$build/Kestrel/bin/rigbridge"
"$rigbridge" --gltf "$tmp/out.glb" "$level"
printf 'level: %s visuals, %s triangles; level %.1f MB, level.geom %.1f MB; glTF %.1f MB\n' \
    "$visuals" "$triangles" "$(stat -c %s "$level" | awk '{print $1 / 1e6}')" \
    "$(stat -c %s "$level.geom" | awk '{print $1 / 1e6}')" \
    "$(stat -c %s "$tmp/out.glb" | awk '{print $1 / 1e6}')"

# Every command in one hyperfine run, so that all meet the same load.
env -u DISPLAY -u WAYLAND_DISPLAY hyperfine --shell bash --warmup 3 --runs 20 --export-json "$tmp/r.json" \
    -n read "cat $level $level.geom >/dev/null" \
    -n empty "$build/bench/offscreen_png_baseline $tmp/empty.png 800 600" \
    -n open "$kestrel --output $tmp/level.png $level" \
    -n copy "cat <(cat $tmp/out.glb) >$tmp/copy.glb" \
    -n export "$rigbridge --gltf $tmp/again.glb $level" >/dev/null
python3 - "$tmp/r.json" <<'PY'
import json, sys
r = {x["command"]: x["median"] * 1000 for x in json.load(open(sys.argv[1]))["results"]}
first_frame = r["open"] - r["empty"]
print(f"open:   kestrel --output {r['open']:.1f} ms - empty picture {r['empty']:.1f} ms = "
      f"{first_frame:.1f} ms; reading both files {r['read']:.1f} ms; "
      f"ratio {first_frame / r['read']:.2f} (target <= 2)")
print(f"export: rigbridge --gltf {r['export']:.1f} ms; cat of the output {r['copy']:.1f} ms; "
      f"ratio {r['export'] / r['copy']:.2f} (target <= 3)")
PY
