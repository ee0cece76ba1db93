#!/usr/bin/env bash
# Installs what is missing, builds what it runs (the viewer, the converter, the thumbnailer, the log
# library and the sample; not the tests, tools or fuzz targets) and starts the viewer on the bundled
# sample model, from the program folder so that its screenshots land there and not among the sources.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KESTREL_BUILD_DIR:-$root/build/release}
# The glTF validator serves only the tests.
KESTREL_DEPS_FOR_TESTS=0 bash "$root/scripts/deps.sh"
# The programs' sources compiled in batches: a first build in about half the time.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTREL_UNITY_BUILD=ON >/dev/null
targets=(rigbridge debug sample_model)
if grep -q '^KESTREL_BUILD_VIEWER:BOOL=OFF' "$build/CMakeCache.txt"; then
    viewer=0
else
    viewer=1
    targets+=(kestrel kestrel-thumbnailer sample_textures)
fi
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"
dist=$build/Kestrel
echo "The program folder: $dist"

if [ "$viewer" = 1 ]; then
    # A first run takes its textures from the sample's own textures folder (config.cfg next to
    # the viewer; the textures folder can be changed in the viewer later, Ctrl+Alt+T).
    if [ ! -f "$dist/config.cfg" ]; then
        printf '[settings]\ntextures=%s/\n' "$dist/samples/textures" >"$dist/config.cfg"
    fi
    cd "$dist"
    exec ./kestrel samples/sample.ogf
fi
# No viewer in this build: convert the sample to SMD instead.
work=$(mktemp -d)
cp "$dist/samples/sample.ogf" "$work/model.ogf"
(cd "$work" && "$dist/bin/rigbridge" model.ogf)
echo "SMD files written to $work/smd:"
ls -1 "$work/smd"
