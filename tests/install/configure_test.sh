#!/usr/bin/env bash
# Configures the source tree twice in temporary folders where no package can be found:
#  1. with the tests, the tool and the examples off, which must succeed and give the library
#     alone (no package beyond the compiler);
#  2. with the tool on, which must stop at configuration with a message that names the missing
#     package and the way to build without the tool.
# Usage: configure_test.sh SOURCE_DIR C_COMPILER CXX_COMPILER
set -euo pipefail
src=$1 cc=$2 cxx=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/nothing"
# Every find_package searches only an empty folder.
unfindable=(-DCMAKE_FIND_ROOT_PATH="$work/nothing" -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY)
generator=()
if command -v ninja >/dev/null; then generator=(-G Ninja); fi

# 1. The library alone.
cmake -S "$src" -B "$work/library" "${generator[@]}" -DCMAKE_C_COMPILER="$cc" \
  -DCMAKE_CXX_COMPILER="$cxx" "${unfindable[@]}" -DZEDERI9_BUILD_TESTS=OFF \
  -DZEDERI9_BUILD_TOOLS=OFF -DZEDERI9_BUILD_EXAMPLES=OFF >"$work/library.log" 2>&1 || {
  cat "$work/library.log"
  echo "the library alone does not configure without packages"
  exit 1
}
targets=$(cmake --build "$work/library" --target help)
for wanted in zederi9 zederi9_static; do
  grep -Eq "(^|[[:space:]])$wanted(:|$|[[:space:]])" <<<"$targets" || {
    echo "no target $wanted in the library-alone build"
    exit 1
  }
done
for unwanted in zederi9-dump zd_dump_core test_core example_pat_pmt; do
  if grep -Eq "(^|[[:space:]])$unwanted(:|$|[[:space:]])" <<<"$targets"; then
    echo "the library-alone build has the target $unwanted"
    exit 1
  fi
done

# 2. The tool without its packages.
if cmake -S "$src" -B "$work/tool" "${generator[@]}" -DCMAKE_C_COMPILER="$cc" \
  -DCMAKE_CXX_COMPILER="$cxx" "${unfindable[@]}" -DZEDERI9_BUILD_TESTS=OFF \
  >"$work/tool.log" 2>&1; then
  echo "the tool configured without nlohmann-json"
  exit 1
fi
grep -q "zederi9-dump needs nlohmann_json (Debian package nlohmann-json3-dev)" "$work/tool.log" &&
  grep -q "DZEDERI9_BUILD_TOOLS=OFF" "$work/tool.log" || {
  cat "$work/tool.log"
  echo "the missing package is not named"
  exit 1
}
echo "configure test passed"
