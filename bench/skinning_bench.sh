#!/usr/bin/env bash
# Skinning 100,000 four-link vertices for one frame against a plain loop copying the same vertex
# records, measured in the same run: prints both medians and their ratio (target: at most 4).
#   bash bench/skinning_bench.sh BUILD_DIR   (a build with -DKESTREL_BUILD_BENCH=ON)
set -euo pipefail
build=${1:?usage: skinning_bench.sh BUILD_DIR}
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$build/bench/skinning_bench" --benchmark_repetitions=15 --benchmark_report_aggregates_only=true \
    --benchmark_format=json >"$json"
python3 - "$json" <<'PY'
import json, sys
runs = {b["run_name"]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("aggregate_name") == "median"}
base, skin = runs["BM_CopyVertexRecords"], runs["BM_SkinFourLinks"]
print(f"copy records: {base:.0f} us  skin four links: {skin:.0f} us  ratio: {skin / base:.2f}")
PY
