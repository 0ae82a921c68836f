#!/usr/bin/env bash
# Times pixdim --check --json, which reads every file to its end and
# checks its structure, on camera-size files: beside jpeginfo -c, which
# decodes every file, and beside the floor of the work itself, the same
# files read to their end on as many threads as the machine has and on as
# many as pixdim takes (bench/read_to_end.c).  Warm (every file in the
# page cache) and cold (the page cache dropped before every run:
# /proc/sys/vm/drop_caches where it may be written, else every file's
# cached pages, bench/drop.c).  It reports; it asserts nothing.
#
#   bash bench/check.sh
#
# The files are copies of three photographs that ImageMagick writes:
# 12 and 24 megapixels, baseline and progressive, 7 to 16 MB.  jpeginfo
# -c takes a second or more a file, so it is timed on fewer files (the
# "files" column says how many), alone and as xargs -P runs it on every
# thread.
#
# Settings, all optional, from the environment:
#   PIXDIM              the program to time (default: a Release build of this tree)
#   BENCH_CHECK_FILES   how many files (default 600, about 6 GB)
#   BENCH_PEER_FILES    how many of them jpeginfo -c reads (default 40)
#   BENCH_ROUNDS        runs of every command, warm and cold (default 3)
#   BENCH_WORK          scratch folder (default: a new one under TMPDIR,
#                       removed at the end)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
count=${BENCH_CHECK_FILES:-600}
peer_count=${BENCH_PEER_FILES:-40}
rounds=${BENCH_ROUNDS:-3}
[ "$peer_count" -le "$count" ] || peer_count=$count

# shellcheck source=SCRIPTDIR/../tools/packages.sh
source tools/packages.sh
# shellcheck source=SCRIPTDIR/common.sh
source bench/common.sh
need_packages gcc jpeginfo imagemagick
if [ -z "${PIXDIM:-}" ]; then
  bench_build pixdim
  PIXDIM=$root/build-speed/pixdim
fi
[ -x "$PIXDIM" ] || { echo "no program at $PIXDIM" >&2; exit 1; }
bench_locale
bench_work pixdim-check-bench
cc -O2 -pthread -o "$work/read_to_end" bench/read_to_end.c
cc -O2 -o "$work/timer" bench/timer.c
cc -O2 -o "$work/drop" bench/drop.c
threads=$(nproc)

# ---- The files --------------------------------------------------------------

# The photographs: a plasma fractal with noise on it, as a sensor's noise
# keeps a camera's files large.
photo() {  # NAME SIZE OPTIONS...
  local name=$1 size=$2
  shift 2
  [ -f "$work/$name" ] && return
  convert -size "$size" plasma:fractal -attenuate 0.4 +noise Gaussian \
    -quality 92 "$@" "$work/$name"
}
photo source0.jpg 4000x3000
photo source1.jpg 4000x3000 -interlace JPEG
photo source2.jpg 6000x4000
files=$work/files
if [ "$(cat "$files/done" 2>/dev/null)" != "$count" ]; then
  rm -rf "$files"
  mkdir -p "$files"
  for ((index = 0; index < count; index++)); do
    cp "$work/source$((index % 3)).jpg" "$(printf '%s/img%05d.jpg' "$files" "$index")"
  done
  echo "$count" >"$files/done"
fi
cd "$files"
names=(img*.jpg)
peers=("${names[@]:0:$peer_count}")
bytes=$(cat "${names[@]}" | wc -c)

# Every file complete, as the check must find it.
failed=$("$PIXDIM" --check --json "${names[@]}" | grep -vc '"check":"complete"' || true)
[ "$failed" = 0 ] || echo "note: $failed files not found complete" >&2

# ---- The runs ---------------------------------------------------------------

# The threads pixdim takes for these files: one for every 128 files, up to
# the machine's.
pixdim_threads=$(( ${#names[@]} / 128 ))
[ "$pixdim_threads" -ge 1 ] || pixdim_threads=1
[ "$pixdim_threads" -le "$threads" ] || pixdim_threads=$threads

# label|files (all or peers)|command and options
commands=(
  "floor: read to the end, $threads threads|all|$work/read_to_end $threads"
  "floor on $pixdim_threads threads, as pixdim|all|$work/read_to_end $pixdim_threads"
  "pixdim --check --json|all|$PIXDIM --check --json"
  "pixdim --json (headers alone)|all|$PIXDIM --json"
  "jpeginfo -c|peers|jpeginfo -c"
  "xargs -P $threads -n 4 jpeginfo -c|listed|"
)
listed_command="exec xargs -0 -P $threads -n 4 jpeginfo -c <$work/peers.list"
printf '%s\0' "${peers[@]}" >"$work/peers.list"

drop_caches() {
  sync
  if ! { echo 3 >/proc/sys/vm/drop_caches; } 2>/dev/null; then
    "$work/drop" "${names[@]}"
  fi
}
cold_note="/proc/sys/vm/drop_caches"
{ echo 3 >/proc/sys/vm/drop_caches; } 2>/dev/null ||
  cold_note="every file's pages dropped (bench/drop.c)"

median() {
  sort -n "$1" | awk '{ v[NR] = $1 } END {
    m = int((NR + 1) / 2); print (NR % 2) ? v[m] : (v[m] + v[m + 1]) / 2 }'
}

# run_one RESULT LIST COMMAND...: one timed run on the files of LIST (all,
# peers, or listed: the command reads the peers' names itself).
run_one() {
  local result=$1 list=$2
  shift 2
  local us kib status
  case $list in
    all) read -r us kib status < <("$work/timer" "$work/out" "$@" "${names[@]}") ;;
    peers) read -r us kib status < <("$work/timer" "$work/out" "$@" "${peers[@]}") ;;
    listed) read -r us kib status < <("$work/timer" "$work/out" "$@") ;;
  esac
  echo "$us" >>"$result.us"
}

bench() {  # warm|cold
  local mode=$1 results=$work/results-$1
  rm -rf "$results"
  mkdir -p "$results"
  [ "$mode" = warm ] && cat "${names[@]}" >/dev/null
  local round index total=${#commands[@]}
  for ((round = 0; round < rounds; round++)); do
    for ((index = 0; index < total; index++)); do
      local list command
      IFS='|' read -r _ list command <<<"${commands[$index]}"
      [ "$mode" = cold ] && drop_caches
      if [ "$list" = listed ]; then
        run_one "$results/$index" "$list" sh -c "$listed_command"
      else
        # shellcheck disable=SC2086  # the command holds its options
        run_one "$results/$index" "$list" $command
      fi
    done
  done
  printf '\n%s, median of %s runs\n' "$mode" "$rounds"
  printf '%-40s %6s %10s %8s %9s %11s\n' command files "ms/file" "x floor" \
    "x jpeginfo" "MB/s"
  local floor_per peer_per
  floor_per=$(awk -v us="$(median "$results/0.us")" -v n="${#names[@]}" \
    'BEGIN { print us / n }')
  peer_per=$(awk -v us="$(median "$results/4.us")" -v n="$peer_count" \
    'BEGIN { print us / n }')
  for ((index = 0; index < total; index++)); do
    local label list n
    IFS='|' read -r label list _ <<<"${commands[$index]}"
    n=${#names[@]}
    [ "$list" != all ] && n=$peer_count
    awk -v label="$label" -v n="$n" -v us="$(median "$results/$index.us")" \
      -v floor="$floor_per" -v peer="$peer_per" -v bytes="$bytes" \
      -v all="${#names[@]}" 'BEGIN {
        per = us / n
        printf "%-40s %6d %10.3f %8.2f %9.3f %11.0f\n", label, n, per / 1000,
          per / floor, per / peer, bytes / all / per }'
  done
}

printf '%d files, %.1f MB each on average, %s threads; cold: %s\n' \
  "${#names[@]}" "$(awk -v b="$bytes" -v n="${#names[@]}" 'BEGIN { print b / n / 1e6 }')" \
  "$threads" "$cold_note"
bench warm
bench cold
