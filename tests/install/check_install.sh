#!/usr/bin/env bash
# Installs the build into a temporary prefix (through DESTDIR, as packaging does) and checks what a
# system install gives: exactly the expected files, a valid desktop entry and MIME package, a log
# library that another CMake project finds and links, and a viewer that, with its install folder
# read-only, keeps its settings under the user's home across runs.
#   check_install.sh BUILD_DIR SOURCE_DIR [CALLER_FLAGS]
# CALLER_FLAGS: compiler flags for the library's caller (the sanitizers of a sanitised build).
set -euo pipefail
build=$1
source=$2
caller_flags=${3:-}
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# The export file of the log library's targets is named after the build type.
normalise() { sed 's|KestrelDebugTargets-[a-z]*\.cmake$|KestrelDebugTargets-CONFIG.cmake|' | LC_ALL=C sort; }
wait_for() {  # wait_for WHAT COMMAND...: until the command succeeds, at most 30 s
    local what=$1; shift
    for _ in $(seq 300); do "$@" && return 0; sleep 0.1; done
    fail "gave up waiting for $what"
}

# 1. The file list. The prefix is not /usr, so libraries go to lib/ on every distribution.
prefix=/opt/kestrel
DESTDIR=$work/dest cmake --install "$build" --prefix "$prefix" >/dev/null
root=$work/dest$prefix
(cd "$root" && find . \( -type f -o -type l \) | sed 's|^\./||' | normalise) >"$work/files.txt"
if [ ! -x "$root/bin/kestrel" ]; then
    # A build without the viewer installs the converter and the log library only.
    grep -v -e '^bin/kestrel' -e '^share/' "$source/tests/install/expected-files.txt" >"$work/expected.txt"
    grep -e '^share/doc/' -e '^share/man/man1/rigbridge' "$source/tests/install/expected-files.txt" >>"$work/expected.txt"
    sort -o "$work/expected.txt" "$work/expected.txt"
else
    cp "$source/tests/install/expected-files.txt" "$work/expected.txt"
fi
diff -u "$work/expected.txt" "$work/files.txt" || fail "the installed files differ from tests/install/expected-files.txt"

# 2. The log library through its package configuration.
cmake -S "$source/tests/install/consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$root" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$caller_flags" -DCMAKE_EXE_LINKER_FLAGS="$caller_flags" >"$work/consumer.log" 2>&1 || { cat "$work/consumer.log"; fail "find_package(KestrelDebug)"; }
cmake --build "$work/consumer" >>"$work/consumer.log" 2>&1 || { cat "$work/consumer.log"; fail "linking Kestrel::debug"; }
"$work/consumer/consumer" "$work/consumer.txt" || fail "the consumer's log call"
grep -q "from an installed caller" "$work/consumer.txt" || fail "the consumer's log line"

[ -x "$root/bin/kestrel" ] || exit 0

# 3. Desktop entry and MIME package as the desktop's own tools read them.
desktop-file-validate "$root/share/applications/kestrel.desktop" || fail "desktop-file-validate"
xmllint --noout "$root/share/mime/packages/kestrel.xml" || fail "MIME package XML"
mkdir -p "$work/mime/packages"
cp "$root/share/mime/packages/kestrel.xml" "$work/mime/packages/"
update-mime-database "$work/mime" >"$work/mime.log" 2>&1 || { cat "$work/mime.log"; fail "update-mime-database"; }
grep -q 'application/x-ogf:\*\.ogf' "$work/mime/globs2" || fail "no *.ogf glob in the MIME database"

# 4. The installed viewer with a read-only install folder and a fresh home: the first close saves
# the settings under the home; a value changed there is read by the next run and saved again. The
# home starts with the textures folder alone (without one, the start-up warns in a message box
# and waits for the user). The viewer is asked to end with SIGTERM once it has opened the model
# (its working copy appears), and closes as the user would.
chmod -R a-w "$root"
home=$work/home
mkdir -p "$home"
run_viewer() {
    env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME="$home" \
        bash "$source/tests/support/own-display.sh" "$root/bin/kestrel" \
        "$root/share/kestrel/samples/sample.ogf" >"$work/viewer.log" 2>&1 &
    local pid=$!
    wait_for "the viewer to open the sample" test -f "$home/.cache/kestrel/model.ogf"
    # own-display.sh runs the viewer as its child: signal the viewer itself.
    pkill -TERM -f "^$root/bin/kestrel" || fail "no viewer process to end"
    wait "$pid" || { cat "$work/viewer.log"; fail "the viewer did not end cleanly"; }
}
config=$home/.config/kestrel/config.cfg
mkdir -p "$(dirname "$config")"
printf '[settings]\ntextures=%s/\n' "$root/share/kestrel/samples/textures" >"$config"
run_viewer
[ -f "$config" ] || fail "the first close saved no settings in $config"
grep -qi '^FOV_Value.Value=85' "$config" || fail "the saved settings lack the default field of view"
[ ! -e "$home/.cache/kestrel/model.ogf" ] || fail "the working copy was left behind"
sed -i 's/^FOV_Value.Value=85/FOV_Value.Value=60/I' "$config"
run_viewer
grep -qi '^FOV_Value.Value=60' "$config" || fail "the second run did not keep the changed field of view"
[ -z "$(find "$root" -newer "$work/expected.txt" -print -quit)" ] || fail "the viewer wrote into its install folder"

# 5. The installed thumbnailer as a file manager runs it: without a display, with the user's
# settings (the textures folder of the home above), a square picture.
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CONFIG_HOME HOME="$home" "$root/bin/kestrel-thumbnailer" -s 128 \
    "$root/share/kestrel/samples/sample.ogf" "$work/thumb.png" || fail "the thumbnailer"
[ "$(file -b "$work/thumb.png" | cut -d, -f1-2)" = "PNG image data, 128 x 128" ] ||
    fail "the thumbnail is not a 128 x 128 PNG: $(file -b "$work/thumb.png")"
echo "install checks passed"
