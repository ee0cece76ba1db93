# Sourced by the converter benchmarks: takes their arguments ([build-dir] [BONES TRIANGLES MOTIONS
# FRAMES]), checks the tools, makes the large model in a scratch folder removed at exit, and gives
# the helpers both use (clock, processor time and peak memory from /usr/bin/time -v, a timed run,
# the median of numbers given one a line, the summary of timed runs). Sets: root, build, ogfgen,
# rigbridge, work, model, input_bytes.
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
[ -x /usr/bin/time ] || { echo "missing /usr/bin/time (apt-get install time)" >&2; exit 1; }

work=$(mktemp -d "$build/bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
model=$work/large.ogf
"$ogfgen" large "$model" "${size[@]}"
input_bytes=$(stat -c %s "$model")

now() { date +%s.%N; }
calc() { awk "BEGIN { printf \"%.6f\", $* }"; }
cpu() { awk -F': ' '/User time|System time/ {s += $2} END {printf "%.3f", s}' "$1"; }
peak() { awk -F': ' '/Maximum resident set size/ {print $2}' "$1"; }
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# timed NAME COMMAND...: runs the command under /usr/bin/time and adds its wall time, processor
# time and peak memory as a line each to $work/NAME_s, $work/NAME_cpu and $work/NAME_kb.
timed() {
    local name=$1 start end
    shift
    start=$(now)
    /usr/bin/time -v -o "$work/$name-time.txt" "$@"
    end=$(now)
    echo "$(calc "$end - $start")" >>"$work/${name}_s"
    echo "$(cpu "$work/$name-time.txt")" >>"$work/${name}_cpu"
    echo "$(peak "$work/$name-time.txt")" >>"$work/${name}_kb"
}
# summary NAME: the medians of NAME's timed runs in NAME_s and NAME_cpu, its highest peak memory in
# NAME_kb.
summary() {
    printf -v "$1_s" '%s' "$(median <"$work/$1_s")"
    printf -v "$1_cpu" '%s' "$(median <"$work/$1_cpu")"
    printf -v "$1_kb" '%s' "$(sort -g "$work/$1_kb" | tail -1)"
}
