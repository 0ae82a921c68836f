#!/usr/bin/env bash
# Files at paths of more than 300 characters, longer than a plain Windows
# path may be: named whole, relative to a folder, by a wildcard, beneath a
# --recursive folder and with "." and ".." in them.  Every name shows as it
# was typed.
source "$(dirname "$0")/lib.sh"

work=$e2e_scratch/work
mkdir -p "$work"
folder=
for level in 1 2 3 4 5 6; do
  folder=$folder${folder:+/}level${level}_$(printf 'x%.0s' $(seq 1 45))
done
mkdir -p "$work/$folder"
cp "$PIXDIM_FIXTURES/photo1.jpg" "$work/$folder/photo.jpg"
cp "$PIXDIM_FIXTURES/exif_200dpc.jpg" "$work/$folder/exif.jpg"
photo_facts="640x480 24bit 72dpi 1/23.0 B JFIF1.01"

# in_windows PATH: PATH with "\" for "/" where the program is the Windows one.
in_windows() {
  if [ "$PIXDIM_TARGET" = windows ]; then printf '%s' "$1" | tr / '\\'; else printf '%s' "$1"; fi
}

# (winepath stops at 260 characters: only the short part goes through it.)
full=$(native_path "$work")$(in_windows "/$folder/photo.jpg")
if [ "${#full}" -le 300 ]; then
  echo "FAIL long_path_setup: the path has ${#full} characters"
  exit 1
fi

# check_in DIR NAME CODE OUT ERR ARGS...: check, run in DIR.
check_in() {
  local dir=$1
  shift
  cd "$dir" || exit 1
  check "$@"
  cd "$work" || exit 1
}

check_in "$work" long_full_path 0 "=$full $photo_facts
" - "$full"
relative=$(in_windows "$folder/photo.jpg")
check_in "$work" long_relative_path 0 "=$relative $photo_facts
" - "$relative"
# A short name in a folder of a long path: the full path is long.  A
# Windows process has a current folder of MAX_PATH at most (Wine's too).
if ! posix_only long_current_folder "a Windows current folder is a short path"; then
  check_in "$work/$folder" long_current_folder 0 "=photo.jpg $photo_facts
" - photo.jpg
fi
dotted=$(in_windows "$folder/./../${folder##*/}/photo.jpg")
check_in "$work" long_path_with_dots 0 "=$dotted $photo_facts
" - "$dotted"
# Forward slashes are separators on Windows too.
check_in "$work" long_path_with_slashes 0 "=$folder/photo.jpg $photo_facts
" - "$folder/photo.jpg"

# A wildcard in the long folder, and the folder walked: both files, in the
# expansion's order.
pattern=$(in_windows "$folder/*.jpg")
cd "$work" || exit 1
run_program "$e2e_scratch/long_wildcard" /p /ag "$pattern"
exif_facts="200x200 24bit 200dpc 1/13.3 Sh Exif"
expect_run long_wildcard "$e2e_scratch/long_wildcard" 0 "=$(in_windows "$folder/exif.jpg") $exif_facts
$(in_windows "$folder/photo.jpg") $photo_facts
" -
run_program "$e2e_scratch/long_recursive" /p /ag --recursive level1_x*
expect_bytes long_recursive "the walk" "$e2e_scratch/long_recursive/out" \
  "$e2e_scratch/long_wildcard/out" && record long_recursive 1 || record long_recursive 0

finish
