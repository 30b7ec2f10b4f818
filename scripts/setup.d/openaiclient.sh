#!/usr/bin/env bash
# The official OpenAI client the AI benchmark drives the scripted tool loop with, at the
# version pinned by bench/ai/openaiclient/package-lock.json, into third_party/openai-client.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
. "$root/scripts/npm-lock-install.sh"
npm_lock_install "the pinned OpenAI client package" "$root/bench/ai/openaiclient" "$root/third_party/openai-client" \
  node_modules/openai
