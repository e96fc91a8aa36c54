#!/usr/bin/env bash
# Runs the whole test suite of the debug preset under valgrind memcheck: every test that CTest
# registers and that runs a program of the build (the test binaries, the corpus replays, the C
# header check), with its own arguments, with full leak checking. Any memory error or leak
# fails the run.
#
#   bash scripts/valgrind.sh            (VALGRIND_JOBS=n tests at a time, default 8)
#
# Reports land in build/debug/valgrind/<test>.log.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
command -v valgrind >/dev/null || { echo "valgrind is not installed" >&2; exit 2; }
jobs=${VALGRIND_JOBS:-8}
# What the C library's own code does and memcheck mistakes for our faults.
export suppressions=$(pwd)/scripts/valgrind.supp

cmake --preset debug >/dev/null
cmake --build --preset debug -j8
build=build/debug
logs=$(pwd)/$build/valgrind
rm -rf "$logs"
mkdir -p "$logs"

# One line per test: name, working directory, then the command, separated by tabs; the tests
# that set up a fixture (files other tests read) go to setup.tsv, to run first. Tests whose
# command is not a program of the build (the shell scripts that check the exported symbols and
# install the library) are left out: they run no library code of their own. CTest lists every
# case of a GoogleTest binary as a test of its own (a --gtest_filter run); they are gathered
# back into one run of the whole binary, named for the binary's test prefix.
ctest --test-dir "$build" --show-only=json-v1 | python3 -c '
import json, os, sys
build, logs = os.path.realpath(sys.argv[1]), sys.argv[2]
seen = set()
with open(os.path.join(logs, "setup.tsv"), "w") as setup, \
     open(os.path.join(logs, "tests.tsv"), "w") as tests:
    for test in json.load(sys.stdin)["tests"]:
        command = test.get("command") or []
        if not command or not os.path.realpath(command[0]).startswith(build + os.sep):
            continue
        props = {p["name"]: p["value"] for p in test.get("properties", [])}
        cwd = props.get("WORKING_DIRECTORY", build)
        name = test["name"]
        if any(arg.startswith("--gtest_filter=") for arg in command[1:]):
            if command[0] in seen:
                continue
            seen.add(command[0])
            name = name.split(".")[0]
            command = [command[0]] + [arg for arg in command[1:] if not arg.startswith(
                ("--gtest_filter=", "--gtest_also_run_disabled_tests"))] + ["--gtest_brief=1"]
        out = setup if "FIXTURES_SETUP" in props else tests
        print("\t".join([name, cwd] + command), file=out)
' "$build" "$logs"

run_one() {
  local logs=$1 line=$2
  IFS=$'\t' read -r -a fields <<<"$line"
  local name=${fields[0]} cwd=${fields[1]}
  local command=("${fields[@]:2}")
  local began=$SECONDS
  if (cd "$cwd" && valgrind --tool=memcheck --error-exitcode=99 --leak-check=full \
      --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible \
      --track-origins=yes --num-callers=30 --suppressions="$suppressions" --log-file="$logs/$name.log" \
      "${command[@]}" >"$logs/$name.out" 2>&1); then
    echo "ok      $name ($((SECONDS - began)) s)"
  else
    echo "FAILED  $name ($((SECONDS - began)) s, see $logs/$name.log)"
    return 1
  fi
}
export -f run_one

start=$(date +%s)
status=0
xargs -d '\n' -P 1 -I{} bash -c 'run_one "$1" "$2"' _ "$logs" {} <"$logs/setup.tsv" || status=1
xargs -d '\n' -P "$jobs" -I{} bash -c 'run_one "$1" "$2"' _ "$logs" {} <"$logs/tests.tsv" || status=1
count=$(( $(wc -l <"$logs/setup.tsv") + $(wc -l <"$logs/tests.tsv") ))
echo "valgrind: $count tests in $(( $(date +%s) - start )) s"
exit $status
