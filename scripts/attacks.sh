#!/usr/bin/env bash
# A long run of the generated attacks: every test labelled "attacks" makes CASES cases
# (default 2000) from SEED (default: a new one, printed first), in the build of
# scripts/test.sh. The suite's own run makes a few cases of each from a fixed seed.
#   scripts/attacks.sh [CASES] [SEED] [ctest arguments]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cases="${1:-2000}"
seed="${2:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}"
shift $(( $# > 2 ? 2 : $# ))
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build="${VORPIX_BUILD_DIR:-$root/_build}"
echo "attacks: $cases cases a test, seed $seed"
cd "$build"
VORPIX_ATTACK_CASES="$cases" VORPIX_ATTACK_SEED="$seed" \
  ctest --output-on-failure --timeout 0 -L attacks "$@" </dev/null
