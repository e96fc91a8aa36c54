#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are missing (the
# Python package builds from Debian's setuptools and pybind11, never from PyPI).
set -euo pipefail
packages=(cmake ninja-build g++ clang clang-format libgtest-dev libgmock-dev libbenchmark-dev
  pkg-config libcli11-dev nlohmann-json3-dev libxml2-dev xmltv-util
  python3-dev python3-venv python3-pip python3-setuptools python3-wheel pybind11-dev python3-pytest)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
