#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan, coverage) in build/fuzz and runs each
# for a given time with leak detection, then merges the inputs that reach new coverage into
# the committed corpus fuzz/corpus/<target>/.
#
#   bash scripts/fuzz.sh [seconds-per-target] [target...]     (default: 60 s, every target)
#
# Environment:
#   FUZZ_JOBS        parallel fuzzing processes per target, libFuzzer -fork (default 1)
#   FUZZ_NO_MERGE=1  keep new inputs only in the local working corpus build/fuzz/corpus/
#   FUZZ_STREAMS=1   also seed the packets target with pieces of the captures in
#                    ../shared/streams/ (or $ZEDERI9_STREAMS_DIR); such a run keeps its own
#                    working corpus, build/fuzz/corpus-streams/, and never merges into
#                    fuzz/corpus/, so nothing taken from a capture enters the project
#
# A finding stops the run: its reproducer is written to build/fuzz/findings/<target>/ and
# replays with build/fuzz/fuzz/fuzz_<target> <file> (or fuzz_replay_<target> in any build).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-60}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(packets descriptors generators dump); fi
jobs=${FUZZ_JOBS:-1}

bash scripts/deps.sh
build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DZEDERI9_FUZZ=ON -DZEDERI9_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j8 --target "${targets[@]/#/fuzz_}"

corpus_root="$root/$build/corpus"
stream_seeds=""
if [ "${FUZZ_STREAMS:-0}" = 1 ]; then
  streams=${ZEDERI9_STREAMS_DIR:-$root/../shared/streams}
  corpus_root="$root/$build/corpus-streams"
  stream_seeds="$root/$build/streams/packets"
  export FUZZ_NO_MERGE=1
  cmake --build "$build" -j8 --target fuzz_stream_chunks
  rm -rf "$stream_seeds"
  "$build/fuzz/fuzz_stream_chunks" "$stream_seeds" "$streams"/*.ts
fi

# The longest input each target reads: a descriptor is a tag and at most 255 bytes; 64
# packets hold several of the largest sections (the generators read records of that size).
max_len() {
  case "$1" in
    descriptors) echo 256 ;;
    dump) echo $((1 + 188 * 64)) ;;  # the options byte, then the stream
    *) echo $((188 * 64)) ;;
  esac
}

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

for target in "${targets[@]}"; do
  binary="$root/$build/fuzz/fuzz_$target"
  seeds="$root/fuzz/corpus/$target"
  work="$corpus_root/$target"
  findings="$root/$build/findings/$target"
  logs="$root/$build/logs"
  mkdir -p "$work" "$findings" "$seeds" "$logs"
  echo "=== $target: ${seconds}s"
  parallel=()
  if [ "$jobs" -gt 1 ]; then parallel=(-fork="$jobs"); fi
  extra=()
  if [ "$target" = packets ] && [ -n "$stream_seeds" ]; then extra=("$stream_seeds"); fi
  # libFuzzer's fork mode writes a log per job into the current folder.
  (cd "$logs" && "$binary" "$work" "$seeds" "${extra[@]}" -max_total_time="$seconds" \
    -max_len="$(max_len "$target")" -timeout=10 -rss_limit_mb=2048 -detect_leaks=1 \
    -print_final_stats=1 "${parallel[@]}" -artifact_prefix="$findings/" 2>&1) |
    tee "$logs/$target.log" |
    grep -E '^#[0-9]+:?[[:space:]]+(INITED|DONE|cov:)|^stat::|ERROR|SUMMARY|Test unit written' |
    tail -n 12 || true
  if ls "$findings"/* >/dev/null 2>&1; then
    echo "finding for $target in $findings (log: $logs/$target.log)"
    exit 1
  fi
  # Into the committed corpus go only inputs that reach code it does not reach yet (edges,
  # not hit counts), which keeps it small; the working corpus keeps everything.
  if [ "${FUZZ_NO_MERGE:-0}" != 1 ]; then
    (cd "$logs" && "$binary" -merge=1 -use_counters=0 -max_len="$(max_len "$target")" \
      -timeout=10 "$seeds" "$work" 2>&1 | grep -E 'MERGE-OUTER: [0-9]+ new files') || true
  fi
done
