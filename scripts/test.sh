#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with ctest.
# Tests that need a real X server start their own private Xvfb session.
# Ends with the list of skipped test functions (Qt Test's SKIP lines), so a skip
# never passes unseen.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build="${VORPIX_BUILD_DIR:-$root/_build}"
jobs="${VORPIX_TEST_JOBS:-$(nproc)}"
cd "$build"
rc=0
ctest --output-on-failure --timeout 600 -j "$jobs" "$@" || rc=$?
"$root/scripts/list-skips.sh" "$build/Testing/Temporary/LastTest.log"
exit "$rc"
