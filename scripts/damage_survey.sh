#!/usr/bin/env bash
# How each program takes every damaged model the OGF writer makes (ogfgen damaged): per use, how
# many give a whole output without a warning, how many a whole output with warnings, how many are
# refused (exit 1, one line). Any other exit status is listed: it would be a fault.
#   bash scripts/damage_survey.sh BUILD_DIR
set -uo pipefail
build=$(cd "${1:?usage: damage_survey.sh BUILD_DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tools/ogfgen" damaged "$work/in" >/dev/null
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
rigbridge="$build/Kestrel/bin/rigbridge"
kestrel="$build/Kestrel/kestrel"

survey() {  # name, then the command without its model file
    local name=$1 whole=0 warned=0 refused=0 other=0 err rc
    shift
    for f in "$work"/in/*.ogf; do
        rm -rf "$work/out" && mkdir -p "$work/out"
        err=$(cd "$work/out" && "$@" "$f" 2>&1 >/dev/null)
        rc=$?
        if [ $rc -eq 0 ] && grep -qi warning <<<"$err"; then warned=$((warned + 1))
        elif [ $rc -eq 0 ]; then whole=$((whole + 1))
        elif [ $rc -eq 1 ]; then refused=$((refused + 1))
        else other=$((other + 1)); echo "  exit $rc: $(basename "$f")" >&2; fi
    done
    printf '%-16s %d models: %d whole, %d whole with warnings, %d refused, %d other\n' "$name" \
        $((whole + warned + refused + other)) $whole $warned $refused $other
}
survey "SMD" "$rigbridge"
survey "OBJ" "$rigbridge" --obj "$work/out/m.obj"
survey "glTF" "$rigbridge" --gltf "$work/out/m.glb"
# A picture prints no warnings (the window shows them): its "whole" count includes the models drawn
# without a damaged part.
survey "kestrel --output" env -u DISPLAY -u WAYLAND_DISPLAY "$kestrel" --output "$work/out/m.png"
