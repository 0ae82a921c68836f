#!/usr/bin/env bash
# What start-up asks of the system: the program's own file is found with
# one readlink of /proc/self/exe, and the plain locales (C, POSIX,
# C.UTF-8) are known by name without loading a locale's files.  A run on
# one file names no path it does not need, loads no library but the C
# library, counts neither processors nor descriptors and sets no signal;
# a run on many counts the processors once.
source "$(dirname "$0")/lib.sh"
cd "$PIXDIM_FIXTURES" || exit 1

if untraceable startup_calls "makes calls"; then
  finish
  exit
fi

# traced NAME LOCALE: the system calls of one run on one file in LOCALE,
# one a line, in $e2e_scratch/NAME.calls.
traced() {
  LC_ALL=$2 strace -o "$e2e_scratch/$1.calls" "$PIXDIM" /p photo1.jpg \
    </dev/null >"$e2e_scratch/$1.out" 2>&1
}

traced program_path C.UTF-8
links=$(grep -c '^readlink' "$e2e_scratch/program_path.calls")
if [ "$links" = 1 ] &&
   grep -q '^readlink("/proc/self/exe"' "$e2e_scratch/program_path.calls"; then
  record program_path_one_readlink 1
else
  echo "FAIL program_path_one_readlink: $links readlink calls"
  grep '^readlink' "$e2e_scratch/program_path.calls" | head -n 5
  record program_path_one_readlink 0
fi

# named_paths CALLS: the paths the program named after the loader, one a
# line: the call (any open as "open", any status query as "stat"), the
# path (the program's own as PROGRAM, the scratch folder as SCRATCH) and
# the error, if any.
named_paths() {
  local program
  program=$(readlink -f "$PIXDIM")
  grep -E '^(open|openat|stat|lstat|newfstatat|statx|readlink|readlinkat|access|faccessat2?)\(([A-Z_]+, )?"' "$1" |
    grep -vE '^execve|"/etc/ld\.so\.[a-z]+"|\.so(\.[0-9]+)*"' |
    sed -E 's/^([a-z0-9_]+)\(([A-Z_]+, )?"([^"]*)".*= (-1 ([A-Z]+))?.*/\1 \3 \5/' |
    sed -E 's/^(open|openat) /open /; s/^(stat|lstat|newfstatat|statx) /stat /' |
    sed -E "s|$program|PROGRAM|; s|$e2e_scratch|SCRATCH|; s/ +$//"
}

traced one_file C.UTF-8
named_paths "$e2e_scratch/one_file.calls" >"$e2e_scratch/one_file.paths"
cat >"$e2e_scratch/one_file.expected" <<'PATHS'
readlink /proc/self/exe
open PROGRAM.cfg ENOENT
open SCRATCH/config-home/pixdim/pixdim.cfg ENOENT
stat /p ENOENT
open photo1.jpg
PATHS
if cmp -s "$e2e_scratch/one_file.paths" "$e2e_scratch/one_file.expected"; then
  record one_file_paths 1
else
  echo "FAIL one_file_paths: the paths named differ"
  diff "$e2e_scratch/one_file.expected" "$e2e_scratch/one_file.paths" | head -n 20
  record one_file_paths 0
fi

# unneeded NAME PATTERN WHAT: records NAME as passed where no call of the
# one-file run matches PATTERN.
unneeded() {
  if grep -qE "$2" "$e2e_scratch/one_file.calls"; then
    echo "FAIL $1: the run $3"
    grep -E "$2" "$e2e_scratch/one_file.calls" | head -n 5
    record "$1" 0
  else
    record "$1" 1
  fi
}
if grep -q 'libstdc++\.so' "$e2e_scratch/one_file.calls"; then
  skip one_file_no_libm "this build loads the C++ runtime as a library"
else
  unneeded one_file_no_libm 'libm\.so' "loaded libm"
fi
unneeded one_file_no_processor_count 'sched_getaffinity|/sys/devices/system/cpu' \
  "counted the processors"
unneeded one_file_no_descriptor_count 'RLIMIT_NOFILE' "counted the descriptors"
unneeded one_file_no_signal_set 'rt_sigaction|rt_sigprocmask' "set a signal"

# 300 files, aligned: two passes, each on threads.
mkdir -p "$e2e_scratch/many"
many=()
for index in $(seq 300); do
  cp photo1.jpg "$e2e_scratch/many/p$index.jpg"
  many+=("$e2e_scratch/many/p$index.jpg")
done
strace -f -o "$e2e_scratch/many.calls" "$PIXDIM" "${many[@]}" </dev/null \
  >"$e2e_scratch/many.out" 2>&1
counts=$(grep -cE 'sched_getaffinity\(|"/sys/devices/system/cpu/' "$e2e_scratch/many.calls")
lines=$(wc -l <"$e2e_scratch/many.out")
if [ "$counts" = 1 ] && [ "$lines" = 300 ]; then
  record many_files_count_processors_once 1
else
  echo "FAIL many_files_count_processors_once: $counts counts, $lines lines"
  record many_files_count_processors_once 0
fi

for plain in C POSIX C.UTF-8; do
  locale_installed "$plain" || { skip "plain_locale_$plain" "not installed"; continue; }
  traced "locale_$plain" "$plain"
  if grep -q '/usr/lib/locale\|locale-archive' "$e2e_scratch/locale_$plain.calls"; then
    echo "FAIL plain_locale_$plain: the locale's files were read"
    record "plain_locale_$plain" 0
  else
    record "plain_locale_$plain" 1
  fi
done

finish
