#!/usr/bin/env bash
# Runs one test program on an X server of its own: own-display.sh PROGRAM [ARGUMENTS...]
#
# Tests that show windows, take the keyboard focus or open modal dialogs must not share an X server:
# without a window manager, whichever process activates a window last takes the input focus from
# every other process's windows, so a parallel ctest run makes focus and activation waits fail at
# random. Xvfb picks a free display number itself (-displayfd), so parallel starts never collide.
# Listing the tests (--gtest_list_tests, ctest's discovery) needs no display and starts none.
set -euo pipefail

for arg in "$@"; do
    case $arg in --gtest_list_tests*) exec "$@" ;; esac
done

dir=$(mktemp -d "${TMPDIR:-/tmp}/kestrel-x.XXXXXX")
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" \
    >"$dir/log" 2>&1 &
xpid=$!
cleanup() {
    kill "$xpid" 2>/dev/null || true
    wait "$xpid" 2>/dev/null || true
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Xvfb writes the display number once it accepts clients; end of file means it failed to start.
if ! read -r number <"$dir/display"; then
    echo "own-display.sh: Xvfb did not start:" >&2
    cat "$dir/log" >&2
    exit 1
fi
status=0
DISPLAY=":$number" XAUTHORITY=/dev/null "$@" || status=$?
exit "$status"
