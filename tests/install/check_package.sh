#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks what apt would install from it: its
# control data (name, architecture, dependencies found from the binaries), its files (the same
# list as a plain install under /usr) and what lintian finds. Installing it needs root; reading it
# does not.
#   check_package.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# The export file of the log library's targets is named after the build type.
normalise() { sed 's|KestrelDebugTargets-[a-z]*\.cmake$|KestrelDebugTargets-CONFIG.cmake|' | LC_ALL=C sort; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log"; fail "cpack -G DEB"; }
deb=$(find "$work/out" -maxdepth 1 -name 'kestrel_*.deb' -print -quit)
[ -n "$deb" ] || fail "no kestrel_*.deb was made"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kestrel ] || fail "package name $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture $(field Architecture)"
depends=$(field Depends)
for library in libc6 libstdc++6 libqt6widgets6 libqt6openglwidgets6 libdevil1c2; do
    grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library: $depends"
done
[ -n "$(field Description)" ] || fail "no description"

dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | normalise >"$work/files.txt"
cp "$source/tests/install/expected-files.txt" "$work/expected.txt"
diff -u "$work/expected.txt" "$work/files.txt" || fail "the package's files differ from the install list"
# Debian's own package checker: warnings are allowed, errors are not.
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; fail "lintian"; }
echo "package checks passed: $(basename "$deb")"
