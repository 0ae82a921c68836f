#!/usr/bin/env bash
# Builds pixdim and runs its whole test suite: unit tests and end-to-end
# tests that run the built program.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
need_packages cmake g++ make googletest tmux
cmake -S . -B build -DPIXDIM_TESTS=ON
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
