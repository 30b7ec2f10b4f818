#!/usr/bin/env bash
# gifski, the outside program that makes high-quality GIFs from a recording's PNG
# frames. Installed with npm from the pinned lockfile in gifski/ into
# third_party/gifski (the package ships the program itself; nothing is built or run at
# install time); the build links it as bin/gifski beside the program, where the
# recorder looks for it. Does nothing when that lockfile is already installed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
dest="$root/third_party/gifski"
stamp="$dest/.vorpix-lock"
lock="$here/gifski/package-lock.json"
want="$(sha256sum "$lock" | cut -d' ' -f1)"

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && [ -x "$dest/node_modules/gifski/bin/debian/gifski" ]; then
  exit 0
fi
command -v npm >/dev/null || { echo "setup: npm is needed to fetch gifski" >&2; exit 1; }

echo "setup: installing gifski from its lockfile"
rm -rf "$dest.tmp"
mkdir -p "$dest.tmp"
cp "$here/gifski/package.json" "$lock" "$dest.tmp/"
# npm ci installs exactly the locked version and checks the package's digest.
(cd "$dest.tmp" && npm ci --ignore-scripts --no-audit --no-fund --silent)
"$dest.tmp/node_modules/gifski/bin/debian/gifski" --version >/dev/null
echo "$want" > "$dest.tmp/.vorpix-lock"
rm -rf "$dest"
mv "$dest.tmp" "$dest"
