#!/usr/bin/env bash
# Builds pixdim and its whole test suite with AddressSanitizer (leak
# checking on) and UndefinedBehaviorSanitizer in build-sanitize, and runs
# every test there, the end-to-end tests included.  Any report of a
# sanitizer ends the process that made it, so the test that ran it fails.
#
# GCC builds it: the sources' Japanese texts become code page 932 with
# -fexec-charset, which Clang does not offer.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
need_packages cmake g++ make googletest tmux strace

# The first report ends the process with exit code 99, which no run of
# the program expects (its own are 0, 1, 2 and 255); abort_on_error=0 keeps
# that code also in death tests.  PIXDIM_SANITIZED tells the end-to-end
# tests to pass over what a sanitized program cannot do (run under
# ulimit -v).
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=0:exitcode=99:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1:color=never
export UBSAN_OPTIONS=halt_on_error=1:exitcode=99:print_stacktrace=1:color=never
export PIXDIM_SANITIZED=1

export LSAN_OPTIONS=print_suppressions=0

CXX=g++ cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug \
  -DPIXDIM_SANITIZE=ON -DPIXDIM_TESTS=ON
cmake --build build-sanitize -j"$(nproc)"
ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)"
