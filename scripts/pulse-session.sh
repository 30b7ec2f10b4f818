#!/usr/bin/env bash
# Runs a command beside a private PulseAudio daemon: a null sink (48000 Hz stereo) is
# the default output and a 440 Hz sine source (48000 Hz mono) the default input. The
# command sees PULSE_SERVER of that daemon; the daemon ends with it.
# Usage: pulse-session.sh -- cmd args...
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/test-time.sh"
[ "${1:-}" = "--" ] && shift
dir="$(mktemp -d /tmp/vorpix-pulse-XXXXXX)"
export PULSE_SERVER="unix:$dir/native"
export PULSE_RUNTIME_PATH="$dir/runtime" PULSE_STATE_PATH="$dir/state"
export PULSE_COOKIE="$dir/cookie"
mkdir -p "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH"
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$dir"; }
trap cleanup EXIT

pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
  --log-target=file:"$dir/daemon.log" \
  -L "module-native-protocol-unix auth-anonymous=1 socket=$dir/native" \
  -L "module-null-sink sink_name=vorpix_null rate=48000 channels=2" \
  -L "module-sine-source source_name=vorpix_sine rate=48000 frequency=440" \
  >/dev/null 2>&1 &
pid=$!
for _ in $(seq 1 "$(scaled_tries 100)"); do pactl info >/dev/null 2>&1 && break; sleep 0.05; done
pactl info >/dev/null 2>&1 || { echo "pulse-session: the daemon did not start" >&2; cat "$dir/daemon.log" >&2 || true; exit 1; }
pactl set-default-sink vorpix_null
pactl set-default-source vorpix_sine

set +e
"$@"
rc=$?
exit $rc
