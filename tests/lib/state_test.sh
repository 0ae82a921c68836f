#!/usr/bin/env bash
# The library holds no state: no object of the static library has bytes
# in a writable section (.data, .bss, or the thread-local .tdata and
# .tbss); constant tables go to read-only sections.
#
#   bash state_test.sh LIBRARY.a
set -euo pipefail
found=$(objdump -h "$1" | awk '
  /file format/ { object = $1 }
  $2 ~ /^\.(data|bss|tdata|tbss)/ && $2 !~ /^\.data\.rel\.ro/ &&
    $3 !~ /^0+$/ { print object " " $2 " " $3 " bytes (hex)" }')
if [ -n "$found" ]; then
  echo "FAIL writable data in the library:"
  echo "$found"
  exit 1
fi
echo "ok   no writable data in $(objdump -h "$1" | grep -c 'file format') objects"
