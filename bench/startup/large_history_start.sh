#!/usr/bin/env bash
# The start with a large history: a history.db of N rows (3,000,000 by default, each
# with a short recognised text and a tag) made with sqlite3 in a home of its own, then
# the program started on a private X screen. Prints the time from the start to "Vorpix
# ready", the resident memory then and 30 s later (after the start-up clean-ups and the
# folder sweep have run), and the same for an empty history beside it.
# Usage: bench/startup/large_history_start.sh [build dir] [rows]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/_build}" && pwd)"
rows="${2:-3000000}"

if [ -z "${VORPIX_BENCH_IN_SESSION:-}" ]; then
  exec env VORPIX_BENCH_IN_SESSION=1 "$root/scripts/x11-session.sh" --screen 1920x1080 -- \
    dbus-run-session -- "$0" "$build" "$rows"
fi
command -v sqlite3 >/dev/null || { echo "needs sqlite3 (scripts/setup.sh installs it)" >&2; exit 1; }

work="$(mktemp -d)"
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
rss() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
hwm() { awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }

# Starts the program in home $1, waits for it to be ready and prints the figures.
measure() {
  local home="$1" label="$2" log="$1/vorpix.log" start end
  start=$(date +%s%N)
  ( export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
           XDG_PICTURES_DIR="$home/Pictures" VORPIX_SOCKET_DIR="$home"
    exec "$build/src/vorpix" --minimized > "$log" 2>&1 ) &
  pid=$!
  for _ in $(seq 1 6000); do grep -q "Vorpix ready" "$log" 2>/dev/null && break; sleep 0.05; done
  end=$(date +%s%N)
  grep -q "Vorpix ready" "$log" || { echo "$label: not ready within 300 s" >&2; exit 1; }
  printf '%-16s ready after %6s s   RSS %6s MB' "$label" "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", (b - a) / 1e9 }')" "$(rss "$pid")"
  sleep 30
  printf '   30 s later RSS %6s MB, peak %6s MB\n' "$(rss "$pid")" "$(hwm "$pid")"
  kill "$pid"; wait "$pid" 2>/dev/null || true; pid=""
}

# A history made by the program itself, so the schema is its own; then filled.
home="$work/large"; mkdir -m 700 "$home"
measure "$home" "empty history"
db="$home/data/VorpixQt/Vorpix/history.db"
[ -f "$db" ] || db="$(find "$home" -name history.db | head -1)"
[ -f "$db" ] || { echo "the program made no history.db" >&2; exit 1; }
t0=$(date +%s)
sqlite3 "$db" > /dev/null <<SQL
PRAGMA journal_mode=WAL;
BEGIN;
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $rows)
INSERT INTO shots (filename, path, width, height, size_bytes, format, sha256, ocr_text, created_at)
SELECT printf('Vorpix_%09d.png', i), printf('/nowhere/Vorpix_%09d.png', i), 1920, 1080, 123456, 'png',
       printf('%064x', i), printf('words of row %d', i), datetime('2025-01-01', printf('+%d seconds', i))
FROM n;
COMMIT;
SQL
echo "history of $rows rows made in $(( $(date +%s) - t0 )) s, $(du -m "$db" | cut -f1) MB"
measure "$home" "$rows rows"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
