#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, only those that are missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev libqt6opengl6-dev libgl-dev libglu1-mesa-dev libegl-dev libegl-mesa0
    libdevil-dev libjpeg-dev
    xvfb xauth x11-utils xdg-utils shared-mime-info locales procps
    hyperfine time ccache
    clang-format-14 git
    libtsan2
    librsvg2-bin desktop-file-utils libxml2-utils dpkg-dev file lintian
    # glTF and OBJ export: the glTF library with the JSON and image writer it builds on; the
    # export tests' independent importer and the validator's runtime.
    libtinygltf-dev nlohmann-json3-dev libstb-dev assimp-utils nodejs
    # The DDS decoder's test holds it against Pillow's DDS reader, run with Debian's python3.
    python3-pil
    # Qt's own texts (file and colour dialogs, standard buttons) in the interface's language.
    qt6-translations-l10n
)
if [ "${KESTREL_WITH_FUZZ:-0}" = 1 ]; then
    packages+=(clang libclang-rt-14-dev)
fi
# Only to make the glTF test inputs of another tool again (tests/data/gltf/make_blender.py); the
# files are in the repository, so neither the build nor the tests need them.
if [ "${KESTREL_WITH_BLENDER:-0}" = 1 ]; then
    packages+=(blender python3-numpy)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
# npm comes with some builds of nodejs, and Debian's own npm package conflicts with those.
command -v npm >/dev/null 2>&1 || missing+=(npm)

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

[ "${KESTREL_DEPS_FOR_TESTS:-1}" = 0 ] && exit 0
# The Khronos glTF validator for the export tests: the version pinned in tests/gltf/package.json,
# checked against the integrity hashes of its lock file, installed into tests/gltf/node_modules.
root=$(cd "$(dirname "$0")/.." && pwd)
validator=$root/tests/gltf
if ! (cd "$validator" && node -e '
        const want = require("./package.json").dependencies["gltf-validator"];
        process.exit(require("./node_modules/gltf-validator/package.json").version === want ? 0 : 1);
    ' 2>/dev/null); then
    (cd "$validator" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi
