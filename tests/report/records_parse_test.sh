#!/usr/bin/env bash
# The records as scripts read them: the JSON lines of record_lines through
# Python's json module, its tab-separated lines through awk -F'\t', for
# names a script finds hard.
#   records_parse_test.sh RECORD_LINES
set -u
record_lines=$1
checker=$(cd "$(dirname "$0")/../support" && pwd)/check_records.py
if ! command -v python3 >/dev/null; then
  echo "skip: python3 is not installed"
  exit 77
fi
export LC_ALL=C.UTF-8
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pixdim-records.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

names=(
  "plain.jpg"
  "my photo.jpg"
  $'tab\there.jpg'
  $'line\nfeed\rreturn.jpg'
  'say "cheese".jpg'
  'back\slash\.jpg'
  'ends with a backslash\'
  $'\e[31mred.jpg'
  "写真/夏の海.jpg"
  "😀 smile.jpg"
  $'caf\xe9.jpg'
  $'\x95\x5c.jpg'
  $'\xff\xfe'
  "-"
)
failed=0
"$record_lines" json "${names[@]}" >"$scratch/json" || failed=1
python3 "$checker" json "$scratch/json" "${names[@]}" || failed=1
"$record_lines" tsv "${names[@]}" >"$scratch/tsv" || failed=1
awk -F'\t' '{ print NF "\t" $1 }' "$scratch/tsv" >"$scratch/fields"
python3 "$checker" tsv "$scratch/fields" "${names[@]}" || failed=1
# The TSV line is the JSON object's values, null as an empty field.
python3 "$checker" same "$scratch/json" "$scratch/tsv" || failed=1
if [ "$failed" -eq 0 ]; then echo "ok   records parse"; else echo "FAIL records parse"; fi
exit "$failed"
