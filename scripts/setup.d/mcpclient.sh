#!/usr/bin/env bash
# The official MCP SDK client the end-to-end tests drive `vorpix --mcp` with, at the
# versions pinned by tests/e2e/mcpclient/package-lock.json, into third_party/mcp-client.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
. "$root/scripts/npm-lock-install.sh"
npm_lock_install "the pinned MCP client packages" "$root/tests/e2e/mcpclient" "$root/third_party/mcp-client" \
  node_modules/@modelcontextprotocol/sdk
