#!/usr/bin/env bash
# Runs a test with its private socket folder in place: a short folder under /tmp, since
# a local socket's path is bounded (108 bytes) and the test's home under the build
# folder can be deeper than that allows. The folder goes with the test.
# Usage: test-sockets.sh <folder> -- cmd args...
set -uo pipefail
dir="$1"; shift
[ "${1:-}" = "--" ] && shift
rm -rf "$dir"
mkdir -m 700 "$dir" || { echo "test-sockets: cannot make $dir" >&2; exit 1; }
"$@"
rc=$?
rm -rf "$dir"
exit $rc
