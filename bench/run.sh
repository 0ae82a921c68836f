#!/usr/bin/env bash
# Times pixdim beside the header readers people use for the same job, and
# beside the floor of the work itself: one stat, one open, one read of
# 4 KiB and one close per file.  It reports; it asserts nothing.
#
#   bash bench/run.sh
#
# The last line, the floor's calls made in two passes over the names (an
# open, a read and a close per file in each, no stat), is what the aligned
# report cannot do without: each of its two passes opens every file.
#
# A second table times the main commands on files laid out as cameras
# write them (bench/camera.c: Exif with a maker-note-sized block and a
# thumbnail, an ICC profile, some with JFIF first; 15 to 230 KB), once with
# the files in the page cache (warm) and once with every file's cached
# pages dropped before every run (cold, bench/drop.c; no root needed).
#
# A third table walks a tree of such files in 400 folders: pixdim
# --recursive beside find | xargs -0 jhead -c, warm and cold.
#
# It builds pixdim (Release, in build-speed/) unless PIXDIM names a
# program, installs the missing peers from Debian's packages (jhead,
# jpeginfo, file, exiftool, identify), makes N copies of a small real JPEG
# file with JFIF and Exif segments for every N, and runs every command on
# them, interleaved, ROUNDS times; each number is the median of its runs.
#
# Settings, all optional, from the environment:
#   PIXDIM         the program to time (default: a Release build of this tree)
#   BENCH_COUNTS   the file counts (default "1000 10000 100000")
#   BENCH_ROUNDS   runs of every command per count (default 5)
#   BENCH_SAMPLE   the JPEG file to copy (default: easyexif/lens_info.jpg of
#                  the shared corpus beside this tree, else samples/hopper.jpg)
#   BENCH_WORK     scratch folder (default: a new one under TMPDIR, removed
#                  at the end)
#   BENCH_CAMERA   how many camera-like files the warm and cold table reads
#                  (default 5400; 0 leaves the table out)
#   BENCH_TREE_FOLDERS, BENCH_TREE_FILES
#                  the tree's folders and files in each (default 400 and 50;
#                  0 folders leaves the table out)
#
# The slowest peers are timed on fewer files (the "files" column says how
# many): at 100 to 1,000 times the floor they would take minutes per run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
counts=${BENCH_COUNTS:-1000 10000 100000}
rounds=${BENCH_ROUNDS:-5}

# ---- What is needed ------------------------------------------------------

# shellcheck source=SCRIPTDIR/../tools/packages.sh
source tools/packages.sh
# shellcheck source=SCRIPTDIR/common.sh
source bench/common.sh
need_packages gcc jhead jpeginfo file libimage-exiftool-perl imagemagick hyperfine
if [ -z "${PIXDIM:-}" ]; then
  bench_build pixdim
  PIXDIM=$root/build-speed/pixdim
fi
[ -x "$PIXDIM" ] || { echo "no program at $PIXDIM" >&2; exit 1; }

# 100,000 names of 14 bytes and their pointers pass the 2 MiB that the
# default stack size leaves for the arguments of a new program.
ulimit -s unlimited 2>/dev/null || ulimit -s 65536 2>/dev/null || true
bench_locale
bench_work pixdim-bench
cc -O2 -o "$work/floor" bench/floor.c
cc -O2 -o "$work/timer" bench/timer.c
cc -O2 -o "$work/make_camera" bench/camera.c
cc -O2 -o "$work/drop" bench/drop.c

sample=${BENCH_SAMPLE:-}
sample_note=
if [ -z "$sample" ]; then
  sample=$root/../shared/corpus/easyexif/lens_info.jpg
  if [ ! -f "$sample" ]; then
    sample=$root/samples/hopper.jpg
    sample_note=" (the shared corpus is absent: this sample has JFIF only, no Exif)"
  fi
fi
cp "$sample" "$work/sample.jpg"
sample_bytes=$(wc -c <"$work/sample.jpg")

# ---- The commands ---------------------------------------------------------

# label|most files it is timed on (0: all)|command and options
commands=(
  "floor (stat, open, read 4 KiB, close)|0|$work/floor"
  "pixdim (aligned, two passes)|0|$PIXDIM"
  "pixdim /ag (one pass)|0|$PIXDIM /ag"
  "pixdim /v=ns (name and size)|0|$PIXDIM /v=ns"
  "pixdim --json (records)|0|$PIXDIM --json"
  "pixdim --tsv (records)|0|$PIXDIM --tsv"
  "jhead -c|0|jhead -c"
  "jpeginfo|0|jpeginfo"
  "file -b|10000|file -b"
  "exiftool -fast2|1000|exiftool -fast2"
  "identify -ping|10000|identify -ping"
  "floor twice (2 passes, no stat)|0|$work/floor --twice"
)

# make_copies DIR COUNT: COUNT copies of the sample, img000000.jpg on.
make_copies() {
  mkdir -p "$1"
  # shellcheck disable=SC2016  # the inner shell expands its own arguments
  (cd "$1" && seq -f 'img%06g.jpg' 0 $(($2 - 1)) |
    xargs -n 1000 sh -c 'tee "$@" <"$0" >/dev/null' "$work/sample.jpg")
}

# median FILE: the median of the numbers in FILE, one a line.
median() {
  sort -n "$1" | awk '{ v[NR] = $1 } END {
    if (NR == 0) { print 0; exit }
    m = int((NR + 1) / 2)
    print (NR % 2) ? v[m] : (v[m] + v[m + 1]) / 2 }'
}

# run_timed RESULT_PREFIX COMMAND...: one run; appends the microseconds and
# the peak KiB to RESULT_PREFIX.us and RESULT_PREFIX.kib.
run_timed() {
  local prefix=$1
  shift
  local us kib status
  read -r us kib status < <("$work/timer" "$work/out" "$@")
  if [ "$status" != 0 ] && [ ! -e "$prefix.warned" ]; then
    echo "  note: '$1' ended with status $status" >&2
    : >"$prefix.warned"
  fi
  echo "$us" >>"$prefix.us"
  echo "$kib" >>"$prefix.kib"
}

declare -A per_file  # "count:index" -> microseconds per file
declare -A run_us    # "count:index" -> median microseconds of a run
declare -A peak_kib  # "count:index" -> peak KiB
declare -A start_us  # "index" -> median microseconds on one file

# bench_count N: times every command on N files and prints the table.
bench_count() {
  local count=$1
  local dir=$work/files$count
  make_copies "$dir" "$count"
  cd "$dir"
  local names=(img*.jpg)
  # Reading every file once first: the page cache holds them all, and the
  # access times of the new copies are set, which a first read writes.
  "$work/timer" /dev/null "$work/floor" "${names[@]}" >/dev/null
  local results=$work/results$count
  rm -rf "$results"
  mkdir "$results"
  local total=${#commands[@]} round index
  for ((round = 0; round < rounds; round++)); do
    for ((step = 0; step < total; step++)); do
      index=$(((step + round) % total))  # every round starts elsewhere
      local cap command
      IFS='|' read -r _ cap command <<<"${commands[$index]}"
      local used=$count
      if [ "$cap" -gt 0 ] && [ "$cap" -lt "$count" ]; then used=$cap; fi
      # shellcheck disable=SC2086  # the command holds its options
      run_timed "$results/$index" $command "${names[@]:0:$used}"
      echo "$used" >"$results/$index.files"
    done
  done

  printf '\n%s files: median of %s runs\n' "$count" "$rounds"
  printf '%-38s %7s %9s %8s %9s %9s\n' command files "us/file" "x floor" \
    "x pixdim" "peak MiB"
  local floor_per pixdim_per
  floor_per=$(awk -v us="$(median "$results/0.us")" \
    -v n="$(cat "$results/0.files")" 'BEGIN { print us / n }')
  pixdim_per=$(awk -v us="$(median "$results/1.us")" \
    -v n="$(cat "$results/1.files")" 'BEGIN { print us / n }')
  for ((index = 0; index < total; index++)); do
    local label files us kib
    IFS='|' read -r label _ _ <<<"${commands[$index]}"
    files=$(cat "$results/$index.files")
    us=$(median "$results/$index.us")
    kib=$(sort -n "$results/$index.kib" | tail -1)
    per_file[$count:$index]=$(awk -v us="$us" -v n="$files" 'BEGIN { print us / n }')
    run_us[$count:$index]=$us
    peak_kib[$count:$index]=$kib
    awk -v label="$label" -v n="$files" -v us="$us" -v kib="$kib" \
      -v floor="$floor_per" -v pixdim="$pixdim_per" 'BEGIN {
        per = us / n
        printf "%-38s %7d %9.2f %8.2f %9.2f %9.1f\n",
          label, n, per, per / floor, per / pixdim, kib / 1024 }'
  done
  cd "$root"
}

# ---- The run ------------------------------------------------------------

echo "pixdim benchmark, $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "machine: $(uname -srm), $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo 2>/dev/null | sed 's/.*: //')"
echo "program: $PIXDIM ($(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo 'no git')$(git -C "$root" diff --quiet 2>/dev/null || echo ', changed'))"
echo "sample: $(basename "$sample"), $sample_bytes bytes$sample_note"
echo "locale: ${LC_ALL:-${LANG:-C}}; output to $work/out"

# The cost of starting each program, on one file: part of every run, and
# the larger part of the smaller counts.
make_copies "$work/one" 1
cd "$work/one"
echo
echo "start-up: one file, median of $rounds runs"
for ((index = 0; index < ${#commands[@]}; index++)); do
  IFS='|' read -r label _ command <<<"${commands[$index]}"
  : >"$work/one/$index.us"; : >"$work/one/$index.kib"
  for ((round = 0; round < rounds; round++)); do
    # shellcheck disable=SC2086  # the command holds its options
    run_timed "$work/one/$index" $command img000000.jpg
  done
  start_us[$index]=$(median "$work/one/$index.us")
  awk -v label="$label" -v us="${start_us[$index]}" \
    'BEGIN { printf "%-38s %9.2f ms\n", label, us / 1000 }'
done
cd "$root"

# The same with hyperfine, where it is installed, without a shell between:
# the most common interactive run, one file, beside jhead -c.
if command -v hyperfine >/dev/null; then
  cd "$work/one"
  echo
  echo "start-up by hyperfine -N (mean of 300 runs):"
  hyperfine -N -w 30 -r 300 --export-json "$work/one/hyperfine.json" \
    "$PIXDIM /p img000000.jpg" "jhead -c img000000.jpg" >/dev/null 2>&1 &&
    python3 -c 'import json, os, sys
for result in json.load(open(sys.argv[1]))["results"]:
    program, options = result["command"].split(" ", 1)
    label = os.path.basename(program) + " " + options
    print("  %-52s %6.2f ms" % (label, result["mean"] * 1000))' \
      "$work/one/hyperfine.json"
  cd "$root"
fi

# What the same runs ask of the system and of the processor, exactly:
# their system calls (strace -f -c) and the instructions they run, the
# loader's included (valgrind's count), where those tools are installed.
cd "$work/one"
echo
echo "start-up: system calls and instructions of one run"
for command in "$PIXDIM /p img000000.jpg" "jhead -c img000000.jpg"; do
  calls=- instructions=-
  # shellcheck disable=SC2086  # the command holds its options
  if command -v strace >/dev/null &&
     strace -f -c -o "$work/one/calls" $command >/dev/null 2>&1; then
    calls=$(awk '$NF == "total" { print $4 }' "$work/one/calls")
  fi
  if command -v valgrind >/dev/null; then
    # shellcheck disable=SC2086
    instructions=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null \
      $command 2>&1 >/dev/null | awk '/Collected/ { print $4 }')
  fi
  program=${command%% *}
  awk -v label="$(basename "$program") ${command#* }" -v calls="$calls" \
    -v instructions="${instructions:--}" \
    'BEGIN { printf "  %-52s %4s calls %9s instructions\n", label, calls, instructions }'
done
cd "$root"

for count in $counts; do
  bench_count "$count"
done

# ---- Growth --------------------------------------------------------------

echo
echo "pixdim as the count grows: us per file of the whole run, and beyond the"
echo "start-up ((run - start-up) / (files - 1)), which stays the same where the"
echo "time grows linearly; peak memory beyond the floor's, which holds the same"
echo "argument list"
for index in 1 2 3; do
  IFS='|' read -r label _ _ <<<"${commands[$index]}"
  echo "$label"
  for count in $counts; do
    awk -v c="$count" -v p="${per_file[$count:$index]}" \
      -v us="${run_us[$count:$index]}" -v start="${start_us[$index]}" \
      -v kib="${peak_kib[$count:$index]}" -v floor="${peak_kib[$count:0]}" \
      'BEGIN { printf "  %7d files: %6.2f us/file, %6.2f beyond the start-up, %5.1f MiB beyond the floor\n",
        c, p, (us - start) / (c - 1), (kib - floor) / 1024 }'
  done
done

# ---- Name fitting ----------------------------------------------------------

# 200 arguments of "./" repeated k times before f1.jpg, on one thread: each
# name is fitted to the name column, so the time per name shows whether the
# fitting grows with the name's length alone.
mkdir -p "$work/fit"
cp "$work/sample.jpg" "$work/fit/f1.jpg"
cd "$work/fit"
echo
echo "name fitting: 200 names of k components, one thread (median of $rounds runs)"
for k in 250 500 1000 2000; do
  prefix=$(printf '%*s' "$k" '' | sed 's| |./|g')
  fit_names=()
  for ((index = 0; index < 200; index++)); do fit_names+=("${prefix}f1.jpg"); done
  : >"$work/fit/$k.us"; : >"$work/fit/$k.kib"
  for ((round = 0; round < rounds; round++)); do
    run_timed "$work/fit/$k" env PIXDIM_JOBS=1 "$PIXDIM" "${fit_names[@]}"
  done
  awk -v k="$k" -v us="$(median "$work/fit/$k.us")" \
    'BEGIN { printf "  k = %5d: %9.1f ms, %6.2f us per component\n", k, us / 1000, us / 200 / k }'
done
cd "$root"

# ---- Wildcard expansion --------------------------------------------------

last=${counts##* }
cd "$work/files$last"
names=(img*.jpg)
: >"$work/expanded.us"; : >"$work/expanded.kib"
: >"$work/shell.us"; : >"$work/shell.kib"
: >"$work/glob.us"; : >"$work/glob.kib"
for ((round = 0; round < rounds; round++)); do
  run_timed "$work/shell" "$PIXDIM" /ag "${names[@]}"
  run_timed "$work/expanded" "$PIXDIM" /ag '*.jpg'
  run_timed "$work/glob" bash -c 'set -- *.jpg; echo $#'
done
cd "$root"
echo
echo "wildcard expansion of $last names in one directory (median of $rounds runs)"
awk -v shell="$(median "$work/shell.us")" -v own="$(median "$work/expanded.us")" \
  -v glob="$(median "$work/glob.us")" -v n="$last" \
  -v shellkib="$(sort -n "$work/shell.kib" | tail -1)" \
  -v ownkib="$(sort -n "$work/expanded.kib" | tail -1)" 'BEGIN {
    printf "%-46s %9.1f ms %7.1f MiB\n", "pixdim /ag, names expanded by the shell", shell / 1000, shellkib / 1024
    printf "%-46s %9.1f ms %7.1f MiB\n", "pixdim /ag \"*.jpg\", expanded by pixdim", own / 1000, ownkib / 1024
    printf "%-46s %9.1f ms (%.2f us per name)\n", "  the expansion itself (the difference)", (own - shell) / 1000, (own - shell) / n
    printf "%-46s %9.1f ms\n", "bash expanding *.jpg, for comparison", glob / 1000 }'

# ---- Camera files, warm and cold -----------------------------------------

camera_count=${BENCH_CAMERA:-5400}
if [ "$camera_count" -gt 0 ]; then
# label|command and options
camera_commands=(
  "pixdim (aligned, two passes)|$PIXDIM"
  "pixdim /ag (one pass)|$PIXDIM /ag"
  "pixdim on one thread (PIXDIM_JOBS=1)|env PIXDIM_JOBS=1 $PIXDIM"
  "pixdim /ag on one thread|env PIXDIM_JOBS=1 $PIXDIM /ag"
  "pixdim --json (records)|$PIXDIM --json"
  "pixdim --json on one thread|env PIXDIM_JOBS=1 $PIXDIM --json"
  "jhead -c|jhead -c"
  "jpeginfo|jpeginfo"
  "floor (stat, open, read 4 KiB, close)|$work/floor"
)
mkdir -p "$work/camera"
"$work/make_camera" "$work/camera" "$camera_count"
sync  # pages still to be written cannot be dropped
cd "$work/camera"
names=(DSC*.jpg)
results=$work/camera-results
rm -rf "$results"
mkdir "$results"
total=${#camera_commands[@]}
for mode in warm cold; do
  "$work/timer" /dev/null "$work/floor" "${names[@]}" >/dev/null
  for ((round = 0; round < rounds; round++)); do
    for ((step = 0; step < total; step++)); do
      index=$(((step + round) % total))
      IFS='|' read -r _ command <<<"${camera_commands[$index]}"
      [ "$mode" = cold ] && "$work/drop" "${names[@]}"
      # shellcheck disable=SC2086  # the command holds its options
      run_timed "$results/$mode-$index" $command "${names[@]}"
    done
  done
done
cd "$root"
echo
echo "$camera_count camera-like files ($(du -sh "$work/camera" | cut -f1)), median of $rounds runs; cold: every"
echo "file's cached pages dropped before every run"
printf '%-38s %9s %9s %9s %9s\n' command "warm us" "cold us" "x jhead" "x jhead"
printf '%-38s %9s %9s %9s %9s\n' "" "per file" "per file" "warm" "cold"
for ((jhead_index = 0; jhead_index < total; jhead_index++)); do
  [[ ${camera_commands[$jhead_index]} == "jhead -c|"* ]] && break
done
for ((index = 0; index < total; index++)); do
  IFS='|' read -r label _ <<<"${camera_commands[$index]}"
  awk -v label="$label" -v n="$camera_count" \
    -v warm="$(median "$results/warm-$index.us")" \
    -v cold="$(median "$results/cold-$index.us")" \
    -v jwarm="$(median "$results/warm-$jhead_index.us")" \
    -v jcold="$(median "$results/cold-$jhead_index.us")" 'BEGIN {
      printf "%-38s %9.2f %9.2f %9.2f %9.2f\n", label, warm / n, cold / n,
        warm / jwarm, cold / jcold }'
done
fi

# ---- A tree of folders, warm and cold --------------------------------------

# BENCH_TREE_FOLDERS folders of BENCH_TREE_FILES camera-like files each
# (default 400 of 50: 20,000 files), two levels deep as a camera's card and
# a year's folders lay them out.  pixdim walks the tree itself; the peers
# take the names from find.  Cold drops every file's cached pages before
# every run (the folders' own entries stay cached: dropping those needs
# root and empties the whole machine's cache).
tree_folders=${BENCH_TREE_FOLDERS:-400}
tree_files=${BENCH_TREE_FILES:-50}
[ "$tree_folders" -gt 0 ] || exit 0
tree=$work/tree
rm -rf "$tree"
for ((folder = 0; folder < tree_folders; folder++)); do
  dir=$tree/$((2000 + folder / 20))/$(printf '%03dCANON' $((folder % 20)))
  mkdir -p "$dir"
  "$work/make_camera" "$dir" "$tree_files"
done
sync
mapfile -d '' tree_names < <(find "$tree" -name '*.jpg' -print0)
tree_count=${#tree_names[@]}
# label|command and options (the tree's folder follows)
tree_commands=(
  "pixdim --recursive DIR|$PIXDIM --recursive"
  "pixdim --recursive /ag DIR|$PIXDIM /ag --recursive"
  "pixdim --recursive, one thread|env PIXDIM_JOBS=1 $PIXDIM --recursive"
  "find -print0, pixdim --files0-from=-|sh -c find_pixdim"
  "find -print0, xargs -0 jhead -c|sh -c find_jhead"
)
find_pixdim="find \"\$1\" -name '*.jpg' -print0 | $PIXDIM --files0-from=-"
find_jhead="find \"\$1\" -name '*.jpg' -print0 | xargs -0 jhead -c"
results=$work/tree-results
rm -rf "$results"
mkdir "$results"
total=${#tree_commands[@]}
for mode in warm cold; do
  "$work/timer" /dev/null "$work/floor" "${tree_names[@]}" >/dev/null
  for ((round = 0; round < rounds; round++)); do
    for ((step = 0; step < total; step++)); do
      index=$(((step + round) % total))
      IFS='|' read -r _ command <<<"${tree_commands[$index]}"
      [ "$mode" = cold ] && "$work/drop" "${tree_names[@]}"
      case $command in
        "sh -c find_pixdim") run_timed "$results/$mode-$index" sh -c "$find_pixdim" sh "$tree" ;;
        "sh -c find_jhead") run_timed "$results/$mode-$index" sh -c "$find_jhead" sh "$tree" ;;
        # shellcheck disable=SC2086  # the command holds its options
        *) run_timed "$results/$mode-$index" $command "$tree" ;;
      esac
    done
  done
done
echo
echo "a tree of $tree_count camera-like files in $tree_folders folders ($(du -sh "$tree" | cut -f1)), median of"
echo "$rounds runs; cold: every file's cached pages dropped before every run"
printf '%-38s %9s %9s %9s %9s %9s\n' command "warm ms" "cold ms" "x jhead" "x jhead" "peak MiB"
printf '%-38s %9s %9s %9s %9s\n' "" "" "" "warm" "cold"
jhead_index=$((total - 1))
for ((index = 0; index < total; index++)); do
  IFS='|' read -r label _ <<<"${tree_commands[$index]}"
  awk -v label="$label" \
    -v warm="$(median "$results/warm-$index.us")" \
    -v cold="$(median "$results/cold-$index.us")" \
    -v jwarm="$(median "$results/warm-$jhead_index.us")" \
    -v jcold="$(median "$results/cold-$jhead_index.us")" \
    -v kib="$(cat "$results/warm-$index.kib" "$results/cold-$index.kib" | sort -n | tail -1)" 'BEGIN {
      printf "%-38s %9.1f %9.1f %9.2f %9.2f %9.1f\n", label, warm / 1000, cold / 1000,
        warm / jwarm, cold / jcold, kib / 1024 }'
done
