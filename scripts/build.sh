#!/usr/bin/env bash
# Configures (once) and builds the whole tree into _build/ (or $VORPIX_BUILD_DIR).
# The folder is deliberately not called "build": an executable under a "build"
# folder starts in the development world.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VORPIX_BUILD_DIR:-$root/_build}"
type="${VORPIX_BUILD_TYPE:-RelWithDebInfo}"
jobs="${VORPIX_JOBS:-$(nproc)}"

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" "$@"
fi
cmake --build "$build" -j "$jobs"
