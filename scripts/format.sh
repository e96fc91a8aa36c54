#!/usr/bin/env bash
# Formats every C and C++ file of the tree with the repository's .clang-format: the sources,
# public headers, tools, tests, benchmarks, fuzz targets and examples (the fuzz corpus holds
# inputs, not code, and is left alone).
#   bash scripts/format.sh          rewrite the files in place
#   bash scripts/format.sh --check  fail, listing what differs, when a file is not formatted
# The test suite runs the check. CLANG_FORMAT names the program (default clang-format).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
clang_format=${CLANG_FORMAT:-clang-format}
command -v "$clang_format" >/dev/null || {
  echo "$clang_format is not installed (Debian package clang-format)" >&2
  exit 2
}

files=()
while IFS= read -r -d '' file; do files+=("$file"); done < <(
  find src include tools tests bench fuzz examples -path fuzz/corpus -prune -o -type f \
    \( -name '*.c' -o -name '*.h' -o -name '*.cpp' -o -name '*.hpp' -o -name '*.cc' \) \
    -print0 | sort -z)

if [ "${1:-}" = "--check" ]; then
  if ! report=$("$clang_format" --style=file --dry-run -Werror "${files[@]}" 2>&1); then
    # The files that differ, then the first places.
    grep -oE '^[^: ]+:[0-9]+:[0-9]+: error' <<<"$report" | cut -d: -f1 | uniq >&2 || true
    head -n 30 <<<"$report" >&2
    echo "these files differ from .clang-format ($("$clang_format" --version)):" \
      "run bash scripts/format.sh" >&2
    exit 1
  fi
else
  "$clang_format" --style=file -i "${files[@]}"
fi
