#!/usr/bin/env bash
# Builds pixdim for Linux and for Windows and runs the whole test suite of
# each: unit tests and end-to-end tests that run the built program, the
# Windows program under Wine.  Last it lists the tests that were skipped,
# each with the reason it gave.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
source tools/windows.sh
# shellcheck disable=SC2086
need_packages cmake g++ make python3 googletest tmux strace unicode-data $windows_build_packages $windows_test_packages
# The Python module, the scan on Dask and their tests (nginx serves over HTTP).
need_packages python3-dev python3-distributed python3-fsspec python3-aiohttp \
  python3-requests python3-pandas nginx-light

summaries=$(mktemp -d "${TMPDIR:-/tmp}/pixdim-tests.XXXXXX")
trap 'rm -rf "$summaries"' EXIT

# skipped_tests BUILD_FOLDER CTEST_OUTPUT: every test that CTest reports as
# skipped, with the reason in its output: a GoogleTest's message after
# "Skipped", a script's "skip NAME: REASON" line, or else its last line.
skipped_tests() {
  local log=$1/Testing/Temporary/LastTest.log
  sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (Skipped)$/\1/p' "$2" |
  while IFS= read -r name; do
    reason=$(awk -v name="$name" '
      $0 ~ /^[0-9]+\/[0-9]+ Test: / { sub(/^[0-9]+\/[0-9]+ Test: /, ""); mine = ($0 == name); next }
      mine && /^Output:$/ { inside = 1; getline; next }
      mine && inside && /^<end of output>$/ { inside = 0; mine = 0; next }
      mine && inside {
        if (/: Skipped$/) { message = 1; next }
        if (message && /^\[  SKIPPED \]/) { message = 0; next }
        if (message) { said = said (said == "" ? "" : " ") $0; next }
        if (/^skip [^:]*: /) { sub(/^skip [^:]*: /, ""); skip = skip (skip == "" ? "" : "; ") $0 }
        if (NF) last = $0
      }
      END { print said != "" ? said : skip != "" ? skip : last != "" ? last : "no reason given" }
    ' "$log")
    echo "  $name: $reason"
  done
}

echo "== Linux"
need_locale ja_JP.sjis ja_JP SHIFT_JIS  # the end-to-end tests run in it too
cmake --preset native-ci
cmake --build --preset native -j"$(nproc)"
ctest --preset native -j"$(nproc)" | tee "$summaries/linux"

echo "== Windows (under Wine)"
prepare_wine
cmake --preset windows-ci
cmake --build --preset windows -j"$(nproc)"
ctest --preset windows -j"$(nproc)" | tee "$summaries/windows"

echo "== Skipped tests"
echo "Linux:"
skipped_tests build "$summaries/linux"
echo "Windows (under Wine):"
skipped_tests build-windows "$summaries/windows"
