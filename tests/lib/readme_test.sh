#!/usr/bin/env bash
# The README's section on the C library, as a reader follows it: its C
# program becomes size.c, its CMake project CMakeLists.txt, and each
# command of its shell blocks ("$ ..." lines) runs in that order, in a
# scratch folder that holds the build folder (as `build`) and the samples,
# with HOME there.  A command followed by lines must print exactly them.
#
#   bash readme_test.sh README BUILD_DIR SANITIZED
set -euo pipefail
readme=$1 build=$2 sanitized=$3
if [ "$sanitized" = ON ]; then
  echo "skip: a sanitized library needs its runtime in every client"
  exit 77
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pixdim-readme-lib.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
work=$scratch/home
examples=$scratch/examples
mkdir -p "$work" "$examples"
ln -s "$(cd "$build" && pwd)" "$work/build"
ln -s "$PIXDIM_SAMPLES" "$work/samples"

LC_ALL=C.UTF-8 awk -v dir="$examples" -v work="$work" '
  /^## The C library/ { section = 1; next }
  /^## / { section = 0 }
  !section { next }
  /^```c$/ { kind = "c"; next }
  /^```cmake$/ { kind = "cmake"; next }
  /^```sh$/ { kind = "sh"; next }
  /^```$/ { kind = ""; next }
  kind == "c" { print >(work "/size.c"); next }
  kind == "cmake" { print >(work "/CMakeLists.txt"); next }
  kind == "sh" && /^\$ / { n++; print substr($0, 3) >(dir "/" sprintf("%02d", n) ".command")
                           printf "" >(dir "/" sprintf("%02d", n) ".out"); next }
  kind == "sh" && n { print >>(dir "/" sprintf("%02d", n) ".out") }
' "$readme"
[ -s "$work/size.c" ] && [ -s "$work/CMakeLists.txt" ] ||
  { echo "FAIL: the README's C program or CMake project is missing"; exit 1; }

failed=0 count=0
# One shell for all, so that an export holds for the commands after it.
script=$scratch/commands.sh
: >"$script"
for command in "$examples"/*.command; do
  count=$((count + 1))
  name=$(basename "${command%.command}")
  {
    echo "{ $(cat "$command"); } >\"$examples/$name.actual\" 2>&1 || echo \"exit code \$?\" >>\"$examples/$name.actual\""
  } >>"$script"
done
(cd "$work" && HOME=$work bash "$script") </dev/null
for command in "$examples"/*.command; do
  name=$(basename "${command%.command}")
  expected=${command%.command}.out
  actual=$examples/$name.actual
  if { [ -s "$expected" ] && cmp -s "$expected" "$actual"; } ||
     { [ ! -s "$expected" ] && ! grep -q '^exit code ' "$actual"; }; then
    echo "ok   $(cat "$command")"
  else
    echo "FAIL $(cat "$command")"
    if [ -s "$expected" ]; then diff "$expected" "$actual" | head -n 20
    else head -n 20 "$actual"; fi
    failed=1
  fi
done
[ "$count" -ge 5 ] || { echo "FAIL: only $count commands found"; failed=1; }
exit "$failed"
