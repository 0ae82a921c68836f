#!/usr/bin/env bash
# The walk of --recursive under the faults that the threads reading files
# survive: threads the system does not start, and few descriptors.  Under
# each, the run prints, byte for byte, what a run without the fault
# prints, and ends with its exit code: every line, and 0.
source "$(dirname "$0")/lib.sh"
cd "$e2e_scratch" || exit 1
cp "$PIXDIM_FIXTURES"/photo1.jpg "$PIXDIM_FIXTURES"/scan_0002.jpg \
  "$PIXDIM_FIXTURES"/camera_exif.jpg .
program=${PIXDIM_PROGRAM:-$PIXDIM}

# 60 folders of Japanese names, each with two files and a subfolder of
# one: 180 files in 121 folders.
fixtures=(photo1.jpg scan_0002.jpg camera_exif.jpg)
names=(写真 旅行 家族)
for number in $(seq 10 69); do
  folder="アルバム/${names[$((number % 3))]}$number"
  mkdir -p "$folder/下"
  ln "${fixtures[$((number % 3))]}" "$folder/a$number.jpg"
  ln "${fixtures[$(((number + 1) % 3))]}" "$folder/B$number.JPG"
  ln "${fixtures[$(((number + 2) % 3))]}" "$folder/下/c.jpeg"
done
root=$(in_program アルバム)

# walk DIR: the aligned report of the tree into DIR (as run_program
# leaves it).
walk() { run_program "$1" /ag --recursive "$root"; }

# alike NAME REFERENCE RUN: RUN's output, errors and exit code are those of
# REFERENCE (folders left by run_program).
alike() {
  if runs_alike "$1" "$2" "$3"; then record "$1" 1; else record "$1" 0; fi
}

walk "$e2e_scratch/reference"
if [ "$(cat "$e2e_scratch/reference/code")" != 0 ] ||
  [ "$(wc -l <"$e2e_scratch/reference/out")" != 180 ]; then
  echo "FAIL walk_reference: exit code $(cat "$e2e_scratch/reference/code"), \
$(wc -l <"$e2e_scratch/reference/out") lines, not 0 and 180"
  record walk_reference 0
else
  record walk_reference 1
fi
for jobs in 1 2 16; do
  PIXDIM_JOBS=$jobs walk "$e2e_scratch/jobs$jobs"
  alike "walk_with_${jobs}_jobs" "$e2e_scratch/reference" "$e2e_scratch/jobs$jobs"
done

if posix_only walk_faults "threads and descriptors fail this way on POSIX"; then
  finish
  exit
fi

# ---- Threads that cannot be started ------------------------------------------

# no_threads NAME WHEN [VARIABLE=VALUE...]: the system refuses the threads
# (clone3, and clone where a C library uses that) from the WHEN-th on.
no_threads() {
  local name=$1 when=$2 dir=$e2e_scratch/$1
  shift 2
  mkdir -p "$dir"
  env "$@" strace -f -qq -o "$dir/trace" -e trace=clone,clone3 \
    -e inject=clone,clone3:error=EAGAIN:when="$when" \
    "$program" /ag --recursive "$root" </dev/null >"$dir/out" 2>"$dir/err"
  echo $? >"$dir/code"
  if ! grep -q INJECTED "$dir/trace"; then
    echo "FAIL $name: no thread was refused: the program starts its threads otherwise"
    record "$name" 0
    return
  fi
  alike "$name" "$e2e_scratch/reference" "$dir"
}

if ! untraceable walk_without_threads "starts threads"; then
  no_threads walk_without_threads 1+
  no_threads walk_with_two_threads 3+
  no_threads walk_without_threads_8_jobs 1+ PIXDIM_JOBS=8
  no_threads walk_with_two_of_8_threads 3+ PIXDIM_JOBS=8
fi

# ---- Few descriptors -----------------------------------------------------------

# Run after run (a shortage depends on the moment), with the threads the
# machine has and with more: never a folder reported for a shortage.
for jobs in "" 16; do
  for limit in 8 6; do
    name="walk_descriptors_${limit}${jobs:+_${jobs}_jobs}"
    ok=1
    for run in $(seq 8); do
      dir=$e2e_scratch/descriptors$limit-$jobs-$run
      (ulimit -n "$limit" && { [ -z "$jobs" ] || export PIXDIM_JOBS=$jobs; } &&
        walk "$dir")
      runs_alike "$name (run $run)" "$e2e_scratch/reference" "$dir" || ok=0
    done
    record "$name" $ok
  done
done

# The walk starts no more workers than free descriptors allow: with 8, of
# which 3 are the standard streams and 4 the calling thread's, one.  One
# file to report needs no thread of the passes.
if ! untraceable walk_descriptor_budget "starts threads"; then
  mkdir -p few/a/b few/c few/d few/e
  cp photo1.jpg few/a/b/
  (ulimit -n 8 &&
    strace -f -qq -o "$e2e_scratch/budget.trace" -e trace=clone,clone3 \
      "$program" /ag --recursive few </dev/null >"$e2e_scratch/budget.out" 2>&1)
  started=$(grep -c 'clone' "$e2e_scratch/budget.trace")
  if [ "$started" -le 1 ] && [ "$(wc -l <"$e2e_scratch/budget.out")" = 1 ]; then
    record walk_descriptor_budget 1
  else
    echo "FAIL walk_descriptor_budget: $started threads started, output:"
    head -n 3 "$e2e_scratch/budget.out"
    record walk_descriptor_budget 0
  fi
fi

finish
