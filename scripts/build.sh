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
# When the lists of sources changed since the last configure, make automoc scan again:
# with CMake 3.25 and Qt 6.4 it can miss headers added to an existing build folder.
if [ -n "$(find "$root/src" "$root/tests" "$root/bench" -name CMakeLists.txt -newer "$build/build.ninja" 2>/dev/null | head -1)" ]; then
  find "$build" -path '*_autogen/timestamp' -delete 2>/dev/null || true
fi
cmake --build "$build" -j "$jobs"
