#!/usr/bin/env bash
# Whole-process timing of `vorpix --screenshot full` beside scrot, in the same run, on
# the same 3840×2160 private X screen showing a detailed picture: bench_pngwriter's
# desktop (text, a photo-like area, flat panels), or with "plasma" ImageMagick's
# `plasma:fractal`, which has hardly a flat pixel. Prints hyperfine's table, the time
# ratio (ours / scrot's median), the CPU time of both, the file-size ratio (ours /
# scrot's), the grab times our log reports, and checks that both files hold the same
# pixels.
# Usage: bench/capture/screenshot_vs_scrot.sh [build dir] [runs] [desktop|plasma]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/_build}" && pwd)"
runs="${2:-7}"
picture="${3:-desktop}"
case "$picture" in desktop|plasma) ;; *) echo "picture: desktop or plasma" >&2; exit 2;; esac

if [ -z "${VORPIX_BENCH_IN_SESSION:-}" ]; then
  exec env VORPIX_BENCH_IN_SESSION=1 "$root/scripts/x11-session.sh" --screen 3840x2160 --no-tray -- "$0" "$build" "$runs" "$picture"
fi

for tool in hyperfine scrot compare convert xdotool; do
  command -v "$tool" >/dev/null || { echo "needs $tool (scripts/setup.sh installs it)" >&2; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
       XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/run" VORPIX_SOCKET_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

if [ "$picture" = plasma ]; then
  convert -size 3840x2160 -seed 53 plasma:fractal -depth 8 -type TrueColor "$work/desktop.png"
  QT_QPA_PLATFORM=xcb "$build/bench/capture/bench_pngwriter" --show-desktop "$work/desktop.png" &
else
  "$build/bench/capture/bench_pngwriter" --write-desktop "$work/desktop.png"
  QT_QPA_PLATFORM=xcb "$build/bench/capture/bench_pngwriter" --show-desktop &
fi
shown=$!
trap 'kill $shown 2>/dev/null; rm -rf "$work"' EXIT
timeout 30 xdotool search --sync --name vorpix-bench-desktop >/dev/null
# Wait until the screen holds exactly the picture.
for _ in $(seq 1 100); do
  scrot -o "$work/check.png"
  [ "$(compare -metric AE "$work/check.png" "$work/desktop.png" null: 2>&1 || true)" = "0" ] && break
  sleep 0.1
done

vorpix="$build/src/vorpix"
hyperfine -N --warmup 2 --runs "$runs" --export-json "$work/times.json" \
  -n "vorpix --screenshot full" "$vorpix --screenshot full $work/vorpix.png" \
  -n "scrot" "scrot -o $work/scrot.png"

differing="$(compare -metric AE "$work/vorpix.png" "$work/scrot.png" null: 2>&1 || true)"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
cat "$XDG_DATA_HOME"/VorpixQt/Vorpix/logs/app-*.log > "$work/log.txt"
python3 - "$work/times.json" "$work/vorpix.png" "$work/scrot.png" "$differing" "$work/log.txt" <<'EOF'
import json, os, re, statistics, sys
results = {r['command']: r for r in json.load(open(sys.argv[1]))['results']}
ours, theirs = results['vorpix --screenshot full'], results['scrot']
print('median: vorpix %.3f s, scrot %.3f s' % (ours['median'], theirs['median']))
print('time ratio (vorpix / scrot, medians): %.2f' % (ours['median'] / theirs['median']))
cpu = lambda r: r['user'] + r['system']
print('CPU time (user + system, means): vorpix %.3f s, scrot %.3f s, ratio %.2f'
      % (cpu(ours), cpu(theirs), cpu(ours) / cpu(theirs)))
grabs = [int(m) for m in re.findall(r'grab (\d+) ms', open(sys.argv[5], encoding='utf-8').read())]
if grabs:
    print('grab of the screen (our log, every run): median %d ms, min %d, max %d'
          % (statistics.median(grabs), min(grabs), max(grabs)))
a, b = os.path.getsize(sys.argv[2]), os.path.getsize(sys.argv[3])
print('file size: vorpix %.2f MB, scrot %.2f MB, ratio %.3f' % (a / 1e6, b / 1e6, a / b))
print('pixels that differ between the two files: %s' % sys.argv[4])
EOF
