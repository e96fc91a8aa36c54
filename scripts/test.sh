#!/usr/bin/env bash
# Builds and runs the whole test suite in the debug and the asan configurations, then the Python
# package's tests: the package is installed into a virtual environment under build/ (Debian's
# interpreter, which sees Debian's pytest and setuptools) and compared with the debug dump tool.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
for preset in debug asan; do
  echo "=== $preset ==="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

echo "=== python ==="
venv=build/python-venv
[ -x "$venv/bin/python" ] || /usr/bin/python3 -m venv --system-site-packages "$venv"
ZEDERI9_CMAKE_BUILD_DIR="$PWD/build/python-ext" ZEDERI9_BUILD_JOBS="${JOBS:-4}" \
  "$venv/bin/pip" install --no-build-isolation --no-index --quiet ./python
status=0
"$venv/bin/python" -m pytest -q -p no:cacheprovider python/tests || status=$?
if [ "$status" -eq 5 ]; then
  echo "pytest collected no tests in python/tests" >&2
  exit 1
fi
exit "$status"
