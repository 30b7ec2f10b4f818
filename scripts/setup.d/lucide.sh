#!/usr/bin/env bash
# The Lucide icon set (ISC licence) the icon factory compiles into the program's
# resources. Installed with npm at a pinned release into third_party/lucide-static;
# does nothing when that release is already there.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
version="0.390.0"
integrity="sha512-KvQaJECPEd7VU4rl1Lz8rDIyLKAJ/OBbSHkXrEeEj0qPSOxHKvPYD+9ZLxZ3baIXUszswV2YlAgeVK+33wmfjQ=="
dest="$root/third_party/lucide-static"
stamp="$dest/.vorpix-version"

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ] && [ -d "$dest/icons" ]; then
  exit 0
fi
command -v npm >/dev/null || { echo "setup: npm is needed to fetch lucide-static" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo "setup: fetching lucide-static@$version"
(cd "$work" && npm pack "lucide-static@$version" --silent >/dev/null)
tarball="$work/lucide-static-$version.tgz"
actual="$(node -e 'const c=require("crypto"),f=require("fs");process.stdout.write("sha512-"+c.createHash("sha512").update(f.readFileSync(process.argv[1])).digest("base64"))' "$tarball")"
if [ "$actual" != "$integrity" ]; then
  echo "setup: lucide-static@$version does not match its pinned digest" >&2
  exit 1
fi
mkdir -p "$work/x"
tar xzf "$tarball" -C "$work/x"
rm -rf "$dest.tmp"
mkdir -p "$root/third_party"
# Only what the build reads: the icon files and the licence.
mkdir -p "$dest.tmp"
cp -r "$work/x/package/icons" "$work/x/package/LICENSE" "$work/x/package/package.json" "$dest.tmp/"
echo "$version" > "$dest.tmp/.vorpix-version"
rm -rf "$dest"
mv "$dest.tmp" "$dest"
