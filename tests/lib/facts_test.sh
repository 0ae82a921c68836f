#!/usr/bin/env bash
# The library and the program hold the same facts: for every sample, every
# end-to-end fixture and every corpus file, the record that facts_lines
# prints from pixdim_facts equals the program's --json record, value for
# value (numbers compared as the doubles they spell).
#
#   bash facts_test.sh FACTS_LINES FIXTURES_DIR
set -euo pipefail
facts_lines=$1 fixtures=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pixdim-facts.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

find "$PIXDIM_SAMPLES" "$fixtures" -type f -name '*.jpg' | sort >"$scratch/files"
if [ -d "${PIXDIM_CORPUS:-}" ]; then
  find "$PIXDIM_CORPUS" -type f ! -name '*.md' ! -name '*.tsv' | sort >>"$scratch/files"
else
  echo "note: the corpus (${PIXDIM_CORPUS:-unset}) is absent; samples and fixtures only"
fi
# A name that is no file, and a folder, as the library's path errors.
printf '%s\n' "$scratch/no such file.jpg" "$scratch" >>"$scratch/files"

xargs -d '\n' "$facts_lines" <"$scratch/files" >"$scratch/library.jsonl"
status=0
xargs -d '\n' "$PIXDIM" --json <"$scratch/files" >"$scratch/program.jsonl" ||
  status=$?
# A folder is passed over by the program; the library calls it inaccessible.
python3 - "$scratch/library.jsonl" "$scratch/program.jsonl" "$scratch" <<'PY'
import json, sys
library = [json.loads(line) for line in open(sys.argv[1], encoding='utf-8')]
program = {}
for line in open(sys.argv[2], encoding='utf-8'):
    record = json.loads(line)
    program[record['file']] = record
failed = 0
for record in library:
    name = record['file']
    if name == sys.argv[3]:
        expected = dict((key, None) for key in record)
        expected.update(file=name, error='inaccessible',
                        message='\u30a2\u30af\u30bb\u30b9\u4e0d\u80fd')
    else:
        expected = program.get(name)
    if record != expected:
        failed += 1
        print('FAIL', name)
        print('  library:', record)
        print('  program:', expected)
print('%d files, %d differ' % (len(library), failed))
sys.exit(1 if failed or len(library) < 3 else 0)
PY
