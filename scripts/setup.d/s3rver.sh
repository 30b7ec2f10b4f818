#!/usr/bin/env bash
# s3rver, the S3-compatible server the upload tests and the upload benchmark talk to,
# and aws4, the reference signer those tests check signatures with. Installed with
# npm from the pinned lockfile in s3rver/ into third_party/s3rver; does nothing when
# that lockfile is already installed there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
dest="$root/third_party/s3rver"
stamp="$dest/.vorpix-lock"
lock="$here/s3rver/package-lock.json"
want="$(sha256sum "$lock" | cut -d' ' -f1)"

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && [ -d "$dest/node_modules/s3rver" ]; then
  exit 0
fi
command -v npm >/dev/null || { echo "setup: npm is needed to fetch s3rver" >&2; exit 1; }

echo "setup: installing s3rver from its lockfile"
rm -rf "$dest.tmp"
mkdir -p "$dest.tmp"
cp "$here/s3rver/package.json" "$lock" "$dest.tmp/"
# npm ci installs exactly the locked versions and checks each package's digest.
(cd "$dest.tmp" && npm ci --ignore-scripts --no-audit --no-fund --silent)
echo "$want" > "$dest.tmp/.vorpix-lock"
rm -rf "$dest"
mv "$dest.tmp" "$dest"
