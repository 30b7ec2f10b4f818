#!/usr/bin/env bash
# Runs one fuzz target of fuzz/ (built by the main build into <build>/fuzz).
#
#   scripts/fuzz.sh TARGET SECONDS   a long run at the lowest priority; new inputs
#                                    gather in <build>/fuzz/work/TARGET (seeded from
#                                    fuzz/corpus/TARGET), findings in <build>/fuzz/findings
#   scripts/fuzz.sh --runs N TARGET  the seed corpus, then N more executions from a
#                                    fixed seed: what ctest's "fuzz" label runs
#   scripts/fuzz.sh --list           the targets
#
# --build DIR names the main build folder (default $VORPIX_BUILD_DIR or _build).
# Arguments after "--" go to libFuzzer as they are. A finding (crash, sanitizer
# report, failed property) ends the run with a non-zero code; its input is written to
# the findings folder, from where it goes into fuzz/corpus/TARGET once mended.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VORPIX_BUILD_DIR:-$root/_build}"
runs=""
list=0
positional=()
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --build) build="$2"; shift 2 ;;
    --list) list=1; shift ;;
    --) shift; extra=("$@"); break ;;
    -h|--help) sed -n '2,16p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) positional+=("$1"); shift ;;
  esac
done

targets="$(awk '/^set\(VORPIX_FUZZ_TARGETS/ {on = 1; next} on && /\)/ {sub(/\).*/, ""); print; exit} on {print}' \
           "$root/fuzz/targets.cmake" | tr -s ' \t' '\n' | grep -v '^$')"
if [ "$list" = 1 ]; then
  echo "$targets"
  exit 0
fi

target="${positional[0]:-}"
if [ -z "$target" ] || ! grep -qx "$target" <<<"$targets"; then
  echo "fuzz.sh: name one of the targets (scripts/fuzz.sh --list)" >&2
  exit 2
fi
if [ -z "$runs" ] && [ -z "${positional[1]:-}" ]; then
  echo "fuzz.sh: give SECONDS for a long run, or --runs N" >&2
  exit 2
fi

binary="$build/fuzz/$target"
if [ ! -x "$binary" ]; then
  echo "fuzz.sh: $binary is not built (the main build builds it when clang and its fuzzer runtime are found)" >&2
  exit 2
fi

seeds="$root/fuzz/corpus/$target"
findings="$build/fuzz/findings"
mkdir -p "$findings"
options=(-artifact_prefix="$findings/$target-" -timeout=25 -rss_limit_mb=3072 -print_final_stats=1)
if [ -f "$root/fuzz/dict/$target.dict" ]; then
  options+=(-dict="$root/fuzz/dict/$target.dict")
fi

# Sanitizer reports end the run (UBSan only prints by default), with stacks.
symbolizer="$(command -v llvm-symbolizer-16 || command -v llvm-symbolizer || true)"
# A long run keeps no allocation stacks: Qt has no frame pointers, so nearly every block
# gets a stack of its own and their store grows past the memory limit within the hour
# (run a finding again with ASAN_OPTIONS=malloc_context_size=30 to see its stacks).
long_run_options=""
if [ -z "$runs" ]; then
  long_run_options=":malloc_context_size=0"
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1:allocator_may_return_null=1$long_run_options}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
if [ -n "$symbolizer" ]; then
  export ASAN_SYMBOLIZER_PATH="$symbolizer" UBSAN_SYMBOLIZER_PATH="$symbolizer"
fi
# Qt needs no display and no settings of the user's here.
export QT_QPA_PLATFORM=offscreen

if [ -n "$runs" ]; then
  # New inputs go to a scratch folder, never into the sources.
  scratch="$(mktemp -d)"
  trap 'rm -rf "$scratch"' EXIT
  "$binary" "${options[@]}" -seed=1 -runs="$runs" "${extra[@]}" "$scratch" "$seeds"
else
  work="$build/fuzz/work/$target"
  mkdir -p "$work"
  exec nice -n 19 "$binary" "${options[@]}" -max_total_time="${positional[1]}" "${extra[@]}" "$work" "$seeds"
fi
