#!/usr/bin/env bash
# Builds pixdim for Linux and for Windows and runs the whole test suite of
# each: unit tests and end-to-end tests that run the built program, the
# Windows program under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
source tools/windows.sh
# shellcheck disable=SC2086
need_packages cmake g++ make python3 googletest tmux strace unicode-data $windows_build_packages $windows_test_packages
# The Python module, the scan on Dask and their tests (nginx serves over HTTP).
need_packages python3-dev python3-distributed python3-fsspec python3-aiohttp \
  python3-requests python3-pandas nginx-light

echo "== Linux"
need_locale ja_JP.sjis ja_JP SHIFT_JIS  # the end-to-end tests run in it too
cmake --preset native-ci
cmake --build --preset native -j"$(nproc)"
ctest --preset native -j"$(nproc)"

echo "== Windows (under Wine)"
prepare_wine
cmake --preset windows-ci
cmake --build --preset windows -j"$(nproc)"
ctest --preset windows -j"$(nproc)"
