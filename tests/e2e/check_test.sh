#!/usr/bin/env bash
# --check: files read to their end and their structure checked, the marks
# of the files that fail it, their records, their exit code, and how the
# files are read.
source "$(dirname "$0")/lib.sh"
cd "$PIXDIM_FIXTURES" || exit 1

dir=$e2e_scratch/files
mkdir -p "$dir"
cp photo1.jpg "$dir/whole.jpg"
head -c 20000 photo1.jpg >"$dir/cut.jpg"
{ head -c 30000 photo1.jpg; printf '\377\330'; tail -c +30001 photo1.jpg; } \
  >"$dir/bad.jpg"
{ cat photo1.jpg; head -c 100 photo1.jpg; } >"$dir/more.jpg"
cd "$dir" || exit 1

check report_marks 2 "=whole.jpg 640x480 24bit 72dpi 1/23.0 B JFIF1.01
cut.jpg   640x480 24bit 72dpi 1/46.1 B JFIF1.01:末尾欠落
bad.jpg   640x480 24bit 72dpi 1/23.0 B JFIF1.01:構造異常
more.jpg  640x480 24bit 72dpi 1/23.0 B JFIF1.01
" - --check whole.jpg cut.jpg bad.jpg more.jpg
# The option may come anywhere, and without it only headers are read.
check check_after_files 2 "=cut.jpg 640x480:末尾欠落
" - /v=ns cut.jpg --check
check without_check 0 "=whole.jpg 640x480 24bit 72dpi 1/23.0 B JFIF1.01
cut.jpg   640x480 24bit 72dpi 1/46.1 B JFIF1.01
" - whole.jpg cut.jpg
check all_complete 0 "=whole.jpg 640x480
more.jpg  640x480
" - --check /v=ns whole.jpg more.jpg
# A file of that name is a file.
cp whole.jpg ./--check
check file_named_check 0 "=--check 640x480
" - /v=ns --check
rm ./--check

# Records are UTF-8 in every locale.
run_program "$e2e_scratch/records" --json --check whole.jpg cut.jpg bad.jpg \
  more.jpg gone.jpg
if cmp -s "$e2e_scratch/records/out" "$GOLDEN_DIR/check_records.jsonl" &&
   [ "$(cat "$e2e_scratch/records/code")" = 2 ]; then
  record records 1
else
  echo "FAIL records: exit code $(cat "$e2e_scratch/records/code")"
  diff "$GOLDEN_DIR/check_records.jsonl" "$e2e_scratch/records/out"
  record records 0
fi
run_program "$e2e_scratch/tsv" --check --tsv bad.jpg more.jpg
if [ "$(cut -f 19- "$e2e_scratch/tsv/out" | tr '\t' ,)" = "check,check_offset,trailing_bytes
damaged,30000,
complete,,100" ] && [ "$(cat "$e2e_scratch/tsv/code")" = 2 ]; then
  record tsv_columns 1
else
  echo "FAIL tsv_columns: $(cat "$e2e_scratch/tsv/out")"
  record tsv_columns 0
fi

# Input read in turn is checked as a file is, alone or among files.
if ! posix_only piped_input "/dev/stdin names standard input on POSIX"; then
  for file in whole cut bad; do
    cat $file.jpg | $PIXDIM_RUNNER "$PIXDIM" --check --json /dev/stdin \
      >"$e2e_scratch/$file.piped" 2>&1
    echo "code ${PIPESTATUS[1]}" >>"$e2e_scratch/$file.piped"
    $PIXDIM_RUNNER "$PIXDIM" --check --json $file.jpg 2>&1 |
      sed 's|"file":"[a-z]*.jpg","bytes":[0-9]*|"file":"/dev/stdin","bytes":null|; s|"ratio":[0-9.]*|"ratio":null|' \
      >"$e2e_scratch/$file.expected"
    echo "code ${PIPESTATUS[0]}" >>"$e2e_scratch/$file.expected"
    if cmp -s "$e2e_scratch/$file.piped" "$e2e_scratch/$file.expected"; then
      record "piped_$file" 1
    else
      echo "FAIL piped_$file:"
      diff "$e2e_scratch/$file.expected" "$e2e_scratch/$file.piped"
      record "piped_$file" 0
    fi
  done
  # Among other files the measuring pass reads the input first and keeps
  # all of it for the line.
  cat cut.jpg | $PIXDIM_RUNNER "$PIXDIM" --check whole.jpg /dev/stdin \
    >"$e2e_scratch/among.out" 2>&1
  echo "code ${PIPESTATUS[1]}" >>"$e2e_scratch/among.out"
  printf '%s\n' "whole.jpg  640x480 24bit 72dpi 1/23.0 B JFIF1.01" \
    "/dev/stdin 640x480 24bit 72dpi  1/nan B JFIF1.01:末尾欠落" "code 2" |
    iconv -f UTF-8 -t "$program_encoding" >"$e2e_scratch/among.expected"
  expect_bytes piped_among_files "the report" "$e2e_scratch/among.out" \
    "$e2e_scratch/among.expected" && record piped_among_files 1 ||
    record piped_among_files 0
fi

# "-" is standard input where no file of that name exists, in the report,
# in records and with --check, alone and among files.
piped() {  # NAME FILE EXPECTED_CODE EXPECTED_TEXT ARGS...
  local name=$1 file=$2 code=$3 text=$4 dir=$e2e_scratch/$1
  shift 4
  mkdir -p "$dir"
  # shellcheck disable=SC2086
  cat "$file" | $PIXDIM_RUNNER "$PIXDIM" "$@" >"$dir/out" 2>"$dir/err"
  echo "${PIPESTATUS[1]}" >"$dir/code"
  [ "$PIXDIM_TARGET" = windows ] && LC_ALL=C sed -i 's/\r$//' "$dir/out" "$dir/err"
  expect_run "$name" "$dir" "$code" "=$text" -
}
piped dash_report whole.jpg 0 "- 640x480 24bit 72dpi 1/nan B JFIF1.01
" -
piped dash_checked cut.jpg 2 "- 640x480 24bit 72dpi 1/nan B JFIF1.01:末尾欠落
" --check -
piped dash_among_files whole.jpg 2 "-       640x480 24bit 72dpi  1/nan B JFIF1.01
cut.jpg 640x480 24bit 72dpi 1/46.1 B JFIF1.01:末尾欠落
" - cut.jpg --check
piped dash_size_only bad.jpg 2 "- 640x480:構造異常
" /v=ns --check -
if [ "$program_encoding" = UTF-8 ]; then
  piped dash_records bad.jpg 2 '{"file":"-","bytes":null,"width":640,"height":480,"bits":24,"density":{"x":72,"y":72,"unit":"dpi"},"ratio":null,"sof":0,"process":"B","format":"JFIF","version":"1.01","error":null,"message":null,"orientation":null,"display_width":640,"display_height":480,"check":"damaged","check_offset":30000,"trailing_bytes":null}
' --json --check -
fi
: >./-
piped dash_file_of_that_name whole.jpg 2 "" /V=x -
rm ./-

# Many files on several threads give what one thread gives.
many=()
for number in $(seq 300); do
  case $((number % 3)) in
    0) many+=(whole.jpg) ;;
    1) many+=(cut.jpg) ;;
    2) many+=(bad.jpg) ;;
  esac
done
PIXDIM_JOBS=1 run_program "$e2e_scratch/one_thread" --check "${many[@]}"
PIXDIM_JOBS=8 run_program "$e2e_scratch/eight_threads" --check "${many[@]}"
runs_alike threads "$e2e_scratch/one_thread" "$e2e_scratch/eight_threads" &&
  [ "$(grep -c '' "$e2e_scratch/eight_threads/out")" = 300 ] &&
  record threads_alike 1 || record threads_alike 0

# How a large file is read: with --check in reads of 1 MiB after the
# header; without it, no more than the header.
if ! untraceable read_sizes "makes reads"; then
  { head -c 30000 whole.jpg; head -c $((8 * 1024 * 1024)) /dev/zero | tr '\0' U
    printf '\377\331'; } >large.jpg
  strace -qq -e trace=pread64,read -P "$PWD/large.jpg" -o "$e2e_scratch/checked.trace" \
    "$PIXDIM" --check --json large.jpg >/dev/null
  strace -qq -e trace=pread64,read -P "$PWD/large.jpg" -o "$e2e_scratch/header.trace" \
    "$PIXDIM" --json large.jpg >/dev/null
  reads=$(grep -c '' "$e2e_scratch/checked.trace")
  header=$(awk -F'= ' '{ total += $NF } END { print total + 0 }' "$e2e_scratch/header.trace")
  if [ "$reads" -le 12 ] && [ "$header" -le 65536 ]; then
    record read_sizes 1
  else
    echo "FAIL read_sizes: $reads reads with --check, $header bytes without"
    cat "$e2e_scratch/checked.trace" | head -20
    record read_sizes 0
  fi
fi

finish
