#!/usr/bin/env bash
# Runs a command inside a private X session: Xvfb, the openbox window manager and
# a trayer tray host. Usage:
#   x11-session.sh [--screen WxH] [--monitors N] [--no-tray] [--wm PROGRAM] -- cmd args...
# --wm runs PROGRAM as the window manager in place of openbox.
# The command sees DISPLAY of the private server; everything started here ends with it.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/test-time.sh"
screen="1920x1080"; monitors=1; tray=1; wm=(openbox --sm-disable)
while [ $# -gt 0 ]; do
  case "$1" in
    --screen) screen="$2"; shift 2;;
    --monitors) monitors="$2"; shift 2;;
    --no-tray) tray=0; shift;;
    --wm) wm=("$2"); shift 2;;
    --) shift; break;;
    *) break;;
  esac
done

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; }
trap cleanup EXIT

# A free display number, tried at random: a session started at the same moment may
# take the same one, so the server counts as ours only once the display's lock file
# names its process and it answers; otherwise the next number is tried.
started=0
for _ in $(seq 1 20); do
  n=$(( 90 + RANDOM % 400 ))
  if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then continue; fi
  Xvfb ":$n" -screen 0 "${screen}x24" -nolisten tcp +extension RANDR +extension Composite +extension DAMAGE +extension XTEST -noreset >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 1 "$(scaled_tries 200)"); do
    kill -0 "$xvfb" 2>/dev/null || break
    if [ "$(tr -d ' \n' 2>/dev/null < "/tmp/.X$n-lock")" = "$xvfb" ] && DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
      started=1
      break
    fi
    sleep 0.05
  done
  if [ "$started" -eq 1 ]; then pids+=("$xvfb"); break; fi
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
done
[ "$started" -eq 1 ] || { echo "x11-session: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$n"

if [ "$monitors" -gt 1 ]; then
  w=${screen%x*}; h=${screen#*x}; part=$(( w / monitors ))
  for i in $(seq 0 $((monitors - 1))); do
    xrandr --setmonitor "VX-$i" "${part}/${part}x${h}/${h}+$((i * part))+0" "$([ "$i" -eq 0 ] && echo screen || echo none)" >/dev/null 2>&1 \
      || { echo "x11-session: xrandr (installed by scripts/setup.sh) could not split $DISPLAY into $monitors monitors" >&2; exit 1; }
  done
fi

"${wm[@]}" >/dev/null 2>&1 &
pids+=($!)
if [ "$tray" -eq 1 ]; then
  trayer --edge top --align right --widthtype pixel --width 200 --heighttype pixel --height 24 >/dev/null 2>&1 &
  pids+=($!)
fi
# Wait (10 s at most each in a plain build on a quiet machine) until the window manager and the tray
# host have taken their selections.
# ("window id #" only: without the property xprop says "no such atom on any window".)
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id #' >/dev/null; }
tray_ready() { xdotool search --classname trayer >/dev/null 2>&1; }
for _ in $(seq 1 "$(scaled_tries 200)"); do wm_ready && break; sleep 0.05; done
wm_ready || { echo "x11-session: the window manager ${wm[0]} did not start on $DISPLAY" >&2; exit 1; }
if [ "$tray" -eq 1 ]; then
  for _ in $(seq 1 "$(scaled_tries 200)"); do tray_ready && break; sleep 0.05; done
  tray_ready || { echo "x11-session: trayer (installed by scripts/setup.sh) did not start on $DISPLAY" >&2; exit 1; }
fi

set +e
"$@"
rc=$?
exit $rc
