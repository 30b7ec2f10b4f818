#!/usr/bin/env bash
# s3rver, the S3-compatible server the upload tests and the upload benchmark talk to,
# and aws4, the reference signer those tests check signatures with, from the pinned
# lockfile in s3rver/ into third_party/s3rver.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
. "$root/scripts/npm-lock-install.sh"
npm_lock_install s3rver "$here/s3rver" "$root/third_party/s3rver" node_modules/s3rver
