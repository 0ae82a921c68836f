#!/usr/bin/env bash
# The report and warning lines of the program, run on small files that
# make_fixtures wrote and on the shipped samples.
source "$(dirname "$0")/lib.sh"
cd "$PIXDIM_FIXTURES" || exit 1
mkdir -p a_directory

check worked_example 2 report_worked_example.out - \
  photo1.jpg scan_0002.jpg missing.jpg
check worked_example_percent 0 report_percent.out - \
  /rate photo1.jpg scan_0002.jpg
check formats_aligned 0 report_formats.out - \
  exif_72_5dpi.jpg exif_200dpc.jpg jfxx.jpg adobe_cmyk.jpg \
  bare_lossless12.jpg aspect_2x1.jpg dnl_height0.jpg
check formats_all_columns 0 report_all_columns.out - \
  /v=a exif_72_5dpi.jpg exif_200dpc.jpg jfxx.jpg adobe_cmyk.jpg \
  bare_lossless12.jpg aspect_2x1.jpg dnl_height0.jpg
check formats_one_pass 0 report_one_pass.out - \
  /ag exif_72_5dpi.jpg exif_200dpc.jpg jfxx.jpg adobe_cmyk.jpg
check single_file_unaligned 0 report_single.out - /ag- photo1.jpg
check every_warning 2 report_every_warning.out - \
  /V=a empty.jpg not_jpeg.jpg no_frame.jpg cut_frame.jpg missing.jpg \
  a_directory photo1.jpg
check default_warnings 2 report_default_warnings.out - \
  empty.jpg not_jpeg.jpg no_frame.jpg cut_frame.jpg missing.jpg photo1.jpg
check silent_missing 2 - - /V-x missing.jpg
check directory_only_counts_as_file 0 report_directory.out - \
  a_directory photo1.jpg
check size_only 0 report_size_only.out - \
  /v=ns photo1.jpg scan_0002.jpg exif_72_5dpi.jpg
check size_only_no_name 0 report_size_only_no_name.out - \
  /v=s photo1.jpg scan_0002.jpg
# The short line is for the size alone: with any other column the line is
# the full one, its columns aligned.
check size_and_colours 0 "=photo1.jpg     640x480 1670万色
scan_0002.jpg 1024x768    256色
" - /v=nsc photo1.jpg scan_0002.jpg
check options_then_files 0 report_options_order.out - \
  /v+c /rate- /v-r photo1.jpg /V+d scan_0002.jpg
check lone_slash_is_an_option 0 report_single.out - / photo1.jpg

# Files that are not ordinary files: a FIFO whose writer writes nothing
# reads as empty, a device of zeros as another kind of file.
if ! posix_only fifo_and_devices "FIFOs and /dev are POSIX matters"; then
  fifo=$e2e_scratch/a_fifo
  mkfifo "$fifo"
  timeout 60 bash -c ': >"$1"' - "$fifo" &
  check fifo_and_devices 2 "=$fifo:空のファイル
/dev/zero:異種ファイル
/dev/null:空のファイル
" - /ag /V=a "$fifo" /dev/zero /dev/null
  wait $!
fi

# Every file is closed with its line, a failed inspection's too: with at
# most 32 open files, 40 files that are no JPEG files, measured and then
# printed, leave room for the good one after them.
if ! posix_only open_file_limit "ulimit -n limits the POSIX program"; then
  limited=$e2e_scratch/limited
  mkdir -p "$limited"
  expected=
  for number in $(seq 10 49); do
    cp not_jpeg.jpg "$limited/n$number.jpg"
    expected+="n$number.jpg   :異種ファイル
"
  done
  cp photo1.jpg "$limited/photo1.jpg"
  (cd "$limited" && ulimit -n 32 &&
    run_program "$e2e_scratch/open_file_limit" /V+d n*.jpg photo1.jpg)
  expect_run open_file_limit "$e2e_scratch/open_file_limit" 2 "=${expected}photo1.jpg 640x480 24bit 72dpi 1/23.0 B JFIF1.01
" -
fi

# An absolute path is a file, not an option.
absolute=$(native_path "$PIXDIM_FIXTURES/photo1.jpg")
check absolute_path 0 "=$absolute 640x480 24bit 72dpi 1/23.0 B JFIF1.01
" - "$absolute"

# Windows: a drive-relative name (X:name) means the name in the current
# directory of that drive, and a wildcard keeps the drive as its prefix.
if [ "$PIXDIM_TARGET" = windows ]; then
  drive=$(native_path "$PWD" | cut -c1-2)
  check drive_relative_name 0 "=${drive}photo1.jpg 640x480 24bit 72dpi 1/23.0 B JFIF1.01
" - "${drive}photo1.jpg"
  check drive_relative_wildcard 0 "=${drive}photo1.jpg 640x480 24bit 72dpi 1/23.0 B JFIF1.01
" - /ag "${drive}photo?.jpg"
fi

# ---- The README's claims ----------------------------------------------

readme=$E2E_DIR/../../README.md

# The warnings table: for every row, a file that draws the warning is
# reported with its line by default exactly when the row says so, with
# its /V letter alone on, and without it when every other letter is on;
# the exit code is 2 every time.
# Each warning and the files here that draw it; a socket exists but does
# not open.  (A blank follows every Japanese word, so that the script
# parses in a Shift-JIS locale too.)
socket=
if [ "$PIXDIM_TARGET" = posix ] && command -v python3 >/dev/null &&
   python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' \
     "$e2e_scratch/a_socket" 2>/dev/null; then
  socket=$e2e_scratch/a_socket
fi
warning_cases="存在せず missing.jpg
アクセス不能 $socket
読込失敗 no_frame.jpg cut_frame.jpg jpeg_ls.jpg second_soi.jpg
空のファイル empty.jpg
異種ファイル not_jpeg.jpg"
rows=$(LC_ALL=C.UTF-8 sed -n 's/^| `\([^`]*\)` | [^|]* | `\([a-z]\)` | \(yes\|no\) |$/\1 \2 \3/p' "$readme")
while read -r word letter shown; do
  files=$(printf '%s\n' "$warning_cases" | LC_ALL=C awk -v word="$word" \
    '$1 == word { $1 = ""; print }')
  if [ -z "$files" ]; then
    skip "readme_warning_$letter" "no file here draws the warning $word"
    continue
  fi
  others=$(echo xezd | tr -d "$letter")
  for file in $files; do
    line="$file:$word
"
    default_line=
    [ "$shown" = yes ] && default_line=$line
    name=readme_warning_$(basename "$file")
    check "${name}_default" 2 "=$default_line" - "$file"
    check "${name}_letter_$letter" 2 "=$line" - "/V=$letter" "$file"
    check "${name}_others_$others" 2 - - "/V=$others" "$file"
  done
done <<<"$rows"
# Every warning is in the table, and nothing else.
if [ "$(printf '%s\n' "$rows" | cut -d' ' -f1)" = \
     "$(printf '%s\n' "$warning_cases" | cut -d' ' -f1)" ]; then
  record readme_warnings_listed 1
else
  echo "FAIL readme_warnings_listed: the table lists $(printf '%s\n' "$rows" | cut -d' ' -f1 | tr '\n' ' ')"
  record readme_warnings_listed 0
fi

if [ -d "$PIXDIM_SAMPLES" ]; then
  cd "$PIXDIM_SAMPLES" || exit 1
  check samples 0 report_samples.out - \
    arithmetic_12bit_gray.jpg exif-200dpcm.jpg hopper.jpg lossless_rgb.jpg \
    progressive_cmyk.jpg testorig.jpg

  # Every example run of the README ("    $ pixdim ARGS" and the indented
  # lines under it), in samples/; a warning line makes the exit code 2.
  examples=$e2e_scratch/readme-examples
  mkdir -p "$examples"
  LC_ALL=C.UTF-8 awk -v dir="$examples" '
    /^    \$ pixdim / { n++; print substr($0, 14) >(dir "/" n ".args"); printf "" >(dir "/" n ".out"); inside = 1; next }
    inside && /^    [^$]/ { print substr($0, 5) >>(dir "/" n ".out"); next }
    { inside = 0 }
  ' "$readme"
  count=0
  for arguments in "$examples"/*.args; do
    count=$((count + 1))
    expected=${arguments%.args}.out
    read -ra words <"$arguments"
    code=0
    LC_ALL=C.UTF-8 grep -qE ':(存在せず|アクセス不能|読込失敗|空のファイル|異種ファイル)$' "$expected" && code=2
    check "readme_example_$(basename "${arguments%.args}")" "$code" "=$(cat "$expected")
" - "${words[@]}"
  done
  [ "$count" -ge 2 ] || { echo "FAIL readme_examples: only $count found"; record readme_examples 0; }
fi
finish
