#!/usr/bin/env bash
# Long fuzzing of the controller protocol, beyond the seconds the test suite gives it:
#   ./scripts/fuzz.sh [inputs] [jobs]     (default: 10,000,000 inputs on 2 jobs)
# Builds the fuzz target (clang-14) if needed. New inputs collect in
# build/tests/fuzz/corpus-controller, crashes in build/tests/fuzz/crashes; a
# sanitizer report stops the job that found it. Each job's log is
# build/tests/fuzz/fuzz-<n>.log; the totals are printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
inputs="${1:-10000000}"
jobs="${2:-2}"
./scripts/build.sh >/dev/null
bin=build/tests/fuzz/target/fuzz_controller_protocol
[ -x "$bin" ] || { echo "fuzz target not built (clang-14 missing?)" >&2; exit 1; }
out=build/tests/fuzz
mkdir -p "$out/corpus-controller" "$out/crashes"
rm -f "$out"/fuzz-*.log
# An allocation's stack is kept only for a report's sake and costs a sixth of
# the time; a found input is run again with the full context to read it.
export ASAN_OPTIONS="${ASAN_OPTIONS:-malloc_context_size=0}"
start=$(date +%s)
status=0
# Inputs up to 512 bytes: two whole runs of the controller (a run after a
# run, with everything between them); longer streams only repeat what those
# exercise, at a cost that grows with their length.
(cd "$out" && exec "$OLDPWD/$bin" -runs=$((inputs / jobs)) -max_len=512 -max_total_time=3600 -rss_limit_mb=1024 \
   -print_final_stats=1 -jobs="$jobs" -workers="$jobs" -artifact_prefix=crashes/ \
   corpus-controller "$OLDPWD/tests/fuzz/corpus/controller") || status=$?
secs=$(( $(date +%s) - start ))
runs=$(grep -h "stat::number_of_executed_units" "$out"/fuzz-*.log | awk '{s += $2} END {print s + 0}')
peak=$(grep -h "stat::peak_rss_mb" "$out"/fuzz-*.log | awk '$2 > m {m = $2} END {print m + 0}')
echo "inputs: $runs in ${secs}s on $jobs jobs; peak memory of a job: ${peak} MB"
ls "$out"/crashes | sed 's/^/crash: /' || true
exit "$status"
