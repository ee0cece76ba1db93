#!/usr/bin/env bash
# Idle viewer benchmark: the viewer showing the sample model (or none) and left alone, on an X
# server of its own; prints the processor time it used per second of wall time over a quiet
# stretch, beside the same figure for the X server itself in the same run.
#
#   bash bench/idle_viewer_bench.sh [build-dir] [seconds]
#
# Target: under 0.02 processor-seconds per second with the sample model.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
seconds=${2:-5}
[ -d "$build" ] && build=$(cd "$build" && pwd)
kestrel=$build/Kestrel/kestrel
sample=$build/Kestrel/samples/sample.ogf
[ -x "$kestrel" ] || { echo "missing $kestrel: build first" >&2; exit 1; }

# Processor ticks (user + system) of a process so far.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
calc() { awk "BEGIN { printf \"%.4f\", $* }"; }

# measure LABEL [MODEL]: the viewer started, given time to open and draw, then watched.
measure() {
    local label=$1 model=${2:-} dir pid xpid number home
    dir=$(mktemp -d)
    mkfifo "$dir/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" >"$dir/xlog" 2>&1 &
    xpid=$!
    read -r number <"$dir/display"
    # A copy of the program folder, so its settings file and messages are this run's alone.
    cp -r "$build/Kestrel" "$dir/Kestrel"
    printf '[settings]\ntextures=%s/\n' "$dir" >"$dir/Kestrel/config.cfg"
    DISPLAY=":$number" XAUTHORITY=/dev/null "$dir/Kestrel/kestrel" ${model:+"$model"} \
        >"$dir/log" 2>&1 &
    pid=$!
    sleep 3  # start-up, the model's loading and its first frames are not what is measured
    if ! DISPLAY=":$number" XAUTHORITY=/dev/null xwininfo -root -tree | grep -q '"Kestrel'; then
        echo "$label the viewer did not show its window:" >&2
        cat "$dir/log" >&2
    fi
    local k0 x0 k1 x1 t0 t1
    k0=$(ticks "$pid"); x0=$(ticks "$xpid"); t0=$(date +%s.%N)
    sleep "$seconds"
    k1=$(ticks "$pid"); x1=$(ticks "$xpid"); t1=$(date +%s.%N)
    kill "$pid" "$xpid" 2>/dev/null || true
    wait "$pid" "$xpid" 2>/dev/null || true
    rm -rf "$dir"
    printf '%-22s viewer %s cpu-s/s, X server %s cpu-s/s over %s s\n' "$label" \
        "$(calc "($k1 - $k0) / $hz / ($t1 - $t0)")" "$(calc "($x1 - $x0) / $hz / ($t1 - $t0)")" \
        "$(calc "$t1 - $t0")"
}

measure "sample model:" "$sample"
measure "no model:"
echo "target: under 0.02 cpu-s/s with the sample model"
