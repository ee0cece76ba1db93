#!/usr/bin/env bash
# The model reader against reading the file's bytes, measured in the same run: prints both
# medians and their ratio (the reader's target is at most 2).
#   bash bench/reader_bench.sh BUILD_DIR   (a build with -DKESTREL_BUILD_BENCH=ON)
set -euo pipefail
build=${1:?usage: reader_bench.sh BUILD_DIR}
source "$(dirname "$0")/median_ratio.sh"
median_ratio "$build/bench/model_reader_bench" 15 BM_ReadFileBytes BM_ReadFileAndModel \
    "read bytes" "read bytes + model" 2
