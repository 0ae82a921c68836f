#!/usr/bin/env bash
# Standard output that is a pipe set to non-blocking by whoever shares it,
# read slowly: the pipe fills, a write takes only a part or none, and the
# report still arrives whole and in order.
source "$(dirname "$0")/lib.sh"
cd "$PIXDIM_FIXTURES" || exit 1

if posix_only nonblocking_pipe "a non-blocking pipe is set up by POSIX calls"; then
  finish
  exit
fi
if ! command -v python3 >/dev/null; then
  skip nonblocking_pipe "python3 is not installed"
  finish
  exit
fi

# read_slowly DIR ARGS...: the program's standard output a non-blocking
# pipe whose reader takes 4 KiB every 2 ms, leaving DIR/out, DIR/err and
# DIR/code as run_program does.
read_slowly() {
  local dir=$1
  shift
  mkdir -p "$dir"
  python3 - "$PIXDIM" "$@" >"$dir/out" 2>"$dir/err" <<'PYTHON'
import fcntl, os, subprocess, sys, time
reader, writer = os.pipe()
fcntl.fcntl(writer, fcntl.F_SETFL, fcntl.fcntl(writer, fcntl.F_GETFL) | os.O_NONBLOCK)
program = subprocess.Popen(sys.argv[1:], stdin=subprocess.DEVNULL, stdout=writer)
os.close(writer)
while True:
    time.sleep(0.002)
    chunk = os.read(reader, 4096)
    if not chunk:
        break
    sys.stdout.buffer.write(chunk)
sys.exit(program.wait())
PYTHON
  echo $? >"$dir/code"
}

# Some 300 KB of lines, several times what a pipe holds.
names=()
for ((index = 0; index < 3000; index++)); do
  names+=(photo1.jpg scan_0002.jpg)
done
for mode in /ag /p; do
  label=nonblocking_pipe_${mode#/}
  run_program "$e2e_scratch/$label-file" "$mode" "${names[@]}"
  read_slowly "$e2e_scratch/$label-pipe" "$mode" "${names[@]}"
  if [ ! -s "$e2e_scratch/$label-file/out" ]; then
    echo "FAIL $label: no report to compare"
    record "$label" 0
  elif runs_alike "$label" "$e2e_scratch/$label-file" "$e2e_scratch/$label-pipe"; then
    record "$label" 1
  else
    record "$label" 0
  fi
done

finish
