#!/usr/bin/env bash
# Builds only the Windows program, build-windows/pixdim.exe, with MinGW-w64.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
source tools/windows.sh
# shellcheck disable=SC2086
need_packages $windows_build_packages
cmake --preset windows -DPIXDIM_TESTS=OFF
cmake --build --preset windows -j"$(nproc)" --target pixdim
echo "built build-windows/pixdim.exe"
