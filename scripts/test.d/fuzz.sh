#!/usr/bin/env bash
# Builds the fuzz targets (reply parser, EDID decoder) with clang (their own build folder beside
# the test build, only the core library and the targets) and runs each for a bounded time on
# its checked-in seed corpus. Fails when a fuzzer finds a crash, a sanitizer report or a leak.
#   scripts/test.d/fuzz.sh <test build dir>
# KESTRELIX_FUZZ_SECONDS overrides the run time (default 60).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
MAIN_BUILD=${1:-$ROOT/build/test}
BUILD=${MAIN_BUILD%/}-fuzz
SECONDS_TO_RUN=${KESTRELIX_FUZZ_SECONDS:-60}
CORPUS=$ROOT/tests/fuzz/corpus/reply_parser

CLANGXX=$(command -v clang++-14 || command -v clang++ || true)
CLANG=$(command -v clang-14 || command -v clang || true)
if [ -z "$CLANGXX" ]; then
  echo "fuzz: clang++ not found" >&2
  exit 1
fi

LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
  LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="$CLANGXX" -DCMAKE_C_COMPILER="$CLANG" "${LAUNCHER[@]}" \
  -DKESTRELIX_FUZZ=ON -DKESTRELIX_TESTS=OFF -DKESTRELIX_BENCH=OFF -DKESTRELIX_SANITIZE=OFF >/dev/null
cmake --build "$BUILD" --target fuzz_reply_parser fuzz_edid_decoder -j 2

# New inputs go to a scratch folder; the checked-in corpus is only read.
WORK=$BUILD/fuzz-corpus
ARTIFACTS=$BUILD/fuzz-artifacts
mkdir -p "$WORK" "$ARTIFACTS"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The two fuzzers run side by side, each on one processor, with their output in logs that are
# shown when a run fails.
"$BUILD/bin/fuzz_reply_parser" -max_total_time="$SECONDS_TO_RUN" -timeout=10 -rss_limit_mb=2048 \
  -max_len=4096 -dict="$ROOT/tests/fuzz/reply_parser.dict" -print_final_stats=1 -artifact_prefix="$ARTIFACTS/" \
  "$WORK" "$CORPUS" >"$BUILD/fuzz-reply-parser.log" 2>&1 &
PARSER_PID=$!

# The EDID decoder, seeded with the decoder tests' fixtures; any read outside its bytes fails.
EDID_WORK=$BUILD/fuzz-corpus-edid
mkdir -p "$EDID_WORK"
"$BUILD/bin/fuzz_edid_decoder" -max_total_time="$SECONDS_TO_RUN" -timeout=10 -rss_limit_mb=2048 \
  -max_len=1024 -print_final_stats=1 -artifact_prefix="$ARTIFACTS/" "$EDID_WORK" "$ROOT/tests/fixtures/edid" \
  >"$BUILD/fuzz-edid-decoder.log" 2>&1 &
EDID_PID=$!

failed=0
report() {
  local name=$1 pid=$2 log=$3
  if wait "$pid"; then
    tail -n 12 "$log"
    echo "fuzz: $name ran clean for ${SECONDS_TO_RUN}s"
  else
    cat "$log"
    echo "fuzz: $name failed" >&2
    failed=1
  fi
}
report "reply parser" "$PARSER_PID" "$BUILD/fuzz-reply-parser.log"
report "EDID decoder" "$EDID_PID" "$BUILD/fuzz-edid-decoder.log"
exit $failed
