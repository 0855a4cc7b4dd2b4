#!/usr/bin/env bash
# Installs what is missing, builds, and starts the desktop program.
# The program keeps its state file in the folder it starts in: build/bin.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build="${LANDUO_BUILD_DIR:-$root/build}"
cd "$build/bin"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" ./landuo "$@"
fi
exec ./landuo "$@"
