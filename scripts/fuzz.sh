#!/usr/bin/env bash
# Builds the tests and the fuzzers with clang and the sanitizers (the `fuzz` preset, in
# build/fuzz), writes each target's seeds as its starting corpus and runs every fuzzer for
# SECONDS seconds (default 60), JOBS at once (default: one per core).
#
#   scripts/fuzz.sh                     # every target, 60 s each
#   scripts/fuzz.sh --seconds 600 --jobs 3
#
# Exits non-zero when the build fails or a fuzzer finds a crash; its input is kept in
# build/fuzz/findings/<target>/. Each target's last lines are in build/fuzz/fuzz-<target>.log.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
jobs=$(nproc)
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    *) echo "fuzz: unknown argument $1 (--seconds N, --jobs N)" >&2; exit 2 ;;
  esac
done

cmake --preset fuzz
cmake --build --preset fuzz --parallel "$jobs"

out=build/fuzz
corpus=$out/corpus
rm -rf "$corpus"
"$out/tests/huepals_fuzz_seeds" "$corpus" >/dev/null
mkdir -p "$out/findings"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# A memory file system keeps the synced writes of the targets quick.
export TMPDIR=${TMPDIR:-$([ -d /dev/shm ] && echo /dev/shm || echo /tmp)}

run_one() {
  local target=$1 seconds=$2 out=$3
  mkdir -p "$out/findings/$target"
  # A fixed seed (HUEPALS_FUZZ_SEED, 1 unless set) makes a run repeatable, so a crash CI finds
  # can be found again; set another seed to look further.
  if "$out/tests/fuzz_$target" "$out/corpus/$target" -max_total_time="$seconds" \
      -seed="${HUEPALS_FUZZ_SEED:-1}" \
      -artifact_prefix="$out/findings/$target/" -print_final_stats=1 \
      > "$out/fuzz-$target.log" 2>&1; then
    local runs
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/fuzz-$target.log" | grep -o '[0-9]*$')
    echo "fuzz: $target: ${runs:-?} runs in ${seconds} s, no crash"
  else
    echo "fuzz: $target FOUND A CRASH: see $out/fuzz-$target.log and $out/findings/$target/"
    return 1
  fi
}
export -f run_one

start=$(date +%s)
status=0
ls "$corpus" | xargs -P "$jobs" -I{} bash -c "run_one {} $seconds $out" || status=1
echo "fuzz: every target for ${seconds} s in $(( $(date +%s) - start )) s, status ${status}"
exit "$status"
