#!/usr/bin/env bash
# Wildcard arguments that reach the program unexpanded (quoted here, as a
# pattern the shell found nothing for would be) are expanded by the program
# itself, every pattern sorted on its own.  The files are not JPEG files, so
# with /V+d every name prints "name:異種ファイル" in the expanded order; /ag
# keeps the names unpadded.
source "$(dirname "$0")/lib.sh"

work=$e2e_scratch/files
mkdir -p "$work"
cd "$work" || exit 1

make_files TEST3.JPG test2.JpG TEST1.jpg
check wildcard_sorted 2 wildcard_sorted.out - /V+d /ag '*.JPG'
check wildcard_question 2 wildcard_sorted.out - /V+d /ag 'TEST?.jpg'

make_files mixed/B.jpg mixed/_x.jpg mixed/a.jpg
check wildcard_prefix 2 wildcard_prefix.out - /V+d /ag 'mixed/*.jpg'
check wildcard_dot_prefix 2 wildcard_dot_prefix.out - /V+d /ag './mixed/?.jpg'

make_files two/cb.jpg two/ab.jpg two/Bb.jpg two/a1.jpg
check wildcard_two_runs 2 wildcard_two_runs.out - \
  /V+d /ag 'two/*b.jpg' 'two/a*.jpg'

check wildcard_no_match 2 wildcard_no_match.out - \
  /V+d /ag 'mixed/*.xyz' 'mixed/.*' '"mixed/*.jpg'

make_files options/-vx
check wildcard_dash_pattern 2 "=options/-vx:異種ファイル
" - /V+d /ag 'options/-v*'

make_files dirs/data.jpg
mkdir -p dirs/day.jpg
check wildcard_directory 2 "=dirs/data.jpg:異種ファイル
" - /V+d /ag 'dirs/d*'

# Memory that runs out while the names are expanded ends the run with 255
# and a message: 2000 patterns over 500 names of 200 bytes ask for some
# 200 MB, far past the 64 MB the program may take here.
# AddressSanitizer reserves terabytes of address space at start, which no
# ulimit -v leaves room for: the sanitizer build (PIXDIM_SANITIZED=1) skips.
if [ -n "${PIXDIM_SANITIZED:-}" ]; then
  skip out_of_memory_while_expanding "ulimit -v leaves no room for AddressSanitizer"
elif ! posix_only out_of_memory_while_expanding "the memory limit is set with ulimit"; then
  mkdir -p many
  (cd many && for i in $(seq 1 500); do : >"$(printf 'n%0199d' "$i")"; done)
  patterns=()
  for _ in $(seq 2000); do patterns+=('many/*'); done
  dir=$e2e_scratch/out_of_memory
  mkdir -p "$dir"
  (ulimit -v 65536; $PIXDIM_RUNNER "$PIXDIM" "${patterns[@]}" </dev/null \
    >"$dir/out" 2>"$dir/err"; echo $? >"$dir/code")
  expect_run out_of_memory_while_expanding "$dir" 255 - "=引数を展開する領域が足りません。
"
fi

finish
