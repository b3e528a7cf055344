#!/bin/sh
# The long soak and the fuzz corpus under the address and undefined-behaviour sanitizers:
# configures and builds the `asan` preset (build/asan), then runs natural play for
# HUEPALS_SOAK_FRAMES frames on each seed of HUEPALS_SOAK_SEEDS (one process a seed, up to
# HUEPALS_SOAK_JOBS at once), the jumping soak, and every fuzz target's corpus.
#
#   scripts/soak-asan.sh                                   # 4 seeds of 30000 frames
#   scripts/soak-asan.sh --seeds 1-10 --frames 100000 --jobs 3
#
# Exits non-zero when anything broke or a sanitizer spoke; each seed's output is kept in
# build/asan/soak-seed-N.log.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

: "${HUEPALS_SOAK_FRAMES:=30000}"
: "${HUEPALS_SOAK_SEEDS:=1-4}"
: "${HUEPALS_SOAK_JOBS:=2}"
while [ $# -gt 0 ]; do
  case "$1" in
    --seeds) HUEPALS_SOAK_SEEDS=$2; shift 2 ;;
    --frames) HUEPALS_SOAK_FRAMES=$2; shift 2 ;;
    --jobs) HUEPALS_SOAK_JOBS=$2; shift 2 ;;
    *) echo "soak-asan: unknown argument $1 (--seeds LIST, --frames N, --jobs N)" >&2; exit 2 ;;
  esac
done
export HUEPALS_SOAK_FRAMES
# Leaks count as failures; a sanitizer report stops the run at once with a stack.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

cmake --preset asan
cmake --build --preset asan --target huepals_tests

tests=build/asan/tests/huepals_tests
# "1-3,7" as one seed a line.
seeds=$(echo "$HUEPALS_SOAK_SEEDS" | tr ',' '\n' | while read -r part; do
  case "$part" in
    *-*) seq "${part%-*}" "${part#*-}" ;;
    *) echo "$part" ;;
  esac
done)

start=$(date +%s)
status=0
echo "$seeds" | xargs -P "$HUEPALS_SOAK_JOBS" -I{} sh -c \
  "HUEPALS_SOAK_SEEDS={} $tests --gtest_filter='Soak.NaturalPlay*' > build/asan/soak-seed-{}.log 2>&1 \
   && echo 'soak-asan: seed {} passed' || { echo 'soak-asan: seed {} FAILED (build/asan/soak-seed-{}.log)'; exit 1; }" \
  || status=1
grep -h "^soak:" build/asan/soak-seed-*.log || true
$tests --gtest_filter='Soak.*:Targets/FuzzCorpus.*-Soak.NaturalPlay*' || status=1
echo "soak-asan: ${HUEPALS_SOAK_FRAMES} frames a seed, seeds ${HUEPALS_SOAK_SEEDS}, $(( $(date +%s) - start )) s, status ${status}"
exit "$status"
