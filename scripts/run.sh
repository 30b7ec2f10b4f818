#!/usr/bin/env bash
# Installs what is missing, builds, and starts vorpix. Without an X display it
# starts a private Xvfb desktop (window manager and tray host included) and says so.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
exe="${VORPIX_BUILD_DIR:-$root/_build}/src/vorpix"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$exe" "$@"
fi
echo "run: no X display found: starting vorpix on a private Xvfb desktop (openbox and a tray host)."
echo "run: the program runs headless there; stop it with Ctrl+C, or with '$exe --quit'"
echo "run: from any terminal of yours (that needs no display)."
exec "$root/scripts/x11-session.sh" -- "$exe" "$@"
