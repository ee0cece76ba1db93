#!/usr/bin/env bash
# The viewer's two speed targets, each against a baseline measured in the same run:
#   1. opening a hierarchy of 200 meshes / 1,000,000 triangles against reading its bytes (at most 2x);
#   2. kestrel --output of the sample model, process start to written PNG, against a minimal program
#      that makes the same off-screen context and writes an empty PNG of the same size (at most 3x);
#   3. a 256-pixel thumbnail of the sample (kestrel-thumbnailer) against the same minimal program
#      at 256 x 256 (at most 3x).
#   bash bench/viewer_bench.sh BUILD_DIR   (a build with -DKESTREL_BUILD_BENCH=ON)
set -euo pipefail
build=${1:?usage: viewer_bench.sh BUILD_DIR}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

source "$(dirname "$0")/median_ratio.sh"
median_ratio "$build/bench/viewer_open_bench" 10 BM_ReadFileBytes BM_ViewerLoadModel \
    "open 200 meshes / 1,000,000 triangles: read bytes" "viewer load" 2

kestrel="$build/Kestrel/kestrel"
thumbnailer="$build/Kestrel/kestrel-thumbnailer"
sample="$build/Kestrel/samples/sample.ogf"

# against WHAT WIDTH HEIGHT COMMAND: the command's median time against the empty picture's.
against() {
    local what=$1 width=$2 height=$3 command=$4
    env -u DISPLAY -u WAYLAND_DISPLAY hyperfine --warmup 3 --runs 20 --export-json "$tmp/r.json" \
        -n baseline "$build/bench/offscreen_png_baseline $tmp/empty.png $width $height" \
        -n measured "$command" >/dev/null
    python3 - "$tmp/r.json" "$what" "${width}x$height" <<'PY'
import json, sys
r = {x["command"]: x["median"] * 1000 for x in json.load(open(sys.argv[1]))["results"]}
print(f"{sys.argv[2]}, {sys.argv[3]}: empty picture {r['baseline']:.1f} ms, "
      f"measured {r['measured']:.1f} ms, ratio {r['measured'] / r['baseline']:.2f} (target <= 3)")
PY
}
against "kestrel --output of the sample" 800 600 "$kestrel --output $tmp/sample.png $sample"
against "kestrel-thumbnailer of the sample" 256 256 "$thumbnailer -s 256 $sample $tmp/thumb.png"
