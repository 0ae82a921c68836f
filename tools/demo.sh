#!/usr/bin/env bash
# Builds pixdim and runs it on the sample files.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
need_packages cmake g++ make
cmake -S . -B build -DPIXDIM_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target pixdim >/dev/null
cd samples
../build/pixdim /p *.jpg
