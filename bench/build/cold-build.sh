#!/usr/bin/env bash
# Times a cold build of the whole tree (program, tests, benchmarks) as CI makes it: a
# fresh build folder, no compiler cache, the configuration of scripts/build.sh.
#   bench/build/cold-build.sh [CORES] [-- extra cmake arguments]
# CORES (default: all) pins the build to that many cores with taskset and runs that
# many jobs. Prints the wall time and the CPU time the build took.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cores="${1:-$(nproc)}"
shift || true
[ "${1:-}" = "--" ] && shift
dir="$(mktemp -d "${TMPDIR:-/tmp}/vorpix-cold-build-XXXXXX")"
trap 'rm -rf "$dir"' EXIT
cpus="0-$((cores - 1))"
export CCACHE_DISABLE=1
start=$(date +%s.%N)
taskset -c "$cpus" cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
/usr/bin/time -f "%U %S" -o "$dir/cpu" taskset -c "$cpus" cmake --build "$dir" -j "$cores" >/dev/null
end=$(date +%s.%N)
read -r user sys < "$dir/cpu"
printf 'cores %s · wall %.0f s · CPU %.0f s (user %.0f, system %.0f) · build folder %s\n' \
  "$cores" "$(echo "$end - $start" | bc)" "$(echo "$user + $sys" | bc)" "$user" "$sys" "$(du -sh "$dir" | cut -f1)"
