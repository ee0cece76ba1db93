#!/usr/bin/env bash
# The frame of a 100,000-vertex model while a motion plays against its frame at the bind pose,
# measured in the same run and the same off-screen size: prints both medians and their ratio
# (target: at most 1.5).
#   bash bench/animation_frame_bench.sh BUILD_DIR   (a build with -DKESTREL_BUILD_BENCH=ON)
set -euo pipefail
build=${1:?usage: animation_frame_bench.sh BUILD_DIR}
source "$(dirname "$0")/median_ratio.sh"
median_ratio "$build/bench/animation_frame_bench" 9 BM_FrameAtBindPose BM_FramePlaying \
    "bind pose" "playing" 1.5
