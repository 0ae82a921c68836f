#!/bin/sh
# to-cp932.sh [--crlf] SOURCE TARGET: writes the UTF-8 text SOURCE as code
# page 932 bytes to TARGET, with CR LF line ends when --crlf is given.  The
# Windows program takes its texts as Shift-JIS bytes and never converts them.
set -eu
crlf=
if [ "$1" = --crlf ]; then crlf=1; shift; fi
source=$1 target=$2
iconv -f UTF-8 -t CP932 "$source" >"$target.tmp"
if [ -n "$crlf" ]; then
  LC_ALL=C sed 's/$/\r/' "$target.tmp" >"$target.crlf"
  mv "$target.crlf" "$target.tmp"
fi
mv "$target.tmp" "$target"
