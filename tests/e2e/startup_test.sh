#!/usr/bin/env bash
# What start-up asks of the system: the program's own file is found with
# one readlink of /proc/self/exe, and the plain locales (C, POSIX,
# C.UTF-8) are known by name without loading a locale's files.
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
