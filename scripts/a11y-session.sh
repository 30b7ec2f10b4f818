#!/usr/bin/env bash
# Runs a command beside a private session D-Bus and accessibility bus (at-spi2-core):
# programs started by the command expose their controls there, and the program's
# element functions read them. Accessibility is switched on for the session
# (org.a11y.Status IsEnabled), so Qt and GTK programs register themselves.
# Usage: a11y-session.sh -- cmd args...   (inside an X session: x11-session.sh)
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/test-time.sh"
[ "${1:-}" = "--" ] && shift
dir="$(mktemp -d /tmp/vorpix-a11y-XXXXXX)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT

launcher=""
for c in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$c" ] && { launcher="$c"; break; }
done
[ -n "$launcher" ] || { echo "a11y-session: at-spi-bus-launcher (at-spi2-core, installed by scripts/setup.sh) is missing" >&2; exit 1; }

dbus-daemon --session --nofork --nopidfile --address="unix:path=$dir/session" --print-address=3 3>"$dir/address" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 1 "$(scaled_tries 200)"); do [ -s "$dir/address" ] && break; sleep 0.025; done
[ -s "$dir/address" ] || { echo "a11y-session: the session bus did not start" >&2; exit 1; }
export DBUS_SESSION_BUS_ADDRESS="$(head -1 "$dir/address")"

"$launcher" --launch-immediately >/dev/null 2>&1 &
pids+=($!)
address=""
for _ in $(seq 1 "$(scaled_tries 200)"); do
  address="$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
               --method org.a11y.Bus.GetAddress 2>/dev/null | sed -n "s/^('\(.*\)',)$/\1/p")" || true
  [ -n "$address" ] && break
  sleep 0.05
done
[ -n "$address" ] || { echo "a11y-session: the accessibility bus did not start" >&2; exit 1; }
gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
  --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled '<true>' >/dev/null
# Qt 6.4 ignores the bus when AT_SPI_BUS_ADDRESS is set (it signals before it listens);
# programs find the bus through org.a11y.Bus on the session bus instead.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
unset NO_AT_BRIDGE

set +e
"$@"
rc=$?
exit $rc
