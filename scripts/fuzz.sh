#!/usr/bin/env bash
# Longer fuzzing runs of the controller protocol: ./scripts/fuzz.sh [seconds] [jobs]
# Builds the fuzz target (clang-14) if needed; new inputs collect in
# build/tests/fuzz/corpus-controller, crashes in build/tests/fuzz/crashes.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
jobs="${2:-1}"
./scripts/build.sh >/dev/null
bin=build/tests/fuzz/target/fuzz_controller_protocol
[ -x "$bin" ] || { echo "fuzz target not built (clang-14 missing?)" >&2; exit 1; }
mkdir -p build/tests/fuzz/corpus-controller build/tests/fuzz/crashes
exec "$bin" -max_total_time="$seconds" -rss_limit_mb=1024 -jobs="$jobs" -workers="$jobs" \
  -artifact_prefix=build/tests/fuzz/crashes/ \
  build/tests/fuzz/corpus-controller tests/fuzz/corpus/controller
