#!/usr/bin/env bash
# Files read on several threads fail as they fail on one: under every fault
# below, the threaded run prints, byte for byte, what PIXDIM_JOBS=1 prints,
# and ends with its exit code.  A quit and a fatal stop end the run at
# once whatever input is still to come: the test's own timeouts bound
# them, and only a hang would reach those.
source "$(dirname "$0")/lib.sh"
cd "$e2e_scratch" || exit 1
cp "$PIXDIM_FIXTURES"/*.jpg .
program=${PIXDIM_PROGRAM:-$PIXDIM}

# 3,000 files, of four kinds in turn, and a run of 20 whose first file
# alone sets the size, resolution and type widths.
fixtures=(photo1.jpg scan_0002.jpg camera_exif.jpg exif_200dpc.jpg)
mkdir many
for number in $(seq 1000 3999); do
  ln "${fixtures[$((number % 4))]}" "many/f$number.jpg"
done
files=(many/f*.jpg)
widest_first=(scan_0002.jpg)
for _ in $(seq 19); do widest_first+=(photo1.jpg); done

# one_job NAME ARGS...: the reference run on one thread, into one/NAME.
one_job() {
  local name=$1
  shift
  PIXDIM_JOBS=1 run_program "$e2e_scratch/one/$name" "$@"
}

# with_stdin DIR ARGS...: as run_program, with this shell's standard input.
with_stdin() {
  local dir=$1
  shift
  mkdir -p "$dir"
  $PIXDIM_RUNNER "$program" "$@" >"$dir/out" 2>"$dir/err"
  echo $? >"$dir/code"
}

# alike NAME REFERENCE RUN: RUN's output, errors and exit code are those of
# the run on one thread, REFERENCE (folders left by run_program).
alike() {
  local name=$1 ok=1 part
  for part in out err code; do
    if ! cmp -s "$2/$part" "$3/$part"; then
      echo "FAIL $name: $part differs from one job's"
      diff <(head -c 3000 "$2/$part" | from_program) \
        <(head -c 3000 "$3/$part" | from_program) | head -n 8
      ok=0
    fi
  done
  record "$name" $ok
}

# ---- Thread counts --------------------------------------------------------

# The first argument is a file, measured on a thread of its own: no
# column width may come from the others alone.
one_job widest_first "${widest_first[@]}"
PIXDIM_JOBS=2 run_program "$e2e_scratch/widest_first" "${widest_first[@]}"
alike first_file_measured_on_threads "$e2e_scratch/one/widest_first" \
  "$e2e_scratch/widest_first"

if posix_only thread_faults "threads, descriptors and pipes fail this way on POSIX"; then
  finish
  exit
fi

one_job many /V=a "${files[@]}"
reference=$e2e_scratch/one/many

# ---- Threads that cannot be started ------------------------------------------

# no_threads NAME WHEN: the system refuses the threads (clone3, and clone
# where a C library uses that) from the WHEN-th on.
no_threads() {
  local name=$1 when=$2 dir=$e2e_scratch/$1
  mkdir -p "$dir"
  strace -f -qq -o "$dir/trace" -e trace=clone,clone3 \
    -e inject=clone,clone3:error=EAGAIN:when="$when" \
    "$program" /V=a "${files[@]}" </dev/null >"$dir/out" 2>"$dir/err"
  echo $? >"$dir/code"
  if ! grep -q INJECTED "$dir/trace"; then
    echo "FAIL $name: no thread was refused: the program starts its threads otherwise"
    record "$name" 0
    return
  fi
  alike "$name" "$reference" "$dir"
}

if ! untraceable no_threads "starts threads"; then
  no_threads no_thread_starts 1+
  no_threads two_threads_start 3+
fi

# ---- Memory that runs out on the workers -------------------------------------

# Every allocation off the first thread fails.  Names the locale spells
# otherwise than code page 932 need a conversion where they are opened.
if [ -z "${PIXDIM_MEMORY_SHIM:-}" ]; then
  skip worker_memory_fails "no allocation shim in this build (a sanitizer's, or no glibc)"
else
  mkdir kanji
  for number in $(seq 1000 1299); do
    ln "${fixtures[$((number % 4))]}" "kanji/写真$number.jpg"
    ln "${fixtures[$((number % 4))]}" "kanji/p$number.jpg"
  done
  kanji_files=(kanji/*.jpg)
  # Every allocation there refused, and the first three alone: what a
  # worker would do next (write a message, end the run) then succeeds.
  # A worker's one allocation is a file's source: refused, the file is
  # the calling thread's.
  for output in /V=a --json; do
    for refusals in "" 3; do
      for jobs in 1 8; do
        LD_PRELOAD=$PIXDIM_MEMORY_SHIM PIXDIM_REFUSALS=$refusals \
          PIXDIM_REFUSED_LOG=$e2e_scratch/refused$jobs PIXDIM_JOBS=$jobs \
          run_program "$e2e_scratch/memory$jobs" "$output" "${kanji_files[@]}"
      done
      alike "worker_memory_fails ($output${refusals:+, the first $refusals})" \
        "$e2e_scratch/memory1" "$e2e_scratch/memory8"
      echo "     (allocations refused on the workers: $(cat "$e2e_scratch/refused8" 2>/dev/null))"
    done
  done
fi

# ---- Few descriptors -----------------------------------------------------------

for limit in 8 10 16; do
  (ulimit -n "$limit" && run_program "$e2e_scratch/descriptors$limit" /V=a "${files[@]}")
  alike "descriptors_$limit" "$reference" "$e2e_scratch/descriptors$limit"
done

# ---- Input that cannot be read twice ---------------------------------------------

# A pipe among the files gets its own line in the aligned report, as a
# file of the same bytes does but for its length (nan).
cat photo1.jpg | with_stdin "$e2e_scratch/pipe_line" /V=a /dev/stdin scan_0002.jpg
expect_run pipe_among_files "$e2e_scratch/pipe_line" 0 "=/dev/stdin     640x480 24bit  72dpi 1/nan  B JFIF1.01
scan_0002.jpg 1024x768  8bit 300dpi 1/7.9 Ph JFIF1.02
" -
run_program "$e2e_scratch/substitutions" /v-n <(cat photo1.jpg) <(cat scan_0002.jpg)
expect_run process_substitutions "$e2e_scratch/substitutions" 0 "=  640x480 24bit  72dpi 1/nan  B JFIF1.01
 1024x768  8bit 300dpi 1/nan Ph JFIF1.02
" -

# /dev/stdin twice among files read on threads, aligned and not: the first
# gets the file's line, the second what is left of the pipe, on every run.
around_stdin=("${files[@]:0:40}" /dev/stdin /dev/stdin "${files[@]:40:40}")
for options in "/V=a" "/V=a /ag" "--tsv"; do
  # shellcheck disable=SC2086
  cat camera_exif.jpg | PIXDIM_JOBS=1 with_stdin "$e2e_scratch/one/stdin_twice" \
    $options "${around_stdin[@]}"
  ok=1
  for round in 1 2 3 4 5; do
    # shellcheck disable=SC2086
    cat camera_exif.jpg | PIXDIM_JOBS=8 with_stdin "$e2e_scratch/stdin_twice" \
      $options "${around_stdin[@]}"
    for part in out err code; do
      cmp -s "$e2e_scratch/one/stdin_twice/$part" "$e2e_scratch/stdin_twice/$part" ||
        { echo "FAIL stdin_twice ($options): round $round, $part differs"; ok=0; }
    done
  done
  record "stdin_twice ($options)" $ok
done

# ---- A FIFO without data: the run waits only where one job waits ------------------

# The test holds the FIFO open for writing and writes nothing, so a read
# of it waits.  It stands within the reach of the threads reading ahead
# when the run ends: a little after the first page (23 lines) for a quit,
# a little after the line whose output fills the first block of 64 KiB
# (a full disk's stop).  The report is unaligned (/ag): a measuring pass
# would wait for the FIFO, on one thread as on many.
mkfifo waiting
exec 9<>waiting
after_page=("${files[@]:0:30}" waiting "${files[@]:30}")
one_job unaligned /ag /V=a "${files[@]}"
line_length=$(($(wc -c <"$e2e_scratch/one/unaligned/out") / ${#files[@]}))
block_lines=$((65536 / line_length))
after_block=("${files[@]:0:block_lines + 40}" waiting "${files[@]:block_lines + 40}")

# Output that cannot be written stops the run at its first block, before
# the FIFO; a thread that read the FIFO ahead would hold the stop.
for jobs in 1 8; do
  PIXDIM_JOBS=$jobs timeout -k 5 60 $PIXDIM_RUNNER "$program" /ag /V=a "${after_block[@]}" \
    </dev/null >/dev/full 2>"$e2e_scratch/full$jobs.err"
  echo $? >"$e2e_scratch/full$jobs.code"
done
if cmp -s "$e2e_scratch/full1.err" "$e2e_scratch/full8.err" &&
  [ "$(cat "$e2e_scratch/full1.code")" = 1 ] && [ "$(cat "$e2e_scratch/full8.code")" = 1 ]; then
  record full_disk_before_a_fifo 1
else
  echo "FAIL full_disk_before_a_fifo: exit codes $(cat "$e2e_scratch/full1.code") and $(cat "$e2e_scratch/full8.code")"
  record full_disk_before_a_fifo 0
fi

# The workers end before the process does, at a fatal stop: every thread
# started leaves through its own end.
if ! untraceable workers_end_at_a_stop "starts threads"; then
  PIXDIM_JOBS=8 timeout -k 5 60 strace -f -qq -o "$e2e_scratch/stop.trace" \
    -e trace=clone,clone3,exit "$program" /ag /V=a "${after_block[@]}" </dev/null >/dev/full 2>/dev/null
  started=$(grep -cE 'clone3?(\(| resumed).*= [0-9]+$' "$e2e_scratch/stop.trace")
  ended=$(grep -cE ' exit\(0' "$e2e_scratch/stop.trace")
  if [ "$started" -gt 0 ] && [ "$started" = "$ended" ]; then
    record workers_end_at_a_stop 1
  else
    echo "FAIL workers_end_at_a_stop: $started threads started, $ended ended by themselves"
    record workers_end_at_a_stop 0
  fi
fi

# q at the first prompt, in a terminal: the run ends there, on one thread
# and on eight, with the same screen.
if ! command -v tmux >/dev/null 2>&1; then
  skip quit_before_a_fifo "tmux is not installed, so no terminal to quit on"
else
  terminal_dir=$e2e_scratch
  source "$(dirname "$0")/terminal.sh"
  prompt_shown() { [[ "$(screen)" == *'(Continue,/All/Quit)'* ]] && waiting_for_key; }
  quit_screen() {  # JOBS RUNNER: the screen after q
    terminal_runner="env PIXDIM_JOBS=$1 $2"
    start "quit$1" 25 "" /ag /V=a "${after_page[@]}"
    if until_true prompt_shown; then
      send_key q
      if until_true program_ended; then
        echo "exit $(cat "$run/code")"
        all_rows
      else
        echo "did not end"
      fi
    else
      echo "no prompt"
    fi
    stop
  }
  quit_screen 1 "$PIXDIM_RUNNER" >"$e2e_scratch/quit1.screen"
  quit_screen 8 "$PIXDIM_RUNNER" >"$e2e_scratch/quit8.screen"
  if [ "$(head -1 "$e2e_scratch/quit1.screen")" = "exit 1" ] &&
    cmp -s "$e2e_scratch/quit1.screen" "$e2e_scratch/quit8.screen"; then
    record quit_before_a_fifo 1
  else
    echo "FAIL quit_before_a_fifo: on one thread $(head -1 "$e2e_scratch/quit1.screen"), on eight $(head -1 "$e2e_scratch/quit8.screen")"
    record quit_before_a_fifo 0
  fi

  # The same under strace: every worker ends by itself before the process.
  if ! untraceable workers_end_at_a_quit "starts threads"; then
    quit_screen 8 "strace -f -qq -o $e2e_scratch/quit.trace -e trace=clone,clone3,exit" \
      >"$e2e_scratch/quit_traced.screen"
    started=$(grep -cE 'clone3?(\(| resumed).*= [0-9]+$' "$e2e_scratch/quit.trace")
    ended=$(grep -cE ' exit\(0' "$e2e_scratch/quit.trace")
    if [ "$(head -1 "$e2e_scratch/quit_traced.screen")" = "exit 1" ] &&
      [ "$started" -gt 0 ] && [ "$started" = "$ended" ]; then
      record workers_end_at_a_quit 1
    else
      echo "FAIL workers_end_at_a_quit: $(head -1 "$e2e_scratch/quit_traced.screen"); $started threads started, $ended ended by themselves"
      record workers_end_at_a_quit 0
    fi
  fi
fi
exec 9<&-

finish
