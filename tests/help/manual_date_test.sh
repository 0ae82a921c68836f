#!/usr/bin/env bash
# The help screen's banner and the manual page carry the same day.
#   manual_date_test.sh PROGRAM MANUAL_PAGE
set -u
program=$1
manual=$2
if [ ! -f "$manual" ]; then
  echo "skip manual_date_test.sh: this build makes no manual page ($manual)"
  exit 77
fi
day=$(sed -n 's/^\.TH PIXDIM 1 \([^ ]*\) .*/\1/p' "$manual")
banner=$(LC_ALL=C.UTF-8 "$program" /? | sed -n 2p)
if [[ ! "$day" =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]]; then
  echo "FAIL: the manual page's .TH line gives no day: \"$day\""
  exit 1
fi
if [[ "$banner" != *"  $day" ]]; then
  echo "FAIL: the manual page says $day, the help screen \"$banner\""
  exit 1
fi
echo "ok   both say $day"
