#!/usr/bin/env bash
# Prints what the last ctest run skipped, one a line with its reason, from ctest's log
# (default: _build/Testing/Temporary/LastTest.log): the test functions Qt Test skipped
# ("SKIP   : ") and the scripts that skipped as a whole (their "SKIP: " line and exit
# code 77, which ctest's log records as passed).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
log="${1:-${VORPIX_BUILD_DIR:-$root/_build}/Testing/Temporary/LastTest.log}"
skips=""
if [ -f "$log" ]; then
  skips="$(awk '
    /^[0-9]+\/[0-9]+ Testing: / { test = $3 }
    /^SKIP   : / { sub(/^SKIP   : /, ""); print "  " $0; next }
    /^SKIP: /    { sub(/^SKIP: /, ""); print "  " test " (whole script): " $0 }
  ' "$log" | sort -u || true)"
fi
if [ -z "$skips" ]; then
  echo "Skipped test functions: none"
else
  echo "Skipped test functions ($(printf '%s\n' "$skips" | wc -l)):"
  printf '%s\n' "$skips"
fi
