#!/usr/bin/env bash
# Progress on standard error: shown on a terminal once a run has gone on
# for half a second, never in a file unless asked for, and never a byte
# of the report changed.  The run meets two FIFOs whose writers hold them:
# the first is filled half a second after the program opened it, so that
# the files after it are met late enough to be shown; the second is
# filled once the test has looked, so the run waits there meanwhile.
source "$(dirname "$0")/lib.sh"

if [ "$PIXDIM_TARGET" != posix ]; then
  skip_all "FIFOs and a terminal in tmux are POSIX matters"
fi
if ! command -v tmux >/dev/null 2>&1; then
  skip_all "tmux is not installed, so no terminal to show progress on"
fi

work=$e2e_scratch/work
mkdir -p "$work"
cp "$PIXDIM_FIXTURES"/{photo1,scan_0002,camera_exif,jfxx}.jpg "$work"
terminal_dir=$work
source "$(dirname "$0")/terminal.sh"
# The server is started before the test holds a FIFO, so that it does
# not inherit the writer and keep it after the test lets go.
tm start-server \; set -g exit-empty off

names=(photo1.jpg first.jpg scan_0002.jpg second.jpg camera_exif.jpg)
progress_row='^測定中 [0-9]+/5 ファイル [0-9]+/秒 *$'

# program_pid: the process the run is in; PIXDIM_PID or the tmux pane's.
program_pid() {
  if [ -n "${PIXDIM_PID:-}" ]; then
    echo "$PIXDIM_PID"
  else
    pgrep -P "$(tm display -p -t "$session" '#{pane_pid}')" | head -n 1
  fi
}

# has_open NAME: the program holds the file NAME open.
has_open() {
  local pid
  pid=$(program_pid)
  [ -n "$pid" ] && ls -l "/proc/$pid/fd" 2>/dev/null | grep -q "/$1\$"
}

# hold_fifos: both FIFOs made anew, each with a writer in the test.
hold_fifos() {
  rm -f "$work/first.jpg" "$work/second.jpg"
  mkfifo "$work/first.jpg" "$work/second.jpg"
  exec 3<>"$work/first.jpg" 4<>"$work/second.jpg"
}

# fill_first: once the program reads the first FIFO, half a second and a
# little more (the delay before progress), then its file.
fill_first() {
  until_true has_open first.jpg || echo "FAIL $case_name: the first FIFO was not opened"
  sleep 0.6
  cat "$work/jfxx.jpg" >&3
  exec 3>&-
}

# fill_second: the second FIFO's file, once the program reads it.
fill_second() {
  until_true has_open second.jpg || echo "FAIL $case_name: the second FIFO was not opened"
  cat "$work/jfxx.jpg" >&4
  exec 4>&-
}

progress_shown() { screen | grep -Eq "$progress_row"; }
# Rows of the whole terminal that hold progress text, cleared or not.
progress_rows() { all_rows | grep -c 'ファイル' || true; }

# ---- On a terminal: shown while the run waits, cleared at its end --------

case_name=progress_on_the_terminal
ok=1
hold_fifos
start progress 25 ">$e2e_scratch/terminal.out" "${names[@]}"
fill_first
if ! until_true progress_shown; then
  echo "FAIL $case_name: no progress row while the run waited"
  screen
  ok=0
fi
fill_second
until_true program_ended || { echo "FAIL $case_name: the program did not end"; ok=0; }
[ "$(cat "$run/code")" = 0 ] || { echo "FAIL $case_name: exit code $(cat "$run/code")"; ok=0; }
if [ "$(progress_rows)" != 0 ]; then
  echo "FAIL $case_name: the progress row stayed on the screen"
  ok=0
fi
stop
record "$case_name" $ok

# ---- Standard error in a file: nothing there, the same report ---------

# file_run NAME ARGS...: the same run with standard error in a file, left
# in $e2e_scratch/NAME as run_program leaves it.
file_run() {
  local dir=$e2e_scratch/$1
  shift
  mkdir -p "$dir"
  hold_fifos
  # The program holds no writer of its own.
  (exec 3>&- 4>&-; cd "$work" && exec "$PIXDIM" "$@" </dev/null >"$dir/out" 2>"$dir/err") &
  PIXDIM_PID=$!
  fill_first
  fill_second
  wait "$PIXDIM_PID"
  echo $? >"$dir/code"
  PIXDIM_PID=
}

case_name=progress_not_in_a_file
file_run in_a_file "${names[@]}"
expect_run "$case_name" "$e2e_scratch/in_a_file" 0 "=$(cat "$e2e_scratch/terminal.out")
" -

# --progress: plain lines where standard error is no terminal, and the
# report the same.
case_name=progress_forced
file_run forced --progress "${names[@]}"
ok=1
cmp -s "$e2e_scratch/forced/out" "$e2e_scratch/in_a_file/out" ||
  { echo "FAIL $case_name: the report differs"; ok=0; }
from_program <"$e2e_scratch/forced/err" >"$e2e_scratch/forced/err.utf8"
if ! grep -Eq "$progress_row" "$e2e_scratch/forced/err.utf8" ||
   grep -Evq '^(測定中 [0-9]+/5|出力中 [0-9]+/5) ファイル [0-9]+/秒$' "$e2e_scratch/forced/err.utf8" ||
   LC_ALL=C grep -q $'\r' "$e2e_scratch/forced/err"; then
  echo "FAIL $case_name: standard error is not plain progress lines:"
  cat "$e2e_scratch/forced/err.utf8"
  ok=0
fi
record "$case_name" $ok

# --no-progress on a terminal: nothing while the run waits.
case_name=progress_turned_off
ok=1
hold_fifos
start no_progress 25 ">$e2e_scratch/off.out" --no-progress "${names[@]}"
fill_first
until_true has_open second.jpg
sleep 0.2  # what the program wrote before it waited is on the screen
if [ "$(progress_rows)" != 0 ]; then
  echo "FAIL $case_name: progress was shown"
  ok=0
fi
fill_second
until_true program_ended
cmp -s "$e2e_scratch/off.out" "$e2e_scratch/terminal.out" ||
  { echo "FAIL $case_name: the report differs"; ok=0; }
stop
record "$case_name" $ok

# A file named --progress is a file.
case_name=progress_file_named_so
cp "$work/photo1.jpg" "$work/--progress"
(cd "$work" && run_program "$e2e_scratch/named" --progress)
expect_run "$case_name" "$e2e_scratch/named" 0 \
  "=--progress 640x480 24bit 72dpi 1/23.0 B JFIF1.01
" -

finish
