#!/usr/bin/env bash
# Hostile input: files, arguments, configuration files and names made to
# break a parser.  Every run must end by itself, with exit code 0, 1 or 2
# and the line its file deserves; control bytes in names and identifiers
# must not reach a terminal; and the program must never open a file for
# writing.  The big files are made here, at test time.
source "$(dirname "$0")/lib.sh"

# A run that does not end by itself fails with exit code 124.  (On a
# terminal, timeout would put the program in a background process group,
# where it may not set the terminal's mode: runs there go without it.)
terminal_runner=$PIXDIM_RUNNER
PIXDIM_RUNNER="timeout -k 10 120 $PIXDIM_RUNNER"

work=$e2e_scratch/hostile
mkdir -p "$work"
cd "$work" || exit 1

# ---- Byte writers --------------------------------------------------------

# be16 N, be32 N: N as big-endian bytes.
be16() { printf "$(printf '\\x%02x\\x%02x' $(($1 >> 8 & 255)) $(($1 & 255)))"; }
be32() { be16 $(($1 >> 16 & 65535)); be16 $(($1 & 65535)); }

soi() { printf '\xff\xd8'; }
# A baseline frame of 32 x 16 samples, 3 components of 8 bits.
frame() { printf '\xff\xc0\x00\x11\x08\x00\x10\x00\x20\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01'; }

# segment MARKER PAYLOAD_FILE: the marker segment with its length counted.
segment() {
  local size
  size=$(wc -c <"$2")
  printf "\\xff\\x$1"
  be16 $((size + 2))
  cat "$2"
}

# repeat COUNT BYTE: COUNT copies of one byte, a character or tr's \NNN.
repeat() { head -c "$1" /dev/zero | tr '\0' "$2"; }

# doubled FILE TIMES: FILE's bytes, 2^TIMES times over.
doubled() {
  cp "$1" "$1.d"
  local k
  for ((k = 0; k < $2; k++)); do cat "$1.d" "$1.d" >"$1.e" && mv "$1.e" "$1.d"; done
  cat "$1.d"
  rm -f "$1.d"
}

# ---- Identifiers of application segments ---------------------------------

# 1 MiB without a zero byte, then the zero and a frame: the scanner reads
# it whole (only 259 bytes kept); the measuring pass skips the APP2 segment
# by its length and finds the frame all the same.
{ soi; printf '\xff\xe2\x00\x10'; repeat 1048576 A; printf '\x00'; frame; } >id_1mib.jpg
# 1 MiB of identifier in an APP1 segment that runs to the end of the file.
{ soi; printf '\xff\xe1\x00\x10'; repeat 1048576 B; } >id_to_end.jpg
# 300 bytes, zero-terminated within the segment.
repeat 300 C >id300.payload
printf '\x00' >>id300.payload
{ soi; segment e0 id300.payload; frame; } >id_300.jpg
# Escape and bell bytes: into a file they stay as they are.
printf 'Ev\x1b]0;x\x07il\x00' >idctl.payload
{ soi; segment e2 idctl.payload; frame; } >id_control.jpg

a259=$(repeat 259 A)
c259=$(repeat 259 C)
check identifiers 2 "=id_1mib.jpg    32x16 24bit  1/0.0 B $a259
id_to_end.jpg :読込失敗
id_300.jpg     32x16 24bit  1/4.7 B $c259
id_control.jpg 32x16 24bit 1/42.7 B Ev$(printf '\x1b')]0;x$(printf '\x07')il
" - id_1mib.jpg id_to_end.jpg id_300.jpg id_control.jpg

# ---- Fill bytes and stuffed zeros ----------------------------------------

printf '\xff\x00' >pair
{ soi; doubled pair 20 | head -c 2000000; frame; } >stuffed_1m.jpg  # 10^6 pairs
{ soi; repeat 1048576 '\377'; } >fill_to_end.jpg
check fill_and_stuffing 2 hostile_fill.out - /V=a stuffed_1m.jpg fill_to_end.jpg

if ! posix_only fill_50mib "a file of 50 MiB is made for the POSIX program only"; then
  { soi; repeat 52428800 '\377'; printf '\xc0'; frame | tail -c +3; } >fill_50mib.jpg
  check fill_50mib 0 "=fill_50mib.jpg 32x16 24bit 1/0.0 B 
" - fill_50mib.jpg
  rm -f fill_50mib.jpg
fi

# ---- Segment lengths at the end of the file -------------------------------

lengths=()
for marker in fe e0 e1 e2 db; do
  for length in 0 2 3 65535; do
    name=$(printf 'len_%s_%04x.jpg' "$marker" "$length")
    { soi; printf "\\xff\\x$marker"; be16 "$length"; } >"$name"
    lengths+=("$name")
  done
done
{ soi; printf '\xff\xfe\x00'; } >len_fe_cut.jpg  # one byte of the length
lengths+=(len_fe_cut.jpg)
check lengths_at_end 2 hostile_lengths.out - /V=a "${lengths[@]}"

# ---- A frame header cut at every byte -------------------------------------

cuts=()
{ soi; frame; } >whole_frame
for size in $(seq 3 21); do
  name=$(printf 'cut_%02d.jpg' "$size")
  head -c "$size" whole_frame >"$name"
  cuts+=("$name")
done
check frame_cut_at_every_byte 2 hostile_frame_cut.out - "${cuts[@]}"

# ---- Exif structures that lie ---------------------------------------------

# exif_file NAME TIFF_FILE [TAIL_FILE]: SOI, the Exif segment, a frame.
exif_file() {
  { printf 'Exif\x00\x00'; cat "$2"; } >exif.payload
  { soi; segment e1 exif.payload; frame; [ $# -gt 2 ] && cat "$3"; } >"$1"
}
tiff_header() { printf 'MM\x00\x2a'; be32 "$1"; }
entry() { be16 "$1"; be16 "$2"; be32 "$3"; be32 "$4"; }  # tag type count value

# The IFD0 offset lies far past the end of the file.
tiff_header 65536 >t1
exif_file exif_ifd_past_end.jpg t1
# An entry count of 65535 at the very end of the file.
{ soi; printf '\xff\xe1\x00\x12Exif\x00\x00'; tiff_header 8; be16 65535; } >exif_count_at_end.jpg
# An entry count of 65535 over three entries: the walk goes on through the
# frame to the end of the file, and the three entries still count.
{ tiff_header 8; be16 65535; entry 282 3 1 $((300 << 16)); entry 283 3 1 $((300 << 16))
  entry 296 3 1 $((2 << 16)); } >t3
exif_file exif_count_past_ifd.jpg t3
# BitsPerSample with 2^32 - 1 values: the sum ends at the end of the file,
# 1 MiB of zeros after the frame.
{ tiff_header 8; be16 4; entry 258 3 4294967295 8; entry 282 5 1 62; entry 283 5 1 62
  entry 296 3 1 $((2 << 16)); be32 0; be32 72; be32 1; } >t4
head -c 1048576 /dev/zero >zeros
exif_file exif_bits_count_all_ones.jpg t4 zeros
# Value offsets near 2^32: a RATIONAL and a DOUBLE read as all bits set.
{ tiff_header 8; be16 3; entry 282 5 1 4294967280; entry 283 12 1 4294967295
  entry 296 3 1 $((2 << 16)); } >t5
exif_file exif_offsets_near_2_32.jpg t5
# Zero denominators, unsigned and signed: no density at all.
{ tiff_header 8; be16 3; entry 282 5 1 50; entry 283 10 1 58; entry 296 3 1 $((2 << 16))
  be32 0; be32 72; be32 0; be32 0; be32 0; } >t6
exif_file exif_zero_denominators.jpg t6
check exif_structures 2 hostile_exif.out - exif_ifd_past_end.jpg \
  exif_count_at_end.jpg exif_count_past_ifd.jpg exif_bits_count_all_ones.jpg \
  exif_offsets_near_2_32.jpg exif_zero_denominators.jpg

# ---- Configuration files ----------------------------------------------------

home=$work/tools
mkdir -p "$home"
cp "$PIXDIM" "$home/pixdim$exe_suffix"
config=$home/pixdim.cfg
cp "$PIXDIM_FIXTURES/photo1.jpg" "$PIXDIM_FIXTURES/scan_0002.jpg" .

aligned_sizes="photo1.jpg    640x480
scan_0002.jpg 1024x768
"
unaligned_sizes="photo1.jpg 640x480
scan_0002.jpg 1024x768
"
unaligned="photo1.jpg 640x480 24bit 72dpi 1/23.0 B JFIF1.01
scan_0002.jpg 1024x768 8bit 300dpi 1/7.9 Ph JFIF1.02
"

# A line of 1 MiB keeps its first 10240 bytes; the next line still counts.
{ printf '/v=ns'; repeat 1048576 x; printf '\n/ag\n'; } >"$config"
PIXDIM_PROGRAM=$home/pixdim$exe_suffix check config_line_of_1mib 0 \
  "=$unaligned_sizes" - photo1.jpg scan_0002.jpg

# A line of lone "%" signs: pairs of them vanish, cut at 10240 bytes or not.
{ repeat 1048576 %; printf '\n'; repeat 9998 %; printf '/ag\n%%%%%%/v=ns\n'; } >"$config"
PIXDIM_PROGRAM=$home/pixdim$exe_suffix check config_percent_signs 0 \
  "=$unaligned" - photo1.jpg scan_0002.jpg

# A value of 100 KB referenced 200 times: it does not fit the line, so the
# expansion stops there and the line stays as it was ("HUGE" holds no
# letter of the fields group, so /v=ns alone applies).
if ! posix_only config_value_of_100kb "a Windows variable holds at most 32767 characters"; then
  { printf '/v=ns'; for _ in $(seq 200); do printf '%%HUGE%%'; done; printf '\n'; } >"$config"
  huge=$(for _ in $(seq 34000); do printf '/ag'; done)
  HUGE=$huge PIXDIM_PROGRAM=$home/pixdim$exe_suffix check config_value_of_100kb 0 \
    "=$aligned_sizes" - photo1.jpg scan_0002.jpg
fi
rm -f "$config"

# ---- A file that fails one pass alone -----------------------------------------

# An APP14 segment whose length (0) is shorter than its identifier: the
# measuring pass skips it by its length and runs off the end, the printing
# pass reads the identifier and finds the frame.  A file that failed in
# either pass makes the exit code 2; its line is the printing pass's.
soi >short_app14.jpg
printf '\xff\xee\x00\x00\xff\x01\x00\xff\xc0\x00\x00\x00\x00\x00\x00\x00\x00\x00' >>short_app14.jpg
check fails_the_measuring_pass_alone 2 "=short_app14.jpg     0x0  0bit        1/0.0 B
photo1.jpg      640x480 24bit 72dpi 1/23.0 B
" - /p /v-v short_app14.jpg photo1.jpg
check fails_the_measuring_pass_alone_unaligned 0 "=short_app14.jpg 0x0 0bit 1/0.0 B
" - /p /v-v short_app14.jpg

# ---- Numbers no file should hold -----------------------------------------------

# Densities of 2^64: a record spells the shortest digits that read back.
cp "$PIXDIM_FIXTURES/exif_2p64.jpg" .
check density_of_2_to_the_64 0 '={"file":"exif_2p64.jpg","bytes":1000,"width":8,"height":8,"bits":8,"density":{"x":1.8446744073709552e+19,"y":1.8446744073709552e+19,"unit":"dpi"},"ratio":0.064,"sof":0,"process":"B","format":"Exif","version":null,"error":null,"message":null,"orientation":null,"display_width":8,"display_height":8,"check":null,"check_offset":null,"trailing_bytes":null}
' - --json exif_2p64.jpg

# ---- Arguments -------------------------------------------------------------

if ! posix_only special_files "FIFOs and /dev are POSIX matters"; then
  # A FIFO with a small file in it, whose writer holds it until the run is
  # over: the measuring pass reads the file, and the printing pass reports
  # what it found (a pipe has no length: nan).  /dev/zero is a file of
  # another kind; a FIFO whose writer writes nothing reads as empty.
  mkfifo full_fifo empty_fifo
  rm -f full_fifo_written full_fifo_done
  (
    exec 3<>full_fifo  # a writer that cannot block in its open
    cat cut_21.jpg >&3
    : >full_fifo_written
    until [ -e full_fifo_done ]; do sleep 0.01; done
  ) &
  # Before the writer holds it, the FIFO would read as empty.
  until [ -e full_fifo_written ]; do sleep 0.01; done
  : >empty_fifo &
  check special_files 2 "=full_fifo  32x16 24bit 1/nan B 
/dev/zero :異種ファイル
empty_fifo:空のファイル
" - /V=a full_fifo /dev/zero empty_fifo
  : >full_fifo_done
  wait
fi

if ! posix_only arguments_100000 "a Windows command line holds at most 32767 characters"; then
  cp photo1.jpg p.jpg
  cp scan_0002.jpg s.jpg
  many=()
  for _ in $(seq 50000); do many+=(p.jpg s.jpg); done
  pair="p.jpg  640x480 24bit  72dpi 1/23.0  B JFIF1.01
s.jpg 1024x768  8bit 300dpi  1/7.9 Ph JFIF1.02
"
  for _ in $(seq 50000); do printf '%s' "$pair"; done >many.out
  run_program "$e2e_scratch/arguments_100000" "${many[@]}"
  iconv -f UTF-8 -t "$program_encoding" many.out >many.expected
  dir=$e2e_scratch/arguments_100000
  if [ "$(cat "$dir/code")" = 0 ] && [ ! -s "$dir/err" ] &&
    expect_bytes arguments_100000 "report of 100000 arguments" "$dir/out" many.expected; then
    record arguments_100000 1
  else
    echo "FAIL arguments_100000: exit code $(cat "$dir/code")"
    record arguments_100000 0
  fi
fi

# ---- Names with control bytes ------------------------------------------------

if ! posix_only control_byte_names "Windows file names hold no control bytes"; then
  esc=$(printf '\x1b')
  bel=$(printf '\x07')
  cp photo1.jpg "red${esc}[31m.jpg"
  check control_byte_names 2 "=red${esc}[31m.jpg 640x480 24bit 72dpi 1/23.0 B JFIF1.01
gone${esc}]2;owned${bel}.jpg:存在せず
" - /ag "red${esc}[31m.jpg" "gone${esc}]2;owned${bel}.jpg"
fi

# ---- A terminal: files that change between the passes, control bytes --------

terminal_cases() {
  terminal_dir=$work
  source "$E2E_DIR/terminal.sh"
  # The prompt is shown and the terminal waits for one key.
  prompting() { all_rows | grep -q 'Quit)$' && waiting_for_key; }
  # judge NAME CODE PATTERN...: the exit code, and a line of the pane that
  # matches every extended regular expression PATTERN.
  judge() {
    local name=$1 code=$2 ok=1 pattern
    shift 2
    if ! until_true program_ended; then
      echo "FAIL $name: the program did not end"
      ok=0
    elif [ "$(cat "$run/code")" != "$code" ]; then
      echo "FAIL $name: exit code $(cat "$run/code"), expected $code"
      ok=0
    fi
    for pattern in "$@"; do
      if ! all_rows | LC_ALL=C grep -qE -- "$pattern"; then
        echo "FAIL $name: no line matches $pattern"
        ok=0
      fi
    done
    [ $ok = 1 ] || all_rows | LC_ALL=C sed 's/[^ -~]/./g'
    stop
    record "$name" $ok
  }

  # Three rows leave one for the report: the prompt comes after the first
  # line, when every file has been measured.  While it waits, one file
  # shrinks to a cut header and another grows by 1 MiB; then A lets the
  # run go on without pausing.
  cp photo1.jpg shrinks.jpg
  cp photo1.jpg grows.jpg
  start changing 3 "" scan_0002.jpg shrinks.jpg grows.jpg
  if until_true prompting; then
    head -c 60 photo1.jpg >shrinks.jpg  # inside the quantization table
    cat zeros >>grows.jpg
    tm send-keys -t "$session" a
  fi
  judge files_change_between_passes 2 '^shrinks\.jpg +:' \
    '^grows\.jpg +640x480 24bit +72dpi +1/0\.8 +B JFIF1\.01$'

  # Escape and bell bytes in a file name and an identifier are shown as
  # "?" and do nothing: no colour, no window title "owned" or "x".
  cp photo1.jpg "$(printf 'red\x1b[31m.jpg')"
  start control_bytes 25 "" /p "$(printf 'red\x1b[31m.jpg')" \
    "$(printf 'gone\x1b]2;owned\x07.jpg')" id_control.jpg
  until_true program_ended
  local title
  title=$(tm display -p -t "$session" '#{pane_title}')
  judge control_bytes_on_a_terminal 2 '^red\?\[31m\.jpg +640x480' \
    '^gone\?\]2;owned\?\.jpg:' '^id_control\.jpg +32x16 .* Ev\?\]0;x\?il$'
  if [ "$title" = owned ] || [ "$title" = x ]; then
    echo "FAIL control_bytes_set_no_title: the window title became $title"
    record control_bytes_set_no_title 0
  else
    record control_bytes_set_no_title 1
  fi
  tm kill-server >/dev/null 2>&1
}

if posix_only terminal "the Windows console is no POSIX terminal"; then
  :
elif ! command -v tmux >/dev/null 2>&1; then
  skip terminal "tmux is not installed, so no terminal to run on"
else
  terminal_cases
fi

# ---- Never a file opened for writing -----------------------------------------

# Every kind of run under strace: reports over good, broken and special
# files, a wildcard, the configuration file, its fatal stop and the help
# screen.  Any open for writing, any creation, removal or renaming, and any
# write to a descriptor other than standard output and standard error fails.
if ! untraceable read_only "writes files and pipes"; then
  printf '/v+c\n# note\n%%PATH%%\n' >"$config"
  mkfifo trace_fifo
  # Each run: its exit code, then its arguments.
  runs=(
    "2 /V=a /v=a photo1.jpg scan_0002.jpg id_1mib.jpg len_fe_0000.jpg cut_11.jpg exif_bits_count_all_ones.jpg trace_fifo /dev/zero missing.jpg tools"
    "2 /V=a *.jpg"
    "1 /?"
    "1 photo1.jpg"
  )
  ok=1
  index=0
  for case_line in "${runs[@]}"; do
    index=$((index + 1))
    expected=${case_line%% *}
    arguments=${case_line#* }
    # The last run stops at a forbidden byte of the configuration file.
    [ "$index" = "${#runs[@]}" ] && printf '/p\n\x7f\n' >"$config"
    # The FIFO's writer writes nothing and closes: an empty file.
    writer=
    if [[ $arguments == *trace_fifo* ]]; then
      timeout 130 bash -c ': >trace_fifo' &
      writer=$!
    fi
    # The program expands the wildcard itself.  LeakSanitizer cannot work
    # under ptrace.
    set -f
    # shellcheck disable=SC2086
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
      timeout -k 10 120 strace -f -qq -o "$e2e_scratch/trace$index" \
      -e trace=%file,write,writev,pwrite64,pwritev,ftruncate \
      "$home/pixdim" $arguments </dev/null >/dev/null 2>&1
    code=$?
    set +f
    [ -n "$writer" ] && wait "$writer"
    if [ "$code" != "$expected" ]; then
      echo "FAIL read_only: run $index ended with $code, expected $expected"
      ok=0
    fi
    if LC_ALL=C grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND|(^|[ (])(creat|unlink|unlinkat|rename|renameat2?|mkdir|mkdirat|rmdir|link|linkat|symlink|symlinkat|truncate|ftruncate|chmod|fchmodat)\(' \
      "$e2e_scratch/trace$index" >"$e2e_scratch/writes$index" ||
      LC_ALL=C grep -E '(^|[ ])(write|writev|pwrite64|pwritev)\(([03-9]|[1-9][0-9]+),' \
        "$e2e_scratch/trace$index" >>"$e2e_scratch/writes$index"; then
      echo "FAIL read_only: run $index ($arguments) writes:"
      head -n 5 "$e2e_scratch/writes$index"
      ok=0
    fi
  done
  rm -f "$config"
  record read_only $ok
fi

finish
