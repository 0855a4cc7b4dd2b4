#!/usr/bin/env bash
# Builds the Debian package (build/package/landuo_<version>_<arch>.deb, or under
# $LANDUO_BUILD_DIR) with CPack and checks it with lintian. Install it with
#   sudo apt install ./build/package/landuo_*.deb
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LANDUO_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
rm -f "$build"/package/landuo_*.deb
(cd "$build" && cpack -G DEB -B "$build/package" >/dev/null)
deb="$(ls "$build"/package/landuo_*.deb)"
lintian --fail-on error "$deb"
echo "$deb"
