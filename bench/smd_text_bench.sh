#!/usr/bin/env bash
# Six-value lines through SmdFile::Line against the same lines written with the four-digit table
# formatter, measured in the same run, in turns: prints both medians and their ratio (the aim is at
# most 0.7: 30 % less time per line than with the table).
#   bash bench/smd_text_bench.sh BUILD_DIR   (a build with -DKESTREL_BUILD_BENCH=ON)
set -euo pipefail
build=${1:?usage: smd_text_bench.sh BUILD_DIR}
source "$(dirname "$0")/median_ratio.sh"
BENCHMARK_FILTER='BM_Line$|BM_LineTable' BENCHMARK_ENABLE_RANDOM_INTERLEAVING=true \
    median_ratio "$build/bench/smd_text_bench" 15 BM_LineTable BM_Line "table lines" "lines" 0.7
