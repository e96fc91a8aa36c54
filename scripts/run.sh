#!/usr/bin/env bash
# Builds the library and runs the main job: zederi9-dump, which shows every table of a transport
# stream. Without arguments it shows the sample stream built into it (--sample, whatever standard
# input is); any arguments (files, - for standard input, options such as --json) are passed on.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release -DZEDERI9_BUILD_TESTS=OFF >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 2)" --target zederi9-dump >/dev/null
if [ "$#" -eq 0 ]; then set -- --sample; fi
exec build/release/tools/dump/zederi9-dump "$@"
