#!/usr/bin/env bash
# How the program reads its files: through a pipe as through the file
# itself, a failing read reported as one, and the system calls per file.
source "$(dirname "$0")/lib.sh"
cd "$e2e_scratch" || exit 1
cp "$PIXDIM_FIXTURES"/*.jpg .

program=${PIXDIM_PROGRAM:-$PIXDIM}
# Without the compression columns and the name, a file and a pipe of the
# same bytes report the same line.
same_line=(/ag /v-nfp /V=a)

# ---- Input that cannot seek ---------------------------------------------------

# The real files, and the camera file whose walk skips far ahead, each read
# through a pipe into /dev/stdin and through a FIFO, three times over.
pipe_files=(camera_exif.jpg photo1.jpg exif_200dpc.jpg)
if [ -d "$PIXDIM_CORPUS" ]; then
  while IFS= read -r -d '' file; do pipe_files+=("$file"); done \
    < <(find "$PIXDIM_CORPUS" -name '*.jpg' -print0 | sort -z)
fi

# fifo_report FILE: the program's line for FILE written into a FIFO.
fifo_report() {
  cat "$1" >piped 2>/dev/null &
  "$program" "${same_line[@]}" piped
  wait
}

if ! posix_only pipes "pipes and /dev/stdin are POSIX matters"; then
  mkfifo piped
  ok=1
  for round in 1 2 3; do
    for file in "${pipe_files[@]}"; do
      expected=$("$program" "${same_line[@]}" "$file")
      through_stdin=$(cat "$file" | "$program" "${same_line[@]}" /dev/stdin)
      through_fifo=$(fifo_report "$file")
      if [ "$through_stdin" != "$expected" ] || [ "$through_fifo" != "$expected" ]; then
        echo "FAIL pipes: round $round, $file"
        echo "  file:  $expected"
        echo "  stdin: $through_stdin"
        echo "  fifo:  $through_fifo"
        ok=0
        break 2
      fi
    done
  done
  record pipes $ok

  # The length of a pipe is not known: the compression columns say nan.
  cat camera_exif.jpg | "$program" /V=a /dev/stdin >pipe_line.out 2>&1
  printf '/dev/stdin 4000x3000 24bit 72dpi 1/nan B Exif\n' >pipe_line.expected
  if cmp -s pipe_line.out pipe_line.expected; then
    record pipe_line 1
  else
    echo "FAIL pipe_line: $(cat pipe_line.out)"
    record pipe_line 0
  fi
fi

# ---- Input read in turn among files --------------------------------------------

# Without the name and the compression columns, a pipe among files gets
# the line its file gets, in the aligned report too: the measuring pass
# reads it, and the printing pass reports what that reading found.
aligned_alike=(/v-nf /V=a)

# in_turn_alike NAME ARGS...: ARGS, where an argument "<FILE" stands for
# FILE read through a process substitution, report as the files themselves.
in_turn_alike() {
  local name=$1 files=() piped=() argument
  shift
  for argument in "$@"; do
    files+=("${argument#<}")
    if [ "${argument:0:1}" = "<" ]; then
      exec {descriptor}< <(cat "${argument#<}")
      piped+=("/dev/fd/$descriptor")
    else
      piped+=("$argument")
    fi
  done
  run_program "$e2e_scratch/$name.files" "${aligned_alike[@]}" "${files[@]}"
  run_program "$e2e_scratch/$name.piped" "${aligned_alike[@]}" "${piped[@]}"
  for argument in "${piped[@]}"; do
    [[ $argument == /dev/fd/* ]] && eval "exec ${argument#/dev/fd/}<&-"
  done
  if runs_alike "$name" "$e2e_scratch/$name.files" "$e2e_scratch/$name.piped"; then
    record "$name" 1
  else
    record "$name" 0
  fi
}

if ! posix_only in_turn_among_files "pipes and process substitutions are POSIX matters"; then
  # A header of 130 KB through a pipe, aligned and not, paused (/p: no
  # console, no pages).
  for options in "" /ag; do
    # shellcheck disable=SC2086
    cat header_130kb.jpg |
      "$program" /p $options /dev/stdin photo1.jpg >"$e2e_scratch/large.out" 2>&1
    echo $? >>"$e2e_scratch/large.out"
    printf '%s\n' "/dev/stdin 3000x2000 24bit 300dpi  1/nan B Exif" \
      "photo1.jpg   640x480 24bit  72dpi 1/23.0 B JFIF1.01" 0 \
      >"$e2e_scratch/large.expected"
    [ "$options" = /ag ] &&
      printf '%s\n' "/dev/stdin 3000x2000 24bit 300dpi 1/nan B Exif" \
        "photo1.jpg 640x480 24bit 72dpi 1/23.0 B JFIF1.01" 0 \
        >"$e2e_scratch/large.expected"
    if cmp -s "$e2e_scratch/large.out" "$e2e_scratch/large.expected"; then
      record "pipe_with_a_130kb_header${options:+ ($options)}" 1
    else
      echo "FAIL pipe_with_a_130kb_header${options:+ ($options)}:"
      diff "$e2e_scratch/large.expected" "$e2e_scratch/large.out"
      record "pipe_with_a_130kb_header${options:+ ($options)}" 0
    fi
  done

  # Many pipes among files, on one thread and on several.
  kinds=(photo1.jpg scan_0002.jpg camera_exif.jpg header_130kb.jpg exif_200dpc.jpg)
  for count in 8 30; do
    arguments=()
    for index in $(seq "$count"); do
      arguments+=("<${kinds[$((index % 5))]}" "${kinds[$(((index + 2) % 5))]}")
    done
    in_turn_alike "pipes_among_files_$count" "${arguments[@]}"
  done
  arguments=()
  for index in $(seq 300); do
    if [ $((index % 10)) = 0 ]; then
      arguments+=("<${kinds[$((index % 5))]}")
    else
      arguments+=("${kinds[$((index % 5))]}")
    fi
  done
  PIXDIM_JOBS=8 in_turn_alike pipes_among_files_on_threads "${arguments[@]}"

  # A FIFO whose writer comes a second after the program opened it is
  # waited for, as a pipe's data is, aligned and not, on one thread and on
  # several.
  mkfifo late.jpg
  for options in "" /ag; do
    for jobs in 1 8; do
      name="fifo_writer_comes_later${options:+ ($options)}, $jobs job(s)"
      listed=()
      [ "$jobs" = 8 ] && for _ in $(seq 80); do listed+=(photo1.jpg); done
      # Bounded: a writer that no reader takes waits in its open.
      timeout 20 bash -c 'sleep 1; cat camera_exif.jpg >late.jpg' &
      # shellcheck disable=SC2086
      PIXDIM_JOBS=$jobs timeout -k 5 60 "$program" /v-nf /V=a $options \
        "${listed[@]}" late.jpg photo1.jpg </dev/null >"$e2e_scratch/late.out" 2>&1
      echo $? >>"$e2e_scratch/late.out"
      wait
      # shellcheck disable=SC2086
      "$program" /v-nf /V=a $options "${listed[@]}" camera_exif.jpg photo1.jpg \
        >"$e2e_scratch/late.expected" 2>&1
      echo $? >>"$e2e_scratch/late.expected"
      if cmp -s "$e2e_scratch/late.out" "$e2e_scratch/late.expected"; then
        record "$name" 1
      else
        echo "FAIL $name:"
        diff "$e2e_scratch/late.expected" "$e2e_scratch/late.out" | head -n 8
        record "$name" 0
      fi
    done
  done
fi

# ---- Failing reads ------------------------------------------------------------

# inject NAME CODE EXPECTED FILE STRACE_ARGS -- ARGS...: runs the program
# under strace with faults injected into the system calls on FILE alone.
inject() {
  local name=$1 code=$2 expected=$3 file=$4
  shift 4
  local tampering=()
  while [ "$1" != -- ]; do tampering+=("$1"); shift; done
  shift
  local dir=$e2e_scratch/$name
  mkdir -p "$dir"
  # LeakSanitizer cannot check a traced process.
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    strace -qq -f -o /dev/null -P "$PWD/$file" "${tampering[@]}" \
    "$program" "$@" </dev/null >"$dir/out" 2>"$dir/err"
  echo $? >"$dir/code"
  expect_run "$name" "$dir" "$code" "=$expected" -
}

if posix_only failing_reads "strace injects faults into the POSIX program"; then
  :
elif ! strace -o /dev/null true >/dev/null 2>&1; then
  skip failing_reads "strace is not installed or may not trace here"
else
  inject eio_first_read 2 "photo1.jpg:読込失敗
" photo1.jpg -e inject=pread64:error=EIO:when=1 -- /ag photo1.jpg
  inject eio_later_read 2 "camera_exif.jpg:読込失敗
" camera_exif.jpg -e inject=pread64:error=EIO:when=2 -- /ag camera_exif.jpg
  inject eio_every_read 2 "camera_exif.jpg:読込失敗
photo1.jpg     :読込失敗
" camera_exif.jpg -P "$PWD/photo1.jpg" -e inject=pread64:error=EIO -- camera_exif.jpg photo1.jpg
  inject eio_hidden 2 "" photo1.jpg -e inject=pread64:error=EIO -- /V-e photo1.jpg
  inject eintr_read 0 "camera_exif.jpg 4000x3000 24bit 72dpi 1/300.0 B Exif
" camera_exif.jpg -e inject=pread64:error=EINTR:when=1..2 -- /ag camera_exif.jpg
  inject eagain_read 0 "photo1.jpg 640x480 24bit 72dpi 1/23.0 B JFIF1.01
" photo1.jpg -e inject=pread64:error=EAGAIN:when=1 -- /ag photo1.jpg
  inject failed_open 2 "$PWD/photo1.jpg:アクセス不能
" photo1.jpg -e inject=openat:error=EACCES -- /ag "$PWD/photo1.jpg"
  inject failed_length 0 "photo1.jpg 640x480 24bit 72dpi 1/nan B JFIF1.01
" photo1.jpg -e inject=lseek:error=EIO -- /ag photo1.jpg
fi

# ---- System calls per file -----------------------------------------------------

# calls_per_file OPTIONS FILE: the calls that reading FILE costs, counted
# over 300 copies of it in one run, with a run of two copies taken off
# (start-up and the configuration file; one file alone is not measured).
calls_per_file() {
  local options=$1 file=$2 two many
  mkdir -p budget
  rm -f budget/*
  for index in $(seq 300); do ln -f "$file" "budget/$index.jpg"; done
  count() {
    # Every call on files and descriptors but the report's own writes.
    strace -qq -f -c -o budget.count \
      -e trace=%file,read,pread64,readv,preadv,lseek,close,fstat,fcntl,ioctl,poll,getdents64 \
      "$program" $options "$@" </dev/null >/dev/null 2>&1
    awk '$NF == "total" { print $(NF - 2) }' budget.count
  }
  two=$(count budget/1.jpg budget/2.jpg)
  many=$(count budget/*.jpg)
  awk -v two="$two" -v many="$many" 'BEGIN { printf "%.2f", (many - two) / 298 }'
}

# expect_calls NAME OPTIONS FILE BUDGET
expect_calls() {
  local calls
  calls=$(PIXDIM_JOBS=1 calls_per_file "$2" "$3")
  if awk -v calls="$calls" -v budget="$4" 'BEGIN { exit !(calls <= budget) }'; then
    record "$1" 1
  else
    echo "FAIL $1: $calls system calls per file, the budget is $4"
    record "$1" 0
  fi
}

if ! untraceable call_budget "makes system calls"; then
  # Per pass: open, one read, close, and the length where the read did not
  # meet the end; the camera file's walk needs a second read.
  expect_calls budget_small_one_pass /ag exif_72_5dpi.jpg 3
  expect_calls budget_small_two_passes "" exif_72_5dpi.jpg 6
  expect_calls budget_photo_one_pass /ag photo1.jpg 4
  expect_calls budget_photo_two_passes "" photo1.jpg 8
  expect_calls budget_camera_one_pass /ag camera_exif.jpg 5
  expect_calls budget_camera_two_passes "" camera_exif.jpg 10
fi

finish
