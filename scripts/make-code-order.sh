#!/usr/bin/env bash
# Writes src/app/vorpix.order: the program's functions in the order a real run calls
# them first. The linker lays the program's code out in that order, so what the
# start, the tray at rest and the first capture run lies together on few pages
# instead of being spread over the whole program (see src/CMakeLists.txt).
#
# The run: start in the tray, the idle time after the start (with the preparation of
# the capture overlay), F6 with the overlay shown and closed, then Ctrl+F6 (a
# full-screen capture to clipboard, file and history) and the quiet time after it.
# It runs on a private X screen with a session bus and a home of its own, with an
# ordinary build of the program: a small preloaded recorder
# (scripts/codeorder/firstcall.c) notes each function's first call.
#
# Run it again when the code has changed much; names that are gone or new are
# harmless (new functions go after the ordered ones, as before).
# Usage: scripts/make-code-order.sh [build dir] [order file]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="$(cd "${1:-$root/_build}" && pwd)"
order="${2:-$root/src/app/vorpix.order}"
program="$build/src/vorpix"

if [ -z "${VORPIX_ORDER_IN_SESSION:-}" ]; then
  [ -x "$program" ] || { echo "no program at $program: build it first" >&2; exit 1; }
  exec env VORPIX_ORDER_IN_SESSION=1 "$root/scripts/x11-session.sh" --screen 1920x1080 -- \
    dbus-run-session -- "$0" "$build" "$order"
fi

for tool in xdotool nm gcc python3; do
  command -v "$tool" >/dev/null || { echo "needs $tool (scripts/setup.sh installs it)" >&2; exit 1; }
done
work="$(mktemp -d)"
pid=
cleanup() { [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

gcc -O2 -shared -fPIC -o "$work/firstcall.so" "$here/codeorder/firstcall.c"
# Every function of the program (global, local and weak ones), by symbol value.
nm --defined-only "$program" | awk '$2 ~ /^[tTwW]$/ { print $1 }' | sort -u > "$work/functions"

home="$work/home"; mkdir -m 700 "$home"   # the socket folder must be private
( export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
         XDG_PICTURES_DIR="$home/Pictures" VORPIX_SOCKET_DIR="$home" \
         FIRSTCALL_FUNCTIONS="$work/functions" FIRSTCALL_OUTPUT="$work/record" \
         LD_PRELOAD="$work/firstcall.so"
  unset VORPIX_DEV
  exec "$program" --minimized > "$work/log" 2>&1 ) &
pid=$!

# Waits up to 30 s until the command succeeds.
await() {
  for _ in $(seq 1 300); do "$@" && return 0; kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  echo "gave up waiting for: $*" >&2; tail -20 "$work/log" >&2; return 1
}
logged() { grep -q "$1" "$work/log"; }
overlay_shown() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    [ "$(xdotool getwindowgeometry --shell "$w" | awk -F= '/^WIDTH/ { print $2 }')" -ge 1920 ] && return 0
  done
  return 1
}
overlay_gone() { ! overlay_shown; }
captured() { [ -n "$(ls -A "$home/Pictures/Vorpix/Screenshots" 2>/dev/null)" ]; }

await logged "Vorpix ready"
await logged "Overlay prepared"
sleep 20  # the tray at rest: what runs in the first moments idle (the update check at 5 s, timers)
xdotool mousemove 400 300 key F6
await overlay_shown
xdotool mousemove 600 500 key Escape
await overlay_gone
xdotool key ctrl+F6
await captured
await logged "Capture memory released"
kill -KILL "$pid"; wait "$pid" 2>/dev/null || true; pid=

python3 - "$program" "$work/record" "$order" <<'PY'
import struct, subprocess, sys
program, record, order = sys.argv[1:]
names = {}
out = subprocess.run(['nm', '--defined-only', program], capture_output=True, text=True, check=True).stdout
for line in out.splitlines():
    parts = line.split()
    if len(parts) == 3 and parts[1] in 'tTwW':
        names.setdefault(int(parts[0], 16), []).append(parts[2])
# The resolvers of functions built for several processors run while the program is
# loaded, before the recorder is there: they come first.
resolvers = [parts[2] for parts in (line.split() for line in out.splitlines())
             if len(parts) == 3 and parts[1] == 'i']
data = open(record, 'rb').read()
seen, lines = set(resolvers), list(resolvers)
for (value,) in struct.iter_unpack('<Q', data):
    for name in names.get(value, []):
        if name not in seen:
            seen.add(name)
            lines.append(name)
with open(order, 'w') as f:
    f.write('# The program\'s functions in the order of their first call in a run of\n'
            '# start, rest, F6 and Ctrl+F6. Made by scripts/make-code-order.sh; do not edit.\n')
    f.write('\n'.join(lines) + '\n')
print(f'{len(lines)} functions of {len(set(n for v in names.values() for n in v))} written to {order}')
PY
