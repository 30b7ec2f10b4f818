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
# Give it the default build (files compiled in batches, as CI and packages build) and
# a development build (-DVORPIX_UNITY_BUILD=OFF): the compiler keeps different helpers
# out of line in each, so each is run once and the lists are merged by position.
# Run it again when the code has changed much; names that are gone or new are
# harmless (new functions go after the ordered ones, as before).
# Usage: scripts/make-code-order.sh [build dir...]   (default: _build)
#        VORPIX_ORDER_FILE=<file> to write elsewhere than src/app/vorpix.order
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
order="${VORPIX_ORDER_FILE:-$root/src/app/vorpix.order}"
[ $# -gt 0 ] || set -- "$root/_build"
builds=()
for b in "$@"; do builds+=("$(cd "$b" && pwd)"); done

if [ -z "${VORPIX_ORDER_IN_SESSION:-}" ]; then
  for b in "${builds[@]}"; do
    [ -x "$b/src/vorpix" ] || { echo "no program at $b/src/vorpix: build it first" >&2; exit 1; }
  done
  exec env VORPIX_ORDER_IN_SESSION=1 VORPIX_ORDER_FILE="$order" "$root/scripts/x11-session.sh" \
    --screen 1920x1080 -- dbus-run-session -- "$0" "${builds[@]}"
fi

for tool in xdotool nm gcc python3; do
  command -v "$tool" >/dev/null || { echo "needs $tool (scripts/setup.sh installs it)" >&2; exit 1; }
done
work="$(mktemp -d)"
pid=
cleanup() { [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

gcc -O2 -shared -fPIC -o "$work/firstcall.so" "$here/codeorder/firstcall.c"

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
captured() { [ -n "$(ls -A "$work/home/Pictures/Vorpix/Screenshots" 2>/dev/null)" ]; }

# Runs one program ($1) through the scenario; the symbol values of its first calls go
# to $work/record.
record_run() {
  local program="$1" home="$work/home"
  # Every function of the program (global, local and weak ones), by symbol value.
  nm --defined-only "$program" | awk '$2 ~ /^[tTwW]$/ { print $1 }' | sort -u > "$work/functions"
  rm -rf "$home" "$work/record"
  mkdir -m 700 "$home"   # the socket folder must be private
  ( export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
           XDG_PICTURES_DIR="$home/Pictures" VORPIX_SOCKET_DIR="$home" \
           FIRSTCALL_FUNCTIONS="$work/functions" FIRSTCALL_OUTPUT="$work/record" \
           LD_PRELOAD="$work/firstcall.so"
    unset VORPIX_DEV
    exec "$program" --minimized > "$work/log" 2>&1 ) &
  pid=$!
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
}

# The names of the functions of program $1 in the order of $work/record, into $2.
record_names() {
  python3 - "$1" "$work/record" "$2" <<'PY'
import struct, subprocess, sys
program, record, listing = sys.argv[1:]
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
with open(listing, 'w') as f:
    f.write('\n'.join(lines) + '\n')
print(f'{program}: {len(lines)} of {len(set(n for v in names.values() for n in v))} functions ran')
PY
}

lists=()
for b in "${builds[@]}"; do
  record_run "$b/src/vorpix"
  record_names "$b/src/vorpix" "$work/list.${#lists[@]}"
  lists+=("$work/list.${#lists[@]}")
done

# One order from all runs: each name at its earliest relative position in any of them.
python3 - "$order" "${lists[@]}" <<'PY'
import sys
order, lists = sys.argv[1], sys.argv[2:]
rank = {}
for n, path in enumerate(lists):
    names = open(path).read().split()
    for i, name in enumerate(names):
        rank[name] = min(rank.get(name, (2.0,)), (i / max(len(names), 1), n, i))
merged = sorted(rank, key=rank.get)
with open(order, 'w') as f:
    f.write('# The program\'s functions in the order of their first call in a run of\n'
            '# start, rest, F6 and Ctrl+F6. Made by scripts/make-code-order.sh; do not edit.\n')
    f.write('\n'.join(merged) + '\n')
print(f'{len(merged)} functions written to {order}')
PY
