#!/usr/bin/env bash
# Builds pixdim and its whole test suite with AddressSanitizer (leak
# checking on) and UndefinedBehaviorSanitizer in build-sanitize, and runs
# every test there, the end-to-end tests included; then the same with
# ThreadSanitizer in build-threads.  Any report of a sanitizer ends the
# process that made it, so the test that ran it fails.  Last, Clang builds
# the program and its suite in build-clang, with its own warnings as
# errors, and the suite runs on that program.
#
# GCC builds the sanitized programs.  Both compilers build the same code
# page 932 texts: they are made before any compiler sees the sources
# (cmake/texts.cmake).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
need_packages cmake g++ clang make python3 googletest tmux strace

# The test preset sets the sanitizers' options: the first report ends the
# process with exit code 99, which no run of the program expects, and
# PIXDIM_SANITIZED tells the end-to-end tests to pass over what a
# sanitized program cannot do (run under ulimit -v).
cmake --preset sanitize-ci
cmake --build --preset sanitize -j"$(nproc)"
ctest --preset sanitize -j"$(nproc)"

# The same suite with ThreadSanitizer, which the passes' threads need.
cmake --preset threads-ci
cmake --build --preset threads -j"$(nproc)"
ctest --preset threads -j"$(nproc)"

# Another compiler's warnings and its reading of the code, on the shipped
# texts.
cmake --preset clang-ci
cmake --build --preset clang -j"$(nproc)"
ctest --preset clang -j"$(nproc)"
