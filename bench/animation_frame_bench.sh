#!/usr/bin/env bash
# The frame of a 100,000-vertex model while a motion plays against its frame at the bind pose,
# measured in the same run and the same off-screen size: prints both medians, the frame rates and
# their ratio (target: at most 1.5).
#   bash bench/animation_frame_bench.sh BUILD_DIR   (a build with -DKESTREL_BUILD_BENCH=ON)
set -euo pipefail
build=${1:?usage: animation_frame_bench.sh BUILD_DIR}
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$build/bench/animation_frame_bench" --benchmark_repetitions=9 \
    --benchmark_report_aggregates_only=true --benchmark_format=json >"$json"
python3 - "$json" <<'PY'
import json, sys
runs = {b["run_name"]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("aggregate_name") == "median"}
bind, play = runs["BM_FrameAtBindPose"], runs["BM_FramePlaying"]
print(f"bind pose: {bind:.2f} ms ({1000 / bind:.0f} frames/s)  playing: {play:.2f} ms "
      f"({1000 / play:.0f} frames/s)  ratio: {play / bind:.2f}")
PY
