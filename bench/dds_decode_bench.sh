#!/usr/bin/env bash
# A 2048 x 2048 texture with its 12 mip levels, decoded: DXT5 by DevIL and by our decoder, and BC7
# by our decoder, in one run. Prints the medians and two ratios: ours against DevIL for DXT5
# (target: at most 1.0) and our BC7 against our DXT5 (target: at most 2).
#   bash bench/dds_decode_bench.sh BUILD_DIR   (a build with -DKESTREL_BUILD_BENCH=ON)
set -euo pipefail
build=${1:?usage: dds_decode_bench.sh BUILD_DIR}
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$build/bench/dds_decode_bench" --benchmark_repetitions="${REPETITIONS:-10}" \
    --benchmark_report_aggregates_only=true --benchmark_format=json >"$json"
python3 - "$json" <<'PY'
import json, sys
runs = {b["run_name"]: b["real_time"]
        for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"}
devil, dxt5, bc7 = runs["BM_DevilDxt5"], runs["BM_OursDxt5"], runs["BM_OursBc7"]
print(f"DXT5 DevIL: {devil:.2f} ms  DXT5 ours: {dxt5:.2f} ms  BC7 ours: {bc7:.2f} ms")
print(f"DXT5 ours / DevIL: {dxt5 / devil:.2f} (target: at most 1.0)")
print(f"BC7 ours / DXT5 ours: {bc7 / dxt5:.2f} (target: at most 2)")
PY
