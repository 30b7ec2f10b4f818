#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with ctest.
# Tests that need a real X server start their own private Xvfb session.
# Ends with the list of skipped test functions (Qt Test's SKIP lines), so a skip
# never passes unseen.
#
# scripts/test.sh --sanitize [ctest arguments] builds everything with AddressSanitizer
# and UndefinedBehaviorSanitizer in _build-sanitize (Debug) and runs the suite there,
# without the tests that crash on purpose (label "crashes"); see docs/testing.md.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
configure=()
select=()
if [ "${1:-}" = "--sanitize" ]; then
  shift
  export VORPIX_BUILD_DIR="${VORPIX_BUILD_DIR:-$root/_build-sanitize}"
  export VORPIX_BUILD_TYPE="${VORPIX_BUILD_TYPE:-Debug}"
  # Every report fails its test (UBSan only prints by default). Leaks are not looked
  # for: the program's services live until the process ends, by design. Freed memory is
  # held back from reuse up to 16 MB, not 256: the tests that read the program's peak
  # memory from outside would otherwise count the sanitizer's own hold.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:quarantine_size_mb=16}"
  export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
  configure=(-DVORPIX_SANITIZE=ON -DVORPIX_FUZZ=OFF -DVORPIX_BUILD_BENCH=OFF)
  select=(-LE crashes)
fi
"$root/scripts/setup.sh"
# A CI run starts from an empty compiler cache and leaves with the machine: filling the
# cache would only add to what the build writes to disk.
if [ "${CI:-}" = true ]; then
  export CCACHE_DISABLE=1
fi
"$root/scripts/build.sh" "${configure[@]}"
build="${VORPIX_BUILD_DIR:-$root/_build}"
jobs="${VORPIX_TEST_JOBS:-$(nproc)}"
cd "$build"
rc=0
ctest --output-on-failure --timeout 600 -j "$jobs" "${select[@]}" "$@" || rc=$?
"$root/scripts/list-skips.sh" "$build/Testing/Temporary/LastTest.log"
exit "$rc"
