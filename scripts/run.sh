#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program's main job on the bundled sample model.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KESTREL_BUILD_DIR:-$root/build/release}
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release
dist=$build/Kestrel
sample=$dist/samples/sample.ogf

if [ -x "$dist/kestrel" ]; then
    # A first run takes its textures from the sample's own textures folder (config.cfg next to
    # the viewer; the textures folder can be changed in the viewer later, Ctrl+Alt+T).
    if [ ! -f "$dist/config.cfg" ]; then
        printf '[settings]\ntextures=%s/\n' "$dist/samples/textures" >"$dist/config.cfg"
    fi
    exec "$dist/kestrel" "$sample"
fi
# No viewer in this build: convert the sample to SMD instead.
work=$(mktemp -d)
cp "$sample" "$work/model.ogf"
(cd "$work" && "$dist/bin/rigbridge" model.ogf)
echo "SMD files written to $work/smd:"
ls -1 "$work/smd"
