#!/usr/bin/env bash
# Runs one test in folders of its own run: a fresh home (HOME, the XDG folders and a
# private runtime folder) under the build tree, and a short socket folder under /tmp,
# since a local socket's path is bounded (108 bytes) and the home can be deeper than
# that allows. Two runs of the same test at once never share either, and no run finds
# what an earlier one left. The socket folder always goes with the run; the home goes
# when the test passes and is kept (and named) when it fails.
# Usage: test-env.sh <home prefix> -- cmd args...
set -uo pipefail
prefix="$1"; shift
[ "${1:-}" = "--" ] && shift
mkdir -p "$(dirname "$prefix")" || exit 1
home="$(mktemp -d "$prefix.XXXXXX")" || { echo "test-env: cannot make a home at $prefix" >&2; exit 1; }
sockets="$(mktemp -d /tmp/vorpix-test-XXXXXXXX)" || { echo "test-env: cannot make a socket folder" >&2; exit 1; }
chmod 755 "$home"
mkdir -m 700 "$home/runtime"
export HOME="$home" VORPIX_TEST_HOME="$home" VORPIX_SOCKET_DIR="$sockets"
export XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache"
export XDG_RUNTIME_DIR="$home/runtime"
"$@"
rc=$?
rm -rf "$sockets"
if [ "$rc" -eq 0 ]; then
  rm -rf "$home"
else
  echo "test-env: the test's home is kept at $home" >&2
fi
exit $rc
