#!/usr/bin/env bash
# Times pixdim over many copies of a small JPEG file, and the expansion of
# a wildcard over a large directory.  It reports; it asserts nothing.
#
#   bash bench/run.sh [FILES] [WILDCARD_NAMES]
#
# FILES copies of samples/hopper.jpg (default 5000) are timed with the
# default two-pass aligned report, with /ag (one pass) and with /v=ns
# (name and size only); then WILDCARD_NAMES empty files (default 100000)
# are listed by the program's own expansion of a quoted "*.jpg".
set -euo pipefail
cd "$(dirname "$0")/.."
files=${1:-5000}
names=${2:-100000}
program=$PWD/build/pixdim
[ -x "$program" ] || { echo "build first: bash tools/test.sh" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/pixdim-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/copies" "$work/names"
for ((i = 0; i < files; i++)); do
  cp samples/hopper.jpg "$work/copies/$(printf 'img%06d.jpg' "$i")"
done

# seconds COMMAND...: wall-clock seconds of the best of three runs.
seconds() {
  local best=0 start elapsed
  for _ in 1 2 3; do
    start=${EPOCHREALTIME/./}
    "$@" >/dev/null 2>&1 || true
    elapsed=$((${EPOCHREALTIME/./} - start))
    if [ "$best" = 0 ] || [ "$elapsed" -lt "$best" ]; then best=$elapsed; fi
  done
  awk -v us="$best" 'BEGIN { printf "%.3f", us / 1e6 }'
}

report() {  # LABEL SECONDS COUNT
  awk -v label="$1" -v s="$2" -v n="$3" \
    'BEGIN { printf "%-36s %8.3f s %8.2f us/file\n", label, s, s * 1e6 / n }'
}

cd "$work/copies"
report "default (two passes, aligned)" "$(seconds "$program" /p *.jpg)" "$files"
report "/ag (one pass)" "$(seconds "$program" /p /ag *.jpg)" "$files"
report "/v=ns (name and size)" "$(seconds "$program" /p /v=ns *.jpg)" "$files"

cd "$work/names"
seq -f 'n%06g.jpg' 1 "$names" | xargs touch
report "wildcard *.jpg over $names names" \
  "$(seconds "$program" /p /V-e '*.jpg')" "$names"
