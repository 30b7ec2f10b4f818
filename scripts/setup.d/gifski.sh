#!/usr/bin/env bash
# gifski, the outside program that makes high-quality GIFs from a recording's PNG
# frames, from the pinned lockfile in gifski/ into third_party/gifski (the package
# ships the program itself; nothing is built or run at install time). The build links
# it as bin/gifski beside the program, where the recorder looks for it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
. "$root/scripts/npm-lock-install.sh"
NPM_LOCK_VERIFY="node_modules/gifski/bin/debian/gifski --version >/dev/null" \
  npm_lock_install gifski "$here/gifski" "$root/third_party/gifski" node_modules/gifski/bin/debian/gifski
