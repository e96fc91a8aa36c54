#!/usr/bin/env bash
# Writes again the golden output of zederi9-dump on its embedded sample stream, which the dump
# tests compare with: tests/dump/golden/sample.txt (text) and sample.jsonl (--json). Run it after
# a deliberate change of the output or of the sample stream, then read `git diff tests/dump/golden`
# before committing it.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset debug >/dev/null
cmake --build --preset debug -j "$(nproc 2>/dev/null || echo 2)" --target zederi9-dump >/dev/null
dump=build/debug/tools/dump/zederi9-dump
mkdir -p tests/dump/golden
"$dump" --sample >tests/dump/golden/sample.txt
"$dump" --json --sample >tests/dump/golden/sample.jsonl
echo "written: tests/dump/golden/sample.txt tests/dump/golden/sample.jsonl"
