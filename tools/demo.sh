#!/usr/bin/env bash
# Builds pixdim and runs it on the sample files.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
need_packages cmake g++ make python3
cmake --preset native -DPIXDIM_TESTS=OFF >/dev/null
cmake --build --preset native -j"$(nproc)" --target pixdim >/dev/null
cd samples
../build/pixdim /p *.jpg
