#!/usr/bin/env bash
# Runs a command inside a private X session: Xvfb, the openbox window manager and
# a trayer tray host. Usage: x11-session.sh [--screen WxH] [--monitors N] [--no-tray] -- cmd args...
# The command sees DISPLAY of the private server; everything started here ends with it.
set -euo pipefail
screen="1920x1080"; monitors=1; tray=1
while [ $# -gt 0 ]; do
  case "$1" in
    --screen) screen="$2"; shift 2;;
    --monitors) monitors="$2"; shift 2;;
    --no-tray) tray=0; shift;;
    --) shift; break;;
    *) break;;
  esac
done

# Find a free display number (lock file and socket both absent).
n=$(( 90 + RANDOM % 400 ))
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
export DISPLAY=":$n"

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT

Xvfb "$DISPLAY" -screen 0 "${screen}x24" -nolisten tcp +extension RANDR +extension Composite +extension DAMAGE +extension XTEST -noreset >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
xdpyinfo >/dev/null 2>&1 || { echo "x11-session: Xvfb did not start on $DISPLAY" >&2; exit 1; }

if [ "$monitors" -gt 1 ]; then
  w=${screen%x*}; h=${screen#*x}; part=$(( w / monitors ))
  for i in $(seq 0 $((monitors - 1))); do
    xrandr --setmonitor "VX-$i" "${part}/${part}x${h}/${h}+$((i * part))+0" "$([ "$i" -eq 0 ] && echo screen || echo none)" >/dev/null 2>&1 \
      || { echo "x11-session: xrandr (installed by scripts/setup.sh) could not split $DISPLAY into $monitors monitors" >&2; exit 1; }
  done
fi

openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
if [ "$tray" -eq 1 ]; then
  trayer --edge top --align right --widthtype pixel --width 200 --heighttype pixel --height 24 >/dev/null 2>&1 &
  pids+=($!)
fi
# Give the window manager and the tray host a moment to take their selections.
for _ in $(seq 1 60); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.05
done
if [ "$tray" -eq 1 ]; then
  for _ in $(seq 1 60); do
    xprop -root 2>/dev/null | grep -q . && xdotool search --classname trayer >/dev/null 2>&1 && break; sleep 0.05
  done
fi

set +e
"$@"
rc=$?
exit $rc
