#!/usr/bin/env bash
# The model reader against reading the file's bytes, measured in the same run: prints both
# medians and their ratio (the reader's target is at most 2).
#   bash bench/reader_bench.sh BUILD_DIR   (a build with -DKESTREL_BUILD_BENCH=ON)
set -euo pipefail
build=${1:?usage: reader_bench.sh BUILD_DIR}
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$build/bench/model_reader_bench" --benchmark_repetitions=15 --benchmark_report_aggregates_only=true \
    --benchmark_format=json >"$json"
python3 - "$json" <<'PY'
import json, sys
runs = {b["run_name"]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]
        if b.get("aggregate_name") == "median"}
base, model = runs["BM_ReadFileBytes"], runs["BM_ReadFileAndModel"]
print(f"read bytes: {base:.2f} ms  read bytes + model: {model:.2f} ms  ratio: {model / base:.2f}")
PY
