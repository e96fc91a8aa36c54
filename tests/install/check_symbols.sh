#!/usr/bin/env bash
# The shared library exports exactly the functions that the public headers declare with
# SECTAB_API: no internal function, no C++ runtime symbol.
# Usage: check_symbols.sh LIBRARY INCLUDE_DIR [GENERATED_INCLUDE_DIR]
set -euo pipefail
lib=$1
shift
# Comments and preprocessor lines are removed first: only declarations count.
declared=$(cat $(find "$@" -name '*.h') | grep -v "^#" | perl -0pe 's{/\*.*?\*/}{}gs; s{//[^\n]*}{}g' | tr '\n' ' ' |
  grep -o -E 'SECTAB_API[^;(]*\(' | sed -E 's/.*[^A-Za-z0-9_]([A-Za-z_][A-Za-z0-9_]*)[[:space:]]*\($/\1/' | sort -u)
exported=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TWDBRV]$/ {print $3}' | sort -u)
status=0
extra=$(comm -13 <(echo "$declared") <(echo "$exported"))
missing=$(comm -23 <(echo "$declared") <(echo "$exported"))
if [ -n "$extra" ]; then echo "exported but not public:"; echo "$extra"; status=1; fi
if [ -n "$missing" ]; then echo "public but not exported:"; echo "$missing"; status=1; fi
[ $status -eq 0 ] && echo "$(echo "$exported" | wc -l) symbols, all public"
exit $status
