#!/bin/sh
# The long soak and the fuzz corpus under the address and undefined-behaviour sanitizers:
# configures and builds the `asan` preset (build/asan), then runs the random-touch soak for
# HUEPALS_SOAK_FRAMES frames per seed (default 30000) and every fuzz target's corpus.
#
#   scripts/soak-asan.sh                  # from the repository, or from anywhere
#   HUEPALS_SOAK_FRAMES=100000 scripts/soak-asan.sh
#
# Exits with the test program's status: 0 when nothing broke and no sanitizer spoke.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

: "${HUEPALS_SOAK_FRAMES:=30000}"
export HUEPALS_SOAK_FRAMES
# Leaks count as failures; a sanitizer report stops the run at once with a stack.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

cmake --preset asan
cmake --build --preset asan --target huepals_tests

start=$(date +%s)
status=0
build/asan/tests/huepals_tests --gtest_filter='Soak.*:Targets/FuzzCorpus.*' || status=$?
echo "soak-asan: ${HUEPALS_SOAK_FRAMES} frames a seed, $(( $(date +%s) - start )) s, status ${status}"
exit "$status"
