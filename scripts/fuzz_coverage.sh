#!/usr/bin/env bash
# Measures how much of the library (src/) and of the dump tool's core (tools/dump/) the fuzz
# corpora reach: builds the replay drivers with clang's source-based coverage in
# build/coverage, runs each over its corpus, and prints line and branch coverage per file and
# in total.
#
#   bash scripts/fuzz_coverage.sh [corpus-root]     (default: fuzz/corpus, the committed one;
#                                                    build/fuzz/corpus is the working one)
#
# The merged profile is build/coverage/fuzz.profdata; `llvm-cov show` on it with the replay
# binaries shows the lines no input reaches.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
corpus=$(realpath "${1:-fuzz/corpus}")
bash scripts/deps.sh
find_tool() {
  for candidate in "$1" "$1-14" "/usr/lib/llvm-14/bin/$1"; do
    if command -v "$candidate" >/dev/null; then echo "$candidate"; return; fi
  done
  echo "$1 is not installed (Debian package llvm)" >&2
  exit 2
}
profdata=$(find_tool llvm-profdata)
cov=$(find_tool llvm-cov)

build=build/coverage
flags="-fprofile-instr-generate -fcoverage-mapping"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fprofile-instr-generate" \
  -DCMAKE_SHARED_LINKER_FLAGS="-fprofile-instr-generate" \
  -DZEDERI9_BUILD_TESTS=OFF >/dev/null
targets=(packets descriptors generators dump)
cmake --build "$build" -j8 --target "${targets[@]/#/fuzz_replay_}"

profiles="$root/$build/profiles"
rm -rf "$profiles"
mkdir -p "$profiles"
objects=()
for target in "${targets[@]}"; do
  binary="$root/$build/fuzz/fuzz_replay_$target"
  LLVM_PROFILE_FILE="$profiles/$target.profraw" "$binary" "$corpus/$target" >/dev/null
  if [ ${#objects[@]} -eq 0 ]; then objects=("$binary"); else objects+=(-object "$binary"); fi
done
"$profdata" merge -sparse "$profiles"/*.profraw -o "$build/fuzz.profdata"
"$cov" report "${objects[@]}" -instr-profile="$build/fuzz.profdata" \
  "$root/src" "$root/tools/dump" |
  sed "s|$root/||"
