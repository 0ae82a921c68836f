# Shared by the end-to-end test scripts: run the built program and compare
# its whole standard output, standard error and exit code with the expected
# ones, byte for byte.
#
# Environment (set by CTest):
#   PIXDIM           the program under test
#   PIXDIM_FIXTURES  the directory make_fixtures wrote
#   PIXDIM_CORPUS    the folder of real JPEG files (may be absent)
#   PIXDIM_RUNNER    optional command that runs the program (an emulator)
#   PIXDIM_TARGET    "windows" for the Windows program (run under Wine)
#   PIXDIM_LOCALE    the locale the POSIX program runs in (default C.UTF-8)
#   PIXDIM_VERSION   the project's version, which golden files spell
#                    @PROJECT_VERSION@
#
# Expected texts are kept in UTF-8 under golden/.  The program speaks code
# page 932 inside and the encoding of its surroundings outside: the POSIX
# program the locale's, the Windows program code page 932 into a file or a
# pipe.  Expected texts, arguments and file names are converted to that
# encoding, so that every comparison is byte for byte.

set -u
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
GOLDEN_DIR=$E2E_DIR/golden
: "${PIXDIM:?PIXDIM must name the program under test}"
: "${PIXDIM_FIXTURES:=}"
: "${PIXDIM_CORPUS:=}"
: "${PIXDIM_RUNNER:=}"
: "${PIXDIM_TARGET:=posix}"
: "${PIXDIM_LOCALE:=C.UTF-8}"
: "${PIXDIM_VERSION:?PIXDIM_VERSION must name the version of the project}"

# skip_all REASON: nothing of the script can run here; it ends with the
# exit code that CTest reports as skipped (SKIP_RETURN_CODE).
skip_all() {
  echo "skip $(basename "$0"): $1"
  exit 77
}

# locale_installed LOCALE: true when LOCALE can be used here.
locale_installed() {
  locale -a 2>/dev/null | grep -qix "$(echo "$1" | sed 's/UTF-8$/utf8/I')"
}

# encoding_of LOCALE: the encoding the POSIX program speaks in LOCALE, as
# iconv names it.
encoding_of() {
  local charmap
  charmap=$(LC_ALL=$1 locale charmap 2>/dev/null)
  case $charmap in
    ANSI_X3.4-1968 | "") echo UTF-8 ;;
    SHIFT_JIS) echo CP932 ;;
    *) echo "$charmap" ;;
  esac
}

if ! locale_installed "$PIXDIM_LOCALE"; then
  skip_all "the locale $PIXDIM_LOCALE is not installed"
elif [ "$PIXDIM_TARGET" = windows ]; then
  # Wine's own locale sets the system's ANSI code page; the program writes
  # code page 932 into files and pipes whatever it is.
  program_encoding=CP932
  [ "$PIXDIM_LOCALE" = C.UTF-8 ] || export PIXDIM_WINE_LOCALE=$PIXDIM_LOCALE
else
  export LC_ALL=$PIXDIM_LOCALE
  program_encoding=$(encoding_of "$PIXDIM_LOCALE")
fi

# The Windows program's file name ends in .exe; its console writes CR LF
# line ends, which are the one difference the comparison forgives.
exe_suffix=
[ "$PIXDIM_TARGET" = windows ] && exe_suffix=.exe

# posix_only NAME REASON: true (and a skip line) when the program under
# test is not the POSIX one, so that the caller passes over a check.
posix_only() {
  [ "$PIXDIM_TARGET" = posix ] && return 1
  skip "$1" "$2"
  return 0
}

# with_locale LOCALE COMMAND...: runs COMMAND (a check) with the POSIX
# program in LOCALE and its texts compared in that locale's encoding; a
# skip line when LOCALE is not installed.
with_locale() {
  local wanted=$1
  shift
  if ! locale_installed "$wanted"; then
    skip "${2:-$1}" "the locale $wanted is not installed"
    return 0
  fi
  local -x LC_ALL=$wanted
  local program_encoding
  program_encoding=$(encoding_of "$wanted")
  "$@"
}

# untraceable NAME WHAT: true (and a skip line) where strace cannot show
# the program's own system calls: not the POSIX program, a sanitizer's
# runtime making calls of its own, or no strace that may trace here.
untraceable() {
  if posix_only "$1" "strace traces the POSIX program"; then
    return 0
  elif [ -n "${PIXDIM_SANITIZED:-}" ]; then
    skip "$1" "a sanitizer's runtime $2 of its own"
  elif ! strace -o /dev/null true >/dev/null 2>&1; then
    skip "$1" "strace is not installed or may not trace here"
  else
    return 1
  fi
}

# native_path PATH: PATH as the program under test spells it.
native_path() {
  if [ "$PIXDIM_TARGET" = windows ]; then
    $PIXDIM_RUNNER winepath -w "$1" 2>/dev/null | tr -d '\r'
  else
    printf '%s\n' "$1"
  fi
}

e2e_passed=0
e2e_failed=0
e2e_scratch=$(mktemp -d "${TMPDIR:-/tmp}/pixdim-e2e.XXXXXX")
trap 'rm -rf "$e2e_scratch"' EXIT
# The per-user configuration file of whoever runs the tests stays out of
# them: the program looks for one in an empty folder unless a test puts
# one there.
export XDG_CONFIG_HOME=$e2e_scratch/config-home

# to_program FILE: the file's UTF-8 text in the program's encoding.
to_program() { iconv -f UTF-8 -t "$program_encoding" "$1"; }
# from_program: standard input read in the program's encoding, in UTF-8.
from_program() { iconv -f "$program_encoding" -t UTF-8 -c; }

# in_program TEXT: TEXT (UTF-8 here) as an argument or a file name must be
# spelled for the program under test: Wine converts for the Windows
# program itself; the POSIX program takes the locale's bytes.
in_program() {
  if [ "$PIXDIM_TARGET" = windows ]; then
    printf '%s' "$1"
  else
    printf '%s' "$1" | iconv -f UTF-8 -t "$program_encoding"
  fi
}

# run_program DIR ARGS...: runs the program with its standard input closed
# to a terminal, leaving DIR/out, DIR/err and DIR/code.  PIXDIM_PROGRAM
# overrides the program for one call (a copy placed beside a
# configuration file).
run_program() {
  run_raw "$@"
  if [ "$PIXDIM_TARGET" = windows ]; then
    LC_ALL=C sed -i 's/\r$//' "$1/out" "$1/err"
  fi
}

# run_raw DIR ARGS...: as run_program, with the output left as the program
# wrote it (no carriage return taken out).
run_raw() {
  local dir=$1
  shift
  mkdir -p "$dir"
  local program=${PIXDIM_PROGRAM:-$PIXDIM}
  # shellcheck disable=SC2086
  $PIXDIM_RUNNER "$program" "$@" </dev/null >"$dir/out" 2>"$dir/err"
  echo $? >"$dir/code"
}

# expect_bytes NAME WHAT ACTUAL_FILE EXPECTED_FILE: compares two files.
expect_bytes() {
  if cmp -s "$3" "$4"; then return 0; fi
  echo "FAIL $1: $2 differs"
  diff <(from_program <"$4") <(from_program <"$3") | head -n 40
  return 1
}

# check NAME CODE OUT ERR ARGS...: runs the program with ARGS and expects
# exit code CODE, standard output as the golden file OUT and standard error
# as ERR ("-" for empty).  Golden names are relative to golden/.
check() {
  local name=$1 code=$2 out=$3 err=$4
  shift 4
  local dir=$e2e_scratch/$name
  run_program "$dir" "$@"
  expect_run "$name" "$dir" "$code" "$out" "$err"
}

# expect_run NAME DIR CODE OUT ERR: judges a run left in DIR by run_program.
expect_run() {
  local name=$1 dir=$2 code=$3 out=$4 err=$5 ok=1
  local actual_code
  actual_code=$(cat "$dir/code")
  if [ "$actual_code" != "$code" ]; then
    echo "FAIL $name: exit code $actual_code, expected $code"
    ok=0
  fi
  expect_stream "$name" "standard output" "$dir/out" "$out" || ok=0
  expect_stream "$name" "standard error" "$dir/err" "$err" || ok=0
  record "$name" $ok
}

# expect_stream NAME WHAT ACTUAL GOLDEN: GOLDEN is "-" (empty), a golden
# file name, or "=TEXT" for a one-line literal in UTF-8.
expect_stream() {
  local expected=$e2e_scratch/expected.$$
  case $4 in
    -) : >"$expected" ;;
    =*) printf '%s' "${4#=}" | iconv -f UTF-8 -t "$program_encoding" >"$expected" ;;
    *) sed "s/@PROJECT_VERSION@/$PIXDIM_VERSION/g" "$GOLDEN_DIR/$4" |
         iconv -f UTF-8 -t "$program_encoding" >"$expected" ;;
  esac
  expect_bytes "$1" "$2" "$3" "$expected"
}

record() {
  if [ "$2" = 1 ]; then
    e2e_passed=$((e2e_passed + 1))
    echo "ok   $1"
  else
    e2e_failed=$((e2e_failed + 1))
  fi
}

skip() { echo "skip $1: $2"; }

# make_files NAME...: small files that are not JPEG files, created in the
# order given (so the directory's own order is not the sorted one).
make_files() {
  local name
  for name in "$@"; do
    mkdir -p "$(dirname "$name")"
    printf 'not a JPEG file\n' >"$name"
  done
}

# runs_alike WHAT DIR1 DIR2: true when two runs left by run_program wrote
# the same bytes and ended with the same exit code; says what differs.
runs_alike() {
  local part alike=0
  for part in out err code; do
    if ! cmp -s "$2/$part" "$3/$part"; then
      echo "FAIL $1: $part differs"
      alike=1
    fi
  done
  if [ $alike != 0 ]; then
    echo "  exit codes $(cat "$2/code") and $(cat "$3/code"); the second run's errors:"
    head -c 600 "$3/err" | from_program | sed 's/^/  /'
    diff <(from_program <"$2/out") <(from_program <"$3/out") | head -n 8
  fi
  return $alike
}

# finish: the closing count; the exit code says whether all passed.
finish() {
  echo "$e2e_passed passed, $e2e_failed failed"
  [ "$e2e_failed" = 0 ]
}
