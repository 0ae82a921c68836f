#!/usr/bin/env bash
# Japanese file names: 表 is the two bytes 0x95 0x5C in Shift-JIS, and its
# second byte is the value of "\".  It must never be taken for a separator,
# in a directory part, in a wildcard prefix or in the width of a name.
source "$(dirname "$0")/lib.sh"

work=$e2e_scratch/names
mkdir -p "$work"
cd "$work" || exit 1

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

# Half-width katakana are one byte and one column each.
kana=$(in_program ｶﾒﾗ)
mkdir -p kana
cp "$PIXDIM_FIXTURES/photo1.jpg" "kana/$kana.jpg"
cp "$PIXDIM_FIXTURES/scan_0002.jpg" "kana/$(in_program 表).jpg"
check kana_names_aligned 0 "=kana/ｶﾒﾗ.jpg  640x480 24bit  72dpi 1/23.0  B JFIF1.01
kana/表.jpg  1024x768  8bit 300dpi  1/7.9 Ph JFIF1.02
" - /ag- "kana/$kana.jpg" "kana/$(in_program 表).jpg"

# ア and ヂ are 83 41 and 83 61: their trail bytes are the values of "A"
# and "a", and a pattern ignores the letter case of single-byte letters
# only, so ア* never lists ヂ.
mkdir -p fold
cp "$PIXDIM_FIXTURES/photo1.jpg" "fold/$(in_program ア).jpg"
cp "$PIXDIM_FIXTURES/scan_0002.jpg" "fold/$(in_program ヂ).jpg"
check trail_bytes_keep_their_case 0 "=fold/ア.jpg 640x480 24bit 72dpi 1/23.0 B JFIF1.01
" - "$(in_program 'fold/ア*.jpg')"
check trail_bytes_keep_their_case_upper 0 "=fold/ヂ.jpg 1024x768 8bit 300dpi 1/7.9 Ph JFIF1.02
" - "$(in_program 'fold/ヂ*.JPG')"

# A name with a character that code page 932 lacks (an emoji, é) is opened
# by its own stored name.  On Linux it is shown as stored, in as many
# columns as the terminal gives the character (😀 and 🌊 two, 🏖 and é
# one); the Windows program writes code page 932 into a file or a pipe, so
# there it shows "?" for it, one byte and one column.
if [ "$PIXDIM_TARGET" = windows ] || [ "$program_encoding" = UTF-8 ]; then
  win() { [ "$PIXDIM_TARGET" = windows ]; }
  mkdir -p beyond
  cp "$PIXDIM_FIXTURES/photo1.jpg" "beyond/😀.jpg"
  cp "$PIXDIM_FIXTURES/scan_0002.jpg" "beyond/$(in_program ｶ).jpg"
  if win; then
    check name_beyond_code_page 0 "=beyond/?.jpg  640x480 24bit  72dpi 1/23.0  B JFIF1.01
beyond/ｶ.jpg 1024x768  8bit 300dpi  1/7.9 Ph JFIF1.02
" - "beyond/*.jpg"
  else
    check name_beyond_code_page 0 "=beyond/😀.jpg  640x480 24bit  72dpi 1/23.0  B JFIF1.01
beyond/ｶ.jpg  1024x768  8bit 300dpi  1/7.9 Ph JFIF1.02
" - "beyond/*.jpg"
  fi

  # Each name takes the columns its characters take on a terminal, by one
  # table in every locale, the C locale too (read as UTF-8): 🌊 and 〜 two,
  # é one, ｶﾒﾗ three.  The Windows program writes "?" into a pipe for what
  # code page 932 lacks, one column.
  mkdir -p widths
  cp "$PIXDIM_FIXTURES/photo1.jpg" "widths/🌊.jpg"
  cp "$PIXDIM_FIXTURES/scan_0002.jpg" "widths/é.jpg"
  cp "$PIXDIM_FIXTURES/photo1.jpg" "widths/〜.jpg"
  cp "$PIXDIM_FIXTURES/scan_0002.jpg" "widths/ｶﾒﾗ.jpg"
  width_names=("widths/🌊.jpg" "widths/é.jpg" "widths/〜.jpg" "widths/ｶﾒﾗ.jpg")
  if win; then
    check columns_of_every_name 0 "=widths/?.jpg    640x480 24bit  72dpi 1/23.0  B JFIF1.01
widths/?.jpg   1024x768  8bit 300dpi  1/7.9 Ph JFIF1.02
widths/?.jpg    640x480 24bit  72dpi 1/23.0  B JFIF1.01
widths/ｶﾒﾗ.jpg 1024x768  8bit 300dpi  1/7.9 Ph JFIF1.02
" - "${width_names[@]}"
  else
    columns_expected="=widths/🌊.jpg   640x480 24bit  72dpi 1/23.0  B JFIF1.01
widths/é.jpg   1024x768  8bit 300dpi  1/7.9 Ph JFIF1.02
widths/〜.jpg   640x480 24bit  72dpi 1/23.0  B JFIF1.01
widths/ｶﾒﾗ.jpg 1024x768  8bit 300dpi  1/7.9 Ph JFIF1.02
"
    check columns_of_every_name 0 "$columns_expected" - "${width_names[@]}"
    for plain in C POSIX; do
      with_locale "$plain" check "columns_of_every_name_$plain" 0 \
        "$columns_expected" - "${width_names[@]}"
    done
  fi

  # Near-namesakes: names that differ only in characters code page 932
  # lacks, or in two characters it spells alike (〜 and ～, − and －), are
  # each their own file, named one by one and found by a wildcard.
  mkdir -p pairs
  cp "$PIXDIM_FIXTURES/photo1.jpg" "pairs/café.jpg"
  cp "$PIXDIM_FIXTURES/scan_0002.jpg" "pairs/cafè.jpg"
  cp "$PIXDIM_FIXTURES/photo1.jpg" "pairs/🏖.jpg"
  cp "$PIXDIM_FIXTURES/scan_0002.jpg" "pairs/🌊.jpg"
  cp "$PIXDIM_FIXTURES/photo1.jpg" "pairs/A−B.jpg"
  cp "$PIXDIM_FIXTURES/scan_0002.jpg" "pairs/A－B.jpg"
  cp "$PIXDIM_FIXTURES/photo1.jpg" "pairs/波～線.jpg"
  cp "$PIXDIM_FIXTURES/scan_0002.jpg" "pairs/波〜線.jpg"
  big="1024x768 8bit 300dpi 1/7.9 Ph JFIF1.02"
  small="640x480 24bit 72dpi 1/23.0 B JFIF1.01"
  if win; then
    check near_namesakes_by_name 0 "=pairs/caf?.jpg $small
pairs/caf?.jpg $big
pairs/?.jpg $small
pairs/?.jpg $big
pairs/A?B.jpg $small
pairs/A－B.jpg $big
pairs/波～線.jpg $small
pairs/波?線.jpg $big
" - /ag "pairs/café.jpg" "pairs/cafè.jpg" "pairs/🏖.jpg" "pairs/🌊.jpg" \
      "pairs/A−B.jpg" "pairs/A－B.jpg" "pairs/波～線.jpg" "pairs/波〜線.jpg"
    check near_namesakes_by_wildcard 0 "=pairs/?.jpg $big
pairs/?.jpg $small
pairs/A?B.jpg $small
pairs/A－B.jpg $big
pairs/caf?.jpg $big
pairs/caf?.jpg $small
pairs/波?線.jpg $big
pairs/波～線.jpg $small
" - /ag "pairs/*"
  else
    check near_namesakes_by_name 0 "=pairs/café.jpg $small
pairs/cafè.jpg $big
pairs/🏖.jpg $small
pairs/🌊.jpg $big
pairs/A−B.jpg $small
pairs/A－B.jpg $big
pairs/波～線.jpg $small
pairs/波〜線.jpg $big
" - /ag "pairs/café.jpg" "pairs/cafè.jpg" "pairs/🏖.jpg" "pairs/🌊.jpg" \
      "pairs/A−B.jpg" "pairs/A－B.jpg" "pairs/波～線.jpg" "pairs/波〜線.jpg"
    check near_namesakes_by_wildcard 0 "=pairs/🌊.jpg     1024x768  8bit 300dpi  1/7.9 Ph JFIF1.02
pairs/🏖.jpg       640x480 24bit  72dpi 1/23.0  B JFIF1.01
pairs/A−B.jpg    640x480 24bit  72dpi 1/23.0  B JFIF1.01
pairs/A－B.jpg   1024x768  8bit 300dpi  1/7.9 Ph JFIF1.02
pairs/cafè.jpg   1024x768  8bit 300dpi  1/7.9 Ph JFIF1.02
pairs/café.jpg    640x480 24bit  72dpi 1/23.0  B JFIF1.01
pairs/波〜線.jpg 1024x768  8bit 300dpi  1/7.9 Ph JFIF1.02
pairs/波～線.jpg  640x480 24bit  72dpi 1/23.0  B JFIF1.01
" - "pairs/*"
  fi

  # A wildcard matches characters of the stored names: 休暇🏖* lists
  # 休暇🏖.jpg and not 休暇🌊.jpg, and 波〜* lists 波〜線.jpg alone.
  mkdir -p lacked holiday
  cp "$PIXDIM_FIXTURES/photo1.jpg" "lacked/café.jpg"
  cp "$PIXDIM_FIXTURES/scan_0002.jpg" "lacked/cafe.jpg"
  cp "$PIXDIM_FIXTURES/photo1.jpg" "holiday/休暇🏖.jpg"
  cp "$PIXDIM_FIXTURES/scan_0002.jpg" "holiday/休暇🌊.jpg"
  e=é wave=🌊 beach=🏖 dash=〜
  win && e=? wave=? beach=? dash=?
  check lacked_character_is_no_wildcard 0 "=lacked/caf$e.jpg $small
" - "lacked/café.jpg"
  check lacked_emoji_names_its_own_file 0 "=holiday/休暇$wave.jpg $big
" - "holiday/休暇🌊.jpg"
  check lacked_character_beside_a_typed_wildcard 0 "=lacked/caf$e.jpg $small
" - "lacked/café*"
  check wildcard_matches_stored_characters 0 "=holiday/休暇$beach.jpg $small
" - "holiday/休暇🏖*"
  check wildcard_matches_stored_wave_dash 0 "=pairs/波$dash線.jpg $big
" - "pairs/波〜*"
  # Code page 932 has a character for 〜 (U+301C) and − (U+2212), but
  # converts it back as ～ (U+FF5E) and － (U+FF0D) (the C library's table).  The POSIX program
  # shows such a name as the file system stores it, with the width of
  # its code page 932 spelling, in report and warning lines alike;
  # Windows's own code page 932 lacks both characters, so there they are
  # "?".  Each name opens its own file.
  mkdir -p respelled
  cp "$PIXDIM_FIXTURES/photo1.jpg" "respelled/旅行〜京都.jpg"
  cp "$PIXDIM_FIXTURES/scan_0002.jpg" "respelled/価格−2.jpg"
  cp "$PIXDIM_FIXTURES/photo1.jpg" "respelled/〜😀.jpg"
  echo text >"respelled/旅行〜文書.jpg"
  wave=〜 minus=− smile=😀
  win && wave=? minus=? smile=?
  check name_as_stored_aligned 0 "=respelled/旅行${wave}京都.jpg  640x480 24bit  72dpi 1/23.0  B JFIF1.01
respelled/価格${minus}2.jpg    1024x768  8bit 300dpi  1/7.9 Ph JFIF1.02
" - "respelled/旅行〜京都.jpg" "respelled/価格−2.jpg"
  check name_as_stored_size_only 0 "=respelled/旅行${wave}京都.jpg 640x480
respelled/価格${minus}2.jpg    1024x768
" - /v=ns "respelled/旅行〜京都.jpg" "respelled/価格−2.jpg"
  check name_as_stored_found_by_a_wildcard 0 "=respelled/${wave}${smile}.jpg $small
" - "respelled/*😀.jpg"
  # ¥ even becomes the ASCII "\" inside, which is no separator on POSIX.
  cp "$PIXDIM_FIXTURES/photo1.jpg" "respelled/¥100.jpg"
  yen=¥
  win && yen=?
  check name_as_stored_in_ascii_inside 0 "=respelled/${yen}100.jpg $small
" - "respelled/¥100.jpg"
  check name_as_stored_in_warnings 2 "=respelled/旅行${wave}文書.jpg:異種ファイル
respelled/旅行${wave}なし.jpg:存在せず
" - /V+d "respelled/旅行〜文書.jpg" "respelled/旅行〜なし.jpg"

  # A "?" typed as such still expands.
  check typed_question_mark_expands 0 "=lacked/caf$e.jpg  640x480 24bit  72dpi 1/23.0  B JFIF1.01
lacked/cafe.jpg 1024x768  8bit 300dpi  1/7.9 Ph JFIF1.02
" - "lacked/caf?.jpg"
fi
# A folder of a few hundred Japanese names, and ASCII names inside a
# Japanese folder, read with the threads a run of that size starts: every
# run prints what one thread prints, in every option set.
mkdir -p many "many/$(in_program 写真)"
for n in $(seq -w 1 400); do
  cp "$PIXDIM_FIXTURES/photo1.jpg" "many/$(in_program "写真_日本語の名前_$n").jpg"
  cp "$PIXDIM_FIXTURES/scan_0002.jpg" "many/$(in_program 写真)/a$n.jpg"
done
ok=1
for options in "" "/p" "/v=ns" "/V=a /v=a /rate"; do
  for pattern in "many/*.jpg" "many/$(in_program 写真)/*.jpg"; do
    # shellcheck disable=SC2086
    PIXDIM_JOBS=1 run_program "$e2e_scratch/many1" $options "$pattern"
    for round in 1 2 3; do
      # shellcheck disable=SC2086
      run_program "$e2e_scratch/many" $options "$pattern"
      runs_alike "many_japanese_names: '$options' $pattern round $round" \
        "$e2e_scratch/many1" "$e2e_scratch/many" || ok=0
    done
    if [ "$(wc -l <"$e2e_scratch/many1/out")" != 400 ] ||
       [ "$(cat "$e2e_scratch/many1/code")" != 0 ]; then
      echo "FAIL many_japanese_names: '$options' $pattern: not 400 lines and 0"
      ok=0
    fi
  done
done
record many_japanese_names_as_one_thread_reads_them $ok

if ! posix_only invalid_bytes_in_a_name "Wine passes only text"; then
  if [ "$program_encoding" = UTF-8 ]; then
    cp "$PIXDIM_FIXTURES/photo1.jpg" "$(printf 'bad\xff\xfe.jpg')"
    check invalid_bytes_in_a_name 0 "=bad??.jpg 640x480 24bit 72dpi 1/23.0 B JFIF1.01
" - "$(printf 'bad\xff\xfe.jpg')"
  fi
fi

if [ "$PIXDIM_TARGET" = windows ]; then
  check kanji_backslash_prefix 0 "=表\\A.jpg 1024x768  8bit 300dpi  1/7.9 Ph JFIF1.02
表\\b.jpg  640x480 24bit  72dpi 1/23.0  B JFIF1.01
" - "$(in_program '表\*.jpg')"
fi
finish
