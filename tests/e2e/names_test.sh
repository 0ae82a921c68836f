#!/usr/bin/env bash
# Japanese file names: 表 is the two bytes 0x95 0x5C in Shift-JIS, and its
# second byte is the value of "\".  It must never be taken for a separator,
# in a directory part, in a wildcard prefix or in the width of a name.
source "$(dirname "$0")/lib.sh"

work=$e2e_scratch/names
mkdir -p "$work"
cd "$work" || exit 1

# in_program TEXT: TEXT (UTF-8 here) as the program under test must be
# given it: the Windows program gets it through Wine, which converts to
# code page 932 itself; the POSIX program takes Shift-JIS bytes as they are.
in_program() {
  if [ "$PIXDIM_TARGET" = windows ]; then
    printf '%s' "$1"
  else
    printf '%s' "$1" | iconv -f UTF-8 -t CP932
  fi
}

dir=$(in_program 表)
mkdir -p "$dir" "$(in_program 表示)"
cp "$PIXDIM_FIXTURES/photo1.jpg" "$dir/b.jpg"
cp "$PIXDIM_FIXTURES/scan_0002.jpg" "$dir/A.jpg"
cp "$PIXDIM_FIXTURES/photo1.jpg" "$(in_program 表示)/$(in_program 画像).jpg"

check kanji_directory_wildcard 0 "=表/A.jpg 1024x768  8bit 300dpi  1/7.9 Ph JFIF1.02
表/b.jpg  640x480 24bit  72dpi 1/23.0  B JFIF1.01
" - "$(in_program '表/*.jpg')"

check kanji_names_aligned 2 "=表示/画像.jpg  640x480 24bit 72dpi 1/23.0 B JFIF1.01
表/missing.jpg:存在せず
" - "$(in_program 表示/画像.jpg)" "$(in_program 表/missing.jpg)" "$dir"

check kanji_size_only 0 "=表示/画像.jpg 640x480
表/b.jpg      640x480
" - /v=ns "$(in_program 表示/画像.jpg)" "$(in_program 表/b.jpg)"

if [ "$PIXDIM_TARGET" = windows ]; then
  check kanji_backslash_prefix 0 "=表\\A.jpg 1024x768  8bit 300dpi  1/7.9 Ph JFIF1.02
表\\b.jpg  640x480 24bit  72dpi 1/23.0  B JFIF1.01
" - "$(in_program '表\*.jpg')"
fi
finish
