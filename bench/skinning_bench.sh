#!/usr/bin/env bash
# Skinning 100,000 four-link vertices for one frame against a plain loop copying the same vertex
# records, measured in the same run: prints both medians and their ratio (target: at most 4).
#   bash bench/skinning_bench.sh BUILD_DIR   (a build with -DKESTREL_BUILD_BENCH=ON)
set -euo pipefail
build=${1:?usage: skinning_bench.sh BUILD_DIR}
source "$(dirname "$0")/median_ratio.sh"
median_ratio "$build/bench/skinning_bench" 15 BM_CopyVertexRecords BM_SkinFourLinks \
    "copy records" "skin four links" 4
