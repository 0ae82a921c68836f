#!/usr/bin/env bash
# Standard output that does not take the report: a full disk and a closed
# stream are told once on standard error with exit code 1, a reader that
# quits early ends the run by its signal or, on Windows, says so, and a write that
# a signal interrupts goes on.
source "$(dirname "$0")/lib.sh"
cd "$PIXDIM_FIXTURES" || exit 1

stop_message=$'\n\a処理停止:標準出力に書き込めません\n'
two_lines="=photo1.jpg     640x480 24bit  72dpi 1/23.0  B JFIF1.01
scan_0002.jpg 1024x768  8bit 300dpi  1/7.9 Ph JFIF1.02
"

# run_into DIR TARGET ARGS...: runs the program with standard output
# redirected as TARGET says ("full": /dev/full, "closed": no descriptor 1).
run_into() {
  local dir=$1 target=$2
  shift 2
  mkdir -p "$dir"
  : >"$dir/out"
  # shellcheck disable=SC2086
  case $target in
    full) $PIXDIM_RUNNER "$PIXDIM" "$@" </dev/null >/dev/full 2>"$dir/err" ;;
    closed) $PIXDIM_RUNNER "$PIXDIM" "$@" </dev/null 2>"$dir/err" >&- ;;
  esac
  echo $? >"$dir/code"
  [ "$PIXDIM_TARGET" = windows ] && LC_ALL=C sed -i 's/\r$//' "$dir/err"
  return 0
}

if [ -w /dev/full ]; then
  run_into "$e2e_scratch/full" full photo1.jpg scan_0002.jpg
  expect_run full_disk "$e2e_scratch/full" 1 - "=$stop_message"
  # A failed file makes 2, a failed report 1: the report failed.
  run_into "$e2e_scratch/full_missing" full photo1.jpg missing.jpg
  expect_run full_disk_with_a_missing_file "$e2e_scratch/full_missing" 1 - \
    "=$stop_message"
  # The help screen ends with 1 whatever; its failure is told all the same.
  run_into "$e2e_scratch/full_help" full /?
  expect_run full_disk_help "$e2e_scratch/full_help" 1 - "=$stop_message"
else
  skip full_disk "there is no /dev/full"
fi
run_into "$e2e_scratch/closed" closed photo1.jpg scan_0002.jpg
expect_run closed_output "$e2e_scratch/closed" 1 - "=$stop_message"

# Far more than the pipe and the program's buffer hold, so that the
# program still writes when head has gone; short names, so that the
# command line stays within what Windows allows.
dir=$e2e_scratch/head
mkdir -p "$dir"
cp photo1.jpg "$dir/p.jpg"
many=()
for _ in $(seq 5000); do many+=(p.jpg); done
# shellcheck disable=SC2086
(cd "$dir" && $PIXDIM_RUNNER "$PIXDIM" /ag /v=a "${many[@]}" </dev/null 2>err |
  head -n 1 >out; echo "${PIPESTATUS[0]}" >code)
[ "$PIXDIM_TARGET" = windows ] && LC_ALL=C sed -i 's/\r$//' "$dir/out" "$dir/err"
# On POSIX the signal of a closed pipe ends it (128 + 13), as it ends
# other commands, whatever the parent did with the signal; Windows has no
# such signal: the run stops with 1 and says why.
first_line="=p.jpg 640x480 24bit 1670万色 72dpi 1/23.0 -95.7% B JFIF1.01
"
pipe_closed=$'=\n\a処理停止:出力先のパイプが閉じられました\n'
if [ "$PIXDIM_TARGET" = windows ]; then
  expect_run reader_quits_early "$dir" 1 "$first_line" "$pipe_closed"
else
  expect_run reader_quits_early "$dir" 141 "$first_line" -
fi

# The same where the parent left the signal ignored or blocked: the run
# still ends by it, as if the parent had left it alone.
# shellcheck disable=SC2016
with_pipe_signal='import os, signal, sys
signal.signal(signal.SIGPIPE, signal.SIG_IGN if sys.argv[1] == "ignored" else signal.SIG_DFL)
if sys.argv[1] == "blocked": signal.pthread_sigmask(signal.SIG_BLOCK, [signal.SIGPIPE])
os.execv(sys.argv[2], sys.argv[2:])'
for parent in ignored blocked; do
  if posix_only "reader_quits_early_signal_$parent" "a POSIX signal"; then
    continue
  elif ! command -v python3 >/dev/null; then
    skip "reader_quits_early_signal_$parent" "python3 sets the signal up, and is absent"
    continue
  fi
  (cd "$dir" && python3 -c "$with_pipe_signal" "$parent" "$PIXDIM" /ag /v=a "${many[@]}" \
     </dev/null 2>err | head -n 1 >out; echo "${PIPESTATUS[0]}" >code)
  expect_run "reader_quits_early_signal_$parent" "$dir" 141 "$first_line" -
done

if posix_only interrupted_write "strace traces the POSIX program"; then
  :
elif ! strace -o /dev/null true >/dev/null 2>&1; then
  skip interrupted_write "strace is not installed or may not trace here"
else
  # LeakSanitizer cannot work under ptrace.
  export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
  for when in 1 2; do
    dir=$e2e_scratch/eintr$when
    mkdir -p "$dir"
    strace -f -qq -o /dev/null -e inject=write:error=EINTR:when=$when \
      "$PIXDIM" photo1.jpg scan_0002.jpg </dev/null >"$dir/out" 2>"$dir/err"
    echo $? >"$dir/code"
    expect_run "interrupted_write_$when" "$dir" 0 "$two_lines" -
  done
  # Standard error too: the stop message arrives whole.
  dir=$e2e_scratch/eintr_error
  mkdir -p "$dir"
  : >"$dir/out"
  strace -f -qq -o /dev/null -e inject=write:error=EINTR:when=1 \
    "$PIXDIM" photo1.jpg </dev/null >/dev/full 2>"$dir/err"
  echo $? >"$dir/code"
  expect_run interrupted_write_of_the_stop "$dir" 1 - "=$stop_message"
fi
finish
