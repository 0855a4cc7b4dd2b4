#!/usr/bin/env bash
# Configures and builds the project into build/ (or $LANDUO_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LANDUO_BUILD_DIR:-$root/build}"
launcher=()
if command -v ccache >/dev/null; then
  # Compiler cache: paths below the checkout's parent are hashed relative to
  # the build folder, so several checkouts and clean clones share the cache.
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$root")}" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
