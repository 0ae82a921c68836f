#!/usr/bin/env bash
# Builds pixdim for Linux and for Windows and runs the whole test suite of
# each: unit tests and end-to-end tests that run the built program, the
# Windows program under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
source tools/windows.sh
# shellcheck disable=SC2086
need_packages cmake g++ make googletest tmux strace $windows_build_packages $windows_test_packages

echo "== Linux"
need_locale ja_JP.sjis ja_JP SHIFT_JIS  # the end-to-end tests run in it too
cmake -S . -B build -DPIXDIM_TESTS=ON
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"

echo "== Windows (under Wine)"
prepare_wine
configure_windows build-windows -DPIXDIM_TESTS=ON
cmake --build build-windows -j"$(nproc)"
ctest --test-dir build-windows --output-on-failure -j"$(nproc)"
