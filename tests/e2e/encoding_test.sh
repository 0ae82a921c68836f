#!/usr/bin/env bash
# Names in the encodings of the locale outside: a byte that is no
# character of the locale is shown as "?", in a UTF-8 locale (an overlong
# form is none) and in an EUC-JP one, which the script makes itself.
source "$(dirname "$0")/lib.sh"
scratch=$e2e_scratch/names
mkdir -p "$scratch"
cd "$scratch" || exit 1
small="640x480 24bit 72dpi 1/23.0 B JFIF1.01"

if posix_only invalid_bytes "Wine passes only text"; then
  finish
  exit
fi

# The overlong forms of "/" in three and four bytes decode to no
# character: each of their bytes is one "?", one column.
if [ "$program_encoding" = UTF-8 ]; then
  cp "$PIXDIM_FIXTURES/photo1.jpg" $'\xE0\x80\xAF.jpg'
  cp "$PIXDIM_FIXTURES/photo1.jpg" $'\xF0\x80\x80\xAF.jpg'
  cp "$PIXDIM_FIXTURES/photo1.jpg" "a.jpg"
  check overlong_forms_are_no_characters 0 "=???.jpg  $small
????.jpg $small
a.jpg    $small
" - $'\xE0\x80\xAF.jpg' $'\xF0\x80\x80\xAF.jpg' a.jpg
else
  skip overlong_forms_are_no_characters "the locale's encoding is $program_encoding"
fi

# An EUC-JP locale, made here where the system has none: its characters
# are shown as they are, and a byte that is no EUC-JP character as "?".
euc_locales=$e2e_scratch/locales
mkdir -p "$euc_locales"
euc_jp_names() {
  local -x LOCPATH=$euc_locales LC_ALL=ja_JP.EUC-JP
  local program_encoding=EUC-JP
  mkdir -p euc
  cp "$PIXDIM_FIXTURES/photo1.jpg" "euc/$(in_program 写真).jpg"
  cp "$PIXDIM_FIXTURES/photo1.jpg" $'euc/a\xFF.jpg'
  cp "$PIXDIM_FIXTURES/photo1.jpg" $'euc/\xA4z.jpg'
  check euc_jp_invalid_bytes 0 "=euc/写真.jpg $small
euc/a?.jpg   $small
euc/?z.jpg   $small
" - "$(in_program euc/写真.jpg)" $'euc/a\xFF.jpg' $'euc/\xA4z.jpg'
}
if localedef -i ja_JP -f EUC-JP "$euc_locales/ja_JP.EUC-JP" >/dev/null 2>&1 &&
   [ "$(LOCPATH=$euc_locales LC_ALL=ja_JP.EUC-JP locale charmap 2>/dev/null)" = EUC-JP ]; then
  euc_jp_names
else
  skip euc_jp_invalid_bytes "localedef cannot make an EUC-JP locale here"
fi

finish
