#!/usr/bin/env bash
# The official MCP SDK client the end-to-end tests drive `vorpix --mcp` with, at the
# versions pinned by tests/e2e/mcpclient/package-lock.json, installed with `npm ci`
# into third_party/mcp-client; does nothing when that lock file is installed already.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
src="$root/tests/e2e/mcpclient"
dest="$root/third_party/mcp-client"
stamp="$dest/.vorpix-lock-sha256"
want="$(sha256sum "$src/package-lock.json" | cut -d' ' -f1)"

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && [ -d "$dest/node_modules/@modelcontextprotocol/sdk" ]; then
  exit 0
fi
command -v npm >/dev/null || { echo "setup: npm is needed for the MCP client tests" >&2; exit 1; }
echo "setup: installing the pinned MCP client packages"
rm -rf "$dest.tmp"
mkdir -p "$dest.tmp"
cp "$src/package.json" "$src/package-lock.json" "$dest.tmp/"
# npm ci installs exactly the lock file's versions and checks their recorded digests.
(cd "$dest.tmp" && npm ci --no-audit --no-fund --ignore-scripts --silent)
echo "$want" > "$dest.tmp/.vorpix-lock-sha256"
rm -rf "$dest"
mv "$dest.tmp" "$dest"
