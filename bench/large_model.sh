# Sourced by the converter benchmarks: takes their arguments ([build-dir] [BONES TRIANGLES MOTIONS
# FRAMES]), checks the tools, makes the large model in a scratch folder removed at exit, and gives
# the helpers both use (a timed run, the median of numbers given one a line, the summary of timed
# runs). Sets: root, build, ogfgen, rigbridge, work, model, input_bytes.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build/release}
shift || true
[ -d "$build" ] && build=$(cd "$build" && pwd)
size=("${@:-100 100000 50 500}")
read -r -a size <<<"${size[*]}"

ogfgen=$build/tools/ogfgen
rigbridge=$build/Kestrel/bin/rigbridge
for tool in "$ogfgen" "$rigbridge"; do
    [ -x "$tool" ] || { echo "missing $tool: build first (bash scripts/build.sh $build)" >&2; exit 1; }
done

work=$(mktemp -d "$build/bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
model=$work/large.ogf
"$ogfgen" large "$model" "${size[@]}"
input_bytes=$(stat -c %s "$model")

calc() { awk "BEGIN { printf \"%.6f\", $* }"; }
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# timed NAME COMMAND...: runs the command and adds its wall time, processor time and peak memory
# (bench/measure.py: the system's accounting, to the microsecond) as a line each to
# $work/NAME_s, $work/NAME_cpu and $work/NAME_kb. The command keeps standard input and output.
timed() {
    local name=$1 wall cpu kb
    shift
    python3 "$root/bench/measure.py" "$work/$name-run.txt" "$@"
    read -r wall cpu kb < <(tail -n 1 "$work/$name-run.txt")
    echo "$wall" >>"$work/${name}_s"
    echo "$cpu" >>"$work/${name}_cpu"
    echo "$kb" >>"$work/${name}_kb"
}
# summary NAME: the medians of NAME's timed runs in NAME_s and NAME_cpu, its highest peak memory in
# NAME_kb.
summary() {
    printf -v "$1_s" '%s' "$(median <"$work/$1_s")"
    printf -v "$1_cpu" '%s' "$(median <"$work/$1_cpu")"
    printf -v "$1_kb" '%s' "$(sort -g "$work/$1_kb" | tail -1)"
}
