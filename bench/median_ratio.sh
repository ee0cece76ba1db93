# Sourced by the benchmark scripts. median_ratio PROGRAM REPETITIONS BASELINE MEASURED
# BASELINE_LABEL MEASURED_LABEL TARGET: runs a Google Benchmark program with repetitions and prints
# the median real times of its baseline and measured benchmarks (in the program's own time unit)
# and their ratio against the target.
median_ratio() {
    local program=$1 repetitions=$2 json
    json=$(mktemp)
    "$program" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
        --benchmark_format=json >"$json" || { rm -f "$json"; return 1; }
    python3 - "$json" "${@:3}" <<'PY'
import json, sys
path, base_name, measured_name, base_label, measured_label, target = sys.argv[1:]
runs = {b["run_name"]: (b["real_time"], b["time_unit"])
        for b in json.load(open(path))["benchmarks"] if b.get("aggregate_name") == "median"}
(base, unit), (measured, _) = runs[base_name], runs[measured_name]
print(f"{base_label}: {base:.2f} {unit}  {measured_label}: {measured:.2f} {unit}  "
      f"ratio: {measured / base:.2f} (target: at most {target})")
PY
    local status=$?
    rm -f "$json"
    return $status
}
