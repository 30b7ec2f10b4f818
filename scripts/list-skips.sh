#!/usr/bin/env bash
# Prints the test functions Qt Test skipped in the last ctest run, one a line with
# its reason, from ctest's log (default: _build/Testing/Temporary/LastTest.log).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
log="${1:-${VORPIX_BUILD_DIR:-$root/_build}/Testing/Temporary/LastTest.log}"
skips=""
if [ -f "$log" ]; then
  skips="$(grep -a '^SKIP   : ' "$log" | sed 's/^SKIP   : /  /' | sort -u || true)"
fi
if [ -z "$skips" ]; then
  echo "Skipped test functions: none"
else
  echo "Skipped test functions ($(printf '%s\n' "$skips" | wc -l)):"
  printf '%s\n' "$skips"
fi
