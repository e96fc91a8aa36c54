#!/usr/bin/env bash
# Installs the built library into a temporary prefix, then builds and runs two consumers
# against it: one through pkg-config, one through find_package(zederi9); with a C++ compiler,
# also a C++17 one that uses the installed zederi9.hpp. When the build has the dump tool, the
# installed zederi9-dump runs from the prefix and again after the whole tree is moved, with no
# library search path set: it finds the installed library relative to itself.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR C_COMPILER [EXTRA_FLAGS [CXX_COMPILER [PROGRAM]]]
# (PROGRAM: zederi9-dump when the build has the tool, none otherwise)
set -euo pipefail
build=$1 src=$2 cc=$3 flags=${4:-} cxx=${5:-} program=${6:-none}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
libdir=$(dirname "$(find "$prefix" -name 'libzederi9.so' | head -n 1)")

# Nothing internal is installed.
if find "$prefix" -path '*internal*' | grep -q .; then echo "internal files installed"; exit 1; fi
test -L "$libdir/libzederi9.so" && test -e "$libdir/libzederi9.so.0"

# 1. pkg-config
export PKG_CONFIG_PATH=$libdir/pkgconfig
# shellcheck disable=SC2046,SC2086
"$cc" -std=c99 $flags "$src/tests/install/consumer.c" -o "$work/pc_consumer" \
  $(pkg-config --cflags --libs zederi9) -Wl,-rpath,"$libdir"
"$work/pc_consumer"
if [ -n "$cxx" ]; then
  test -f "$prefix/include/zederi9/zederi9.hpp"
  # The layer's headers behind it and the lists it is made from.
  for h in cpp/owners.hpp cpp/packets.hpp cpp/tables.hpp cpp/descriptors.hpp cpp/handle.hpp \
    tables.def descriptors.def; do
    test -f "$prefix/include/zederi9/$h"
  done
  # shellcheck disable=SC2046,SC2086
  "$cxx" -std=c++17 $flags "$src/tests/install/consumer.cpp" -o "$work/pc_consumer_cpp" \
    $(pkg-config --cflags --libs zederi9) -Wl,-rpath,"$libdir"
  "$work/pc_consumer_cpp"
fi

# 2. find_package
mkdir -p "$work/cm"
sed "s|@ZD_CONSUMER_SOURCE@|$src/tests/install/consumer.c|" "$src/tests/install/CMakeLists.txt.in" \
  >"$work/cm/CMakeLists.txt"
cmake -S "$work/cm" -B "$work/cm/build" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_COMPILER="$cc" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_BUILD_RPATH="$libdir" >/dev/null
cmake --build "$work/cm/build" >/dev/null
"$work/cm/build/consumer"

# 3. The installed program, from the prefix and from wherever the tree goes.
if [ "$program" = zederi9-dump ]; then
  run_dump() {
    local dump=$1/bin/zederi9-dump
    test -x "$dump" || { echo "$dump is not installed"; exit 1; }
    # The help into a file first: grep -q stops reading at its match, and the rest of a long help
    # would then meet a closed pipe.
    env -u LD_LIBRARY_PATH "$dump" --help >"$work/help.txt" && grep -q -- '--json' "$work/help.txt" ||
      { echo "$dump --help failed"; exit 1; }
    # With --sample: the sample stream built into the program, shown as the golden file.
    env -u LD_LIBRARY_PATH "$dump" --sample >"$work/dump.txt" || { echo "$dump on its sample failed"; exit 1; }
    cmp -s "$work/dump.txt" "$src/tests/dump/golden/sample.txt" ||
      { echo "$dump does not show its sample as tests/dump/golden/sample.txt"; exit 1; }
  }
  run_dump "$prefix"
  mv "$prefix" "$work/moved"
  run_dump "$work/moved"
fi
echo "install test passed"
