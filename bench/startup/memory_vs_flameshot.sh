#!/usr/bin/env bash
# Resident memory of the program idle in the tray, right after a full-screen capture
# (Ctrl+F6: clipboard, file, history, toast) and 10 s and 15 s after it, beside the
# flameshot daemon doing the same (`flameshot full -c -p`: clipboard and file), in the same run, on a private
# 1920×1080 X screen with a tray and a session bus. Both start with a home of their
# own. "idle" is read 20 s after the start, when the start-up work done in idle time
# is over. Prints VmRSS (with the proportional set size and the anonymous memory) of
# both and the ratios.
# Usage: bench/startup/memory_vs_flameshot.sh [build dir] [WxH]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/_build}" && pwd)"
screen="${2:-1920x1080}"

if [ -z "${VORPIX_BENCH_IN_SESSION:-}" ]; then
  exec env VORPIX_BENCH_IN_SESSION=1 "$root/scripts/x11-session.sh" --screen "$screen" -- \
    dbus-run-session -- "$0" "$build" "$screen"
fi

for tool in flameshot xdotool; do
  command -v "$tool" >/dev/null || { echo "needs $tool (scripts/setup.sh installs it)" >&2; exit 1; }
done
work="$(mktemp -d)"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

rss() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
pss() { awk '/^Pss:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/smaps_rollup"; }
# The process's own memory (heap, stacks, images): what no other process shares and
# the file cache cannot take back.
anon() { awk '/^Anonymous:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/smaps_rollup"; }
wait_file() { for _ in $(seq 1 200); do [ -n "$(ls -A "$1" 2>/dev/null)" ] && return 0; sleep 0.1; done; return 1; }
report() { printf '%-10s %-22s RSS %6s MB   PSS %6s MB   anonymous %6s MB\n' "$1" "$2" "$(rss "$3")" "$(pss "$3")" "$(anon "$3")"; }
declare -A figure

# --- vorpix
vhome="$work/vorpix"; mkdir -m 700 "$vhome"   # private, as the socket folder must be
( export HOME="$vhome" XDG_DATA_HOME="$vhome/data" XDG_CONFIG_HOME="$vhome/config" \
         XDG_PICTURES_DIR="$vhome/Pictures" VORPIX_SOCKET_DIR="$vhome"
  exec "$build/src/vorpix" --minimized > "$work/vorpix.log" 2>&1 ) &
vpid=$!; pids+=("$vpid")
for _ in $(seq 1 200); do grep -q "Vorpix ready" "$work/vorpix.log" 2>/dev/null && break; sleep 0.1; done
grep -q "Vorpix ready" "$work/vorpix.log" || { echo "vorpix did not start" >&2; exit 1; }
sleep 20
report vorpix "idle" "$vpid"; figure[v_idle]=$(rss "$vpid")
xdotool mousemove 400 300 key ctrl+F6
wait_file "$vhome/Pictures/Vorpix/Screenshots" || { echo "vorpix wrote no capture" >&2; exit 1; }
sleep 1
report vorpix "after the capture" "$vpid"; figure[v_after]=$(rss "$vpid")
sleep 9
report vorpix "10 s after" "$vpid"; figure[v_10]=$(rss "$vpid")
sleep 5
report vorpix "15 s after" "$vpid"; figure[v_15]=$(rss "$vpid")
kill "$vpid"; wait "$vpid" 2>/dev/null || true

# --- flameshot
fhome="$work/flameshot"; mkdir -p "$fhome/shots"
( export HOME="$fhome" XDG_CONFIG_HOME="$fhome/config"; exec flameshot > "$work/flameshot.log" 2>&1 ) &
fpid=$!; pids+=("$fpid")
sleep 20
report flameshot "idle" "$fpid"; figure[f_idle]=$(rss "$fpid")
( export HOME="$fhome" XDG_CONFIG_HOME="$fhome/config"; flameshot full -c -p "$fhome/shots" >/dev/null 2>&1 ) || true
wait_file "$fhome/shots" || { echo "flameshot wrote no capture" >&2; exit 1; }
sleep 1
report flameshot "after the capture" "$fpid"; figure[f_after]=$(rss "$fpid")
sleep 9
report flameshot "10 s after" "$fpid"; figure[f_10]=$(rss "$fpid")
sleep 5
report flameshot "15 s after" "$fpid"; figure[f_15]=$(rss "$fpid")

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "${figure[v_idle]}" "${figure[v_after]}" "${figure[v_10]}" "${figure[f_idle]}" "${figure[f_after]}" <<'PY'
import sys
v_idle, v_after, v_10, f_idle, f_after = map(float, sys.argv[1:])
print('idle: vorpix / flameshot daemon = %.2f' % (v_idle / f_idle))
print('vorpix 10 s after the capture: %+.1f MB against idle (flameshot: %+.1f MB right after its capture)'
      % (v_10 - v_idle, f_after - f_idle))
PY
