#!/usr/bin/env bash
# Whole photo libraries: --recursive replaces a directory argument, in
# place, by the JPEG files beneath it, in a sorted depth-first order; and
# --files0-from adds NUL-separated names after the command line's own,
# taken as they are.  The files of the trees are no JPEG files, so with
# /V+d /ag every name prints as "name:異種ファイル" in the order found.
source "$(dirname "$0")/lib.sh"

work=$e2e_scratch/library
mkdir -p "$work"
cd "$work" || exit 1

windows=0 sep=/
[ "$PIXDIM_TARGET" = windows ] && windows=1 sep='\'

# as_found TEXT: TEXT with the platform's separator in the paths that the
# walk joins ("\" on Windows); the root is as typed.
as_found() {
  if [ $windows = 1 ]; then printf '%s' "$1" | sed 's|/|\\|g'; else printf '%s' "$1"; fi
}

# A character code page 932 lacks: the POSIX program writes it as stored,
# the Windows one as the "?" of its text.
emoji=😀
[ $windows = 1 ] && emoji='?'

# ---- The tree ------------------------------------------------------------

make_files lib/B.JPG lib/a.jpg lib/notes.txt lib/photo.png lib/.hidden.jpg \
  lib/.cache/x.jpg lib/2024/03/IMG_0002.JPG lib/2024/03/img_0001.jpeg \
  lib/2024/03/clip.MOV lib/2024/raw.CR2 lib/2024/Z.MPO lib/2024/x.Jfif lib/2024/y.JFF \
  lib/d.jpg/inside.jpe lib/旅行/富士山.JPG lib/旅行/😀.jpg lib/旅行/.secret/y.jpg
mkdir -p lib/2024/empty
ln -s ../a.jpg lib/2024/link.jpg
ln -s .. lib/2024/parent  # a link to a folder above: no loop, not followed

# Folders in the order of their texts ("2024" < "a.jpg" < "B.JPG" <
# "d.jpg" < 旅行), a subfolder's files at its place; 😀 is "?" in the
# text and stands before 富士山.  Hidden entries, other kinds of files,
# the empty folder and the link to a folder give nothing.
tree_listing=$(as_found "lib/2024/03/img_0001.jpeg:異種ファイル
lib/2024/03/IMG_0002.JPG:異種ファイル
lib/2024/link.jpg:異種ファイル
lib/2024/x.Jfif:異種ファイル
lib/2024/y.JFF:異種ファイル
lib/2024/Z.MPO:異種ファイル
lib/a.jpg:異種ファイル
lib/B.JPG:異種ファイル
lib/d.jpg/inside.jpe:異種ファイル
lib/旅行/$emoji.jpg:異種ファイル
lib/旅行/富士山.JPG:異種ファイル")
check recursive_tree 2 "=$tree_listing
" - /V+d /ag --recursive lib
check recursive_option_last 2 "=$tree_listing
" - lib /V+d /ag --recursive

# In place: the arguments around the folder keep their places.
check recursive_in_place 2 "=lib/a.jpg:異種ファイル
lib/d.jpg${sep}inside.jpe:異種ファイル
lib/B.JPG:異種ファイル
" - /V+d /ag lib/a.jpg --recursive lib/d.jpg lib/B.JPG

# A root that ends in a separator gets no second one; a wildcard that
# matches a folder walks it.
check recursive_root_with_separator 2 "=lib/2024/03/img_0001.jpeg:異種ファイル
lib/2024/03/IMG_0002.JPG:異種ファイル
" - /V+d /ag --recursive lib/2024/03/
check recursive_wildcard 2 "=lib/d.jpg${sep}inside.jpe:異種ファイル
" - /V+d /ag --recursive 'lib/d*'

# Without the option a folder is passed over, as before.
check folder_without_recursive 2 "=lib/a.jpg:異種ファイル
" - /V+d /ag lib lib/a.jpg

# The aligned report of a walk is one run with one set of column widths:
# byte for byte what the same files named on the command line give.
mkdir -p photos/2023 photos/2024/a
cp "$PIXDIM_FIXTURES/photo1.jpg" photos/2024/a/IMG_1.JPG
cp "$PIXDIM_FIXTURES/scan_0002.jpg" photos/2023/scan.jpeg
cp "$PIXDIM_FIXTURES/camera_exif.jpg" photos/zz.jpg
run_program "$e2e_scratch/named" \
  "$(as_found photos/2023/scan.jpeg)" "$(as_found photos/2024/a/IMG_1.JPG)" \
  "$(as_found photos/zz.jpg)"
run_program "$e2e_scratch/walked" --recursive photos
if [ "$(cat "$e2e_scratch/named/code")" = 0 ]; then
  expect_run recursive_aligned "$e2e_scratch/walked" 0 \
    "=$(from_program <"$e2e_scratch/named/out")
" -
else
  echo "FAIL recursive_aligned: the named files did not all report"
  record recursive_aligned 0
fi

# One thread and many read the folders of a wide tree alike.
for d in $(seq 1 40); do
  for f in 5 3 9 1; do make_files "wide/d$d/s$((d % 7))/f$f.jpg"; done
  make_files "wide/d$d/top.JPG"
done
PIXDIM_JOBS=1 run_program "$e2e_scratch/one_job" /V+d /ag --recursive wide
PIXDIM_JOBS=12 run_program "$e2e_scratch/many_jobs" /V+d /ag --recursive wide
if [ "$(wc -l <"$e2e_scratch/one_job/out")" = 200 ]; then
  expect_run recursive_jobs_alike "$e2e_scratch/many_jobs" 2 \
    "=$(from_program <"$e2e_scratch/one_job/out")
" -
else
  echo "FAIL recursive_jobs_alike: one job found $(wc -l <"$e2e_scratch/one_job/out") names, not 200"
  record recursive_jobs_alike 0
fi

# A folder that cannot be read is a warning line at its place, a file not
# reported (exit code 2 also without the line), and the walk goes on.
# Root reads every folder: the program runs as nobody.
if posix_only unreadable_folder "Wine as another user needs a prefix of its own"; then
  :
elif [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
  skip unreadable_folder "needs root and setpriv to run the program as nobody"
else
  make_files guarded/a.jpg guarded/locked/b.jpg guarded/z.jpg
  chmod 0 guarded/locked
  chmod a+rx "$e2e_scratch"
  as_nobody() {
    local dir=$1
    shift
    mkdir -p "$dir"
    setpriv --reuid=65534 --regid=65534 --clear-groups \
      "$PIXDIM" "$@" </dev/null >"$dir/out" 2>"$dir/err"
    echo $? >"$dir/code"
  }
  as_nobody "$e2e_scratch/unreadable" /V+d /ag --recursive guarded
  expect_run unreadable_folder "$e2e_scratch/unreadable" 2 "=guarded/a.jpg:異種ファイル
guarded/locked:アクセス不能
guarded/z.jpg:異種ファイル
" -
  as_nobody "$e2e_scratch/unreadable_quiet" /V+d-e /ag --recursive guarded
  expect_run unreadable_folder_quiet "$e2e_scratch/unreadable_quiet" 2 "=guarded/a.jpg:異種ファイル
guarded/z.jpg:異種ファイル
" -
  as_nobody "$e2e_scratch/unreadable_root" /ag --recursive guarded/locked
  expect_run unreadable_root "$e2e_scratch/unreadable_root" 2 "=guarded/locked:アクセス不能
" -
  chmod 700 guarded/locked
fi

# ---- Lists of names --------------------------------------------------------

# run_with_input DIR INPUT ARGS...: as run_program, with standard input
# read from the file INPUT.
run_with_input() {
  local dir=$1 input=$2
  shift 2
  mkdir -p "$dir"
  # shellcheck disable=SC2086
  $PIXDIM_RUNNER "$PIXDIM" "$@" <"$input" >"$dir/out" 2>"$dir/err"
  echo $? >"$dir/code"
  if [ $windows = 1 ]; then
    LC_ALL=C sed -i 's/\r$//' "$dir/out" "$dir/err"
  fi
}

# Names as they are: a space, a wildcard and an option are no more than
# bytes of a name, two NUL bytes stand around an empty name, and a last
# name needs no NUL.  On Windows the list is UTF-8.
make_files "with space.jpg"
list=$e2e_scratch/names.lst
printf 'lib/a.jpg\0with space.jpg\0\0*.jpg\0--help\0/V-d\0lib/旅行/富士山.JPG' >"$list"
listed="lib/a.jpg:異種ファイル
with space.jpg:異種ファイル
:空のファイル名
*.jpg:存在せず
--help:存在せず
/V-d:存在せず
lib/旅行/富士山.JPG:異種ファイル
"
check files0_from_file 2 "=lib/B.JPG:異種ファイル
$listed" - /V+d /ag --files0-from="$list" lib/B.JPG
run_with_input "$e2e_scratch/files0_stdin" "$list" /V+d /ag --files0-from=-
expect_run files0_from_standard_input "$e2e_scratch/files0_stdin" 2 "=$listed" -
# An empty name is the one warning that /V-x leaves out of sight, and it
# still counts.
printf '\0' >"$e2e_scratch/empty_name.lst"
check files0_empty_name_quiet 2 - - /V-x /ag --files0-from="$e2e_scratch/empty_name.lst"

if ! posix_only files0_newline "Windows keeps no line feed in a file name"; then
  make_files "$(printf 'new\nline.jpg')"
  printf 'new\nline.jpg\0' >"$e2e_scratch/newline.lst"
  check files0_newline 2 "=new
line.jpg:異種ファイル
" - /V+d /ag --files0-from="$e2e_scratch/newline.lst"
fi

# Listed folders are walked too, after the command line's arguments.
printf 'lib/d.jpg\0' >"$e2e_scratch/folder.lst"
check files0_folder_walked 2 "=lib/a.jpg:異種ファイル
lib/d.jpg${sep}inside.jpe:異種ファイル
" - /V+d /ag --recursive --files0-from="$e2e_scratch/folder.lst" lib/a.jpg

# An empty list is no request for the help screen; a list that does not
# open stops the run.
: >"$e2e_scratch/none.lst"
check files0_empty_list 0 - - --files0-from="$e2e_scratch/none.lst"
check files0_missing_list 1 - "=
"$'\a'"処理停止:ファイル名の一覧を開けません: missing.lst
" --files0-from=missing.lst

# More names than a command line can hold: 30,000 names of some 130
# bytes, well past the 2 MiB of a Linux command line and the 32,767
# characters of a Windows one, in one aligned run.
long=$(printf './%.0s' $(seq 60))
for _ in $(seq 30000); do printf '%slib/a.jpg\0' "$long"; done >"$e2e_scratch/many.lst"
many=$e2e_scratch/many.expected
for _ in $(seq 30000); do printf '%slib/a.jpg:異種ファイル\n' "$long"; done >"$many"
run_with_input "$e2e_scratch/files0_many" "$e2e_scratch/many.lst" /V+d /ag --files0-from=-
if [ "$(wc -c <"$e2e_scratch/many.lst")" -le "$(getconf ARG_MAX)" ]; then
  echo "FAIL files0_beyond_command_line: the list fits a command line here"
  record files0_beyond_command_line 0
else
  expect_run files0_beyond_command_line "$e2e_scratch/files0_many" 2 "=$(cat "$many")
" -
fi

# ---- The options themselves ----------------------------------------------

# Recognised whatever the switch character: with "-" they are still the
# long options, not options of the "-" kind.
home=$e2e_scratch/tools
mkdir -p "$home"
cp "$PIXDIM" "$home/pixdim$exe_suffix"
printf 'switch = -\n' >"$home/pixdim.cfg"
PIXDIM_PROGRAM=$home/pixdim$exe_suffix check recursive_with_dash_switch 2 \
  "=lib/d.jpg${sep}inside.jpe:異種ファイル
" - -V+d -ag --recursive lib/d.jpg
PIXDIM_PROGRAM=$home/pixdim$exe_suffix check files0_with_dash_switch 2 \
  "=lib/a.jpg:異種ファイル
" - -V+d -ag --files0-from="$e2e_scratch/folder.lst" lib/a.jpg

# A file of the option's name is a file.
printf 'not a JPEG file\n' >./--recursive
check file_named_recursive 2 "=--recursive:異種ファイル
lib/a.jpg:異種ファイル
" - /V+d /ag --recursive lib lib/a.jpg

finish
