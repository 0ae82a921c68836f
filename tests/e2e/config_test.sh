#!/usr/bin/env bash
# The configuration files, beside the program and the user's own: their
# option lines are applied before the command line, in the locale's
# encoding or as Shift-JIS bytes, and a faulty file stops the run.
source "$(dirname "$0")/lib.sh"

home=$e2e_scratch/tools
mkdir -p "$home"
cp "$PIXDIM" "$home/pixdim$exe_suffix"
config=$home/pixdim.cfg
export PIXDIM_PROGRAM=$home/pixdim$exe_suffix
cd "$PIXDIM_FIXTURES" || exit 1

aligned="photo1.jpg     640x480 24bit  72dpi 1/23.0  B JFIF1.01
scan_0002.jpg 1024x768  8bit 300dpi  1/7.9 Ph JFIF1.02
"
unaligned="photo1.jpg 640x480 24bit 72dpi 1/23.0 B JFIF1.01
scan_0002.jpg 1024x768 8bit 300dpi 1/7.9 Ph JFIF1.02
"
sizes="photo1.jpg    640x480
scan_0002.jpg 1024x768
"

rm -f "$config"
check no_file 0 "=$aligned" - photo1.jpg scan_0002.jpg

printf '# defaults for this machine\r\n\r\n   /ag   ; no alignment\r\n' >"$config"
check option_line_applied 0 "=$unaligned" - photo1.jpg scan_0002.jpg
check command_line_wins 0 "=$aligned" - /ag- photo1.jpg scan_0002.jpg

printf 'switch = -\n-v=ns\n' >"$config"
check switch_character 0 "=$sizes" - photo1.jpg scan_0002.jpg
check switch_on_command_line 0 "=$aligned" - -v photo1.jpg scan_0002.jpg

printf '%%PIXDIM_TEST_OPTIONS%%\n' >"$config"
PIXDIM_TEST_OPTIONS=/v=ns check variable_expanded 0 "=$sizes" - \
  photo1.jpg scan_0002.jpg
printf '%%pixdim_test_options%%\n' >"$config"
PIXDIM_TEST_OPTIONS=/ag check variable_name_without_case 0 "=$unaligned" - \
  photo1.jpg scan_0002.jpg

# Started under a name with an extension that names no file here (as when
# the command is found through the search path), the program still finds
# its own configuration file.
if ! posix_only program_found_by_its_own_file "argument 0 is set by Wine"; then
  printf '/ag\n' >"$config"
  dir=$e2e_scratch/argv0
  mkdir -p "$dir"
  bash -c 'exec -a pixdim.bin "$@"' - "$home/pixdim" photo1.jpg scan_0002.jpg \
    </dev/null >"$dir/out" 2>"$dir/err"
  echo $? >"$dir/code"
  expect_run program_found_by_its_own_file "$dir" 0 "=$unaligned" -
fi

# The configuration file is the running program's, however the first file
# argument looks: here an executable file in the current directory, named
# with an extension as a program may be, with a configuration file of its
# own beside it, which must not apply.  (Being no JPEG file, it fails.)
printf '/ag\n' >"$config"
other=$e2e_scratch/other
mkdir -p "$other"
tool=tool.bin
[ "$PIXDIM_TARGET" = windows ] && tool=tool.exe
cp "$PIXDIM" "$other/$tool"
printf '/v=ns\n' >"$other/tool.cfg"
cp photo1.jpg scan_0002.jpg "$other"
cd "$other" || exit 1
check config_of_the_program_not_of_an_argument 2 "=$unaligned" - \
  "$tool" photo1.jpg scan_0002.jpg
cd "$PIXDIM_FIXTURES" || exit 1

stop_prefix=$(printf '\n\a処理停止:設定ファイル"%s"が異常です。' "$(native_path "$config")")

printf '/p\n# note\n/v \x7f\n/ag\n' >"$config"
check forbidden_byte 1 - "=${stop_prefix}3行目にバイナリ・データを検出しました。
" photo1.jpg

printf '/p\r\n\r\n; comment\n/ag\r\n' >"$config"
check mixed_line_ends 1 - "=${stop_prefix}3行目に異なる改行コードを検出しました。
" photo1.jpg

printf '/ag\r\n\x1a' >"$config"
check end_of_file_mark 0 "=$unaligned" - photo1.jpg scan_0002.jpg

# ---- The per-user file --------------------------------------------------

user_config=$XDG_CONFIG_HOME/pixdim/pixdim.cfg
mkdir -p "$(dirname "$user_config")"
unaligned_sizes="photo1.jpg 640x480
scan_0002.jpg 1024x768
"

if [ "$PIXDIM_TARGET" = windows ]; then
  # Windows keeps the file beside the program alone.
  rm -f "$config"
  printf '/ag\n' >"$user_config"
  check user_file_ignored_on_windows 0 "=$aligned" - photo1.jpg scan_0002.jpg
else
  rm -f "$config"
  printf '/ag\n' >"$user_config"
  check user_file_alone 0 "=$unaligned" - photo1.jpg scan_0002.jpg
  check user_file_then_command_line 0 "=$aligned" - /ag- photo1.jpg scan_0002.jpg

  printf '/ag\n/v=ns\n' >"$config"
  printf '/ag-   ; the user wants alignment\n' >"$user_config"
  check user_file_after_program_file 0 "=$sizes" - photo1.jpg scan_0002.jpg

  printf 'switch=-\n' >"$config"
  printf -- '-v=ns\n' >"$user_config"
  check switch_beside_program_holds_for_user 0 "=$sizes" - photo1.jpg scan_0002.jpg

  printf '/v=ns\n' >"$config"
  printf 'switch = -\n-ag\n' >"$user_config"
  check switch_in_user_file 0 "=$unaligned_sizes" - photo1.jpg scan_0002.jpg
  check switch_from_user_file_on_command_line 0 "=$sizes" - -ag- \
    photo1.jpg scan_0002.jpg

  # Without XDG_CONFIG_HOME, or with it empty or relative, the file is
  # ~/.config/pixdim/pixdim.cfg.
  rm -f "$config" "$user_config"
  fake_home=$e2e_scratch/home
  mkdir -p "$fake_home/.config/pixdim"
  printf '/ag\n' >"$fake_home/.config/pixdim/pixdim.cfg"
  tests_config_home=$XDG_CONFIG_HOME
  for value in unset empty relative; do
    case $value in
      unset) unset XDG_CONFIG_HOME ;;
      empty) export XDG_CONFIG_HOME= ;;
      relative) export XDG_CONFIG_HOME=relative/dir ;;
    esac
    HOME=$fake_home check "home_config_with_xdg_$value" 0 "=$unaligned" - \
      photo1.jpg scan_0002.jpg
  done
  export XDG_CONFIG_HOME=$tests_config_home

  printf '/ag\n\n/v \x7f\n' >"$user_config"
  check faulty_user_file 1 - "=$(printf '\n\a処理停止:設定ファイル"%s"が異常です。' "$user_config")3行目にバイナリ・データを検出しました。
" photo1.jpg
  rm -f "$user_config"
fi

# ---- Encodings -----------------------------------------------------------

# A Shift-JIS file is read as its bytes in every locale, as on Windows:
# its Japanese comments pass, its lines apply.
rm -f "$config"
printf '# 既定の設定（シフトJIS）\r\n/ag   ; 桁揃なし\r\n%%PIXDIM_TEST_OPTIONS%%  # 環境変数\r\n' |
  iconv -f UTF-8 -t CP932 >"$config"
PIXDIM_TEST_OPTIONS=/v=ns check shift_jis_file 0 "=$unaligned_sizes" - \
  photo1.jpg scan_0002.jpg

# A UTF-8 file in a UTF-8 locale is converted: a variable with a Japanese
# name is found, a character Shift-JIS lacks in a comment does no harm, a
# byte-order mark does not spoil the first line, and the faults name the
# same lines as in the file.
utf8_checks() {
  local suffix=$1
  printf '\xef\xbb\xbf/ag\n# 既定の設定（UTF-8）😀\n%%表示%%   ; 日本語の名前\n%%PIXDIM_TEST_OPTIONS%%\n' >"$config"
  PIXDIM_TEST_OPTIONS=/V+d env 表示=/v=ns "$PIXDIM_PROGRAM" photo1.jpg \
    scan_0002.jpg not_jpeg.jpg </dev/null >"$e2e_scratch/utf8.out" 2>&1
  echo $? >"$e2e_scratch/utf8.code"
  local expected
  expected=$(printf '%snot_jpeg.jpg:異種ファイル\n' "$unaligned_sizes" |
    iconv -f UTF-8 -t "$program_encoding")
  if [ "$(cat "$e2e_scratch/utf8.code") $(cat "$e2e_scratch/utf8.out")" = "2 $expected" ]; then
    record "utf8_file_$suffix" 1
  else
    echo "FAIL utf8_file_$suffix: $(cat "$e2e_scratch/utf8.code") $(cat "$e2e_scratch/utf8.out")"
    record "utf8_file_$suffix" 0
  fi
  # A file of up to 1 MiB - 1 bytes is converted; from 1 MiB on it is read
  # as its bytes, in which the variable's name is another.
  local size expected
  for size in $((1024 * 1024 - 1)) $((1024 * 1024)); do
    { printf '%%表示%%\n'; yes '#########' | head -c $((size - 9)); } >"$config"
    expected=$sizes
    [ "$size" -lt $((1024 * 1024)) ] || expected=$aligned
    env 表示=/v=ns "$PIXDIM_PROGRAM" photo1.jpg scan_0002.jpg \
      </dev/null >"$e2e_scratch/limit.out" 2>&1
    echo $? >>"$e2e_scratch/limit.out"
    printf '%s0\n' "$expected" >"$e2e_scratch/limit.expected"
    if [ "$(wc -c <"$config")" = "$size" ] &&
       cmp -s "$e2e_scratch/limit.out" "$e2e_scratch/limit.expected"; then
      record "utf8_file_of_${size}_bytes_$suffix" 1
    else
      echo "FAIL utf8_file_of_${size}_bytes_$suffix: $(cat "$e2e_scratch/limit.out")"
      record "utf8_file_of_${size}_bytes_$suffix" 0
    fi
  done
  printf '# 日本語\n/p # 一時停止なし\n/v 表示 \x7f\n' >"$config"
  check "utf8_forbidden_byte_$suffix" 1 - "=${stop_prefix}3行目にバイナリ・データを検出しました。
" photo1.jpg
  printf '# 日本語\r\n/p\r\n# 改行\n' >"$config"
  check "utf8_mixed_line_ends_$suffix" 1 - "=${stop_prefix}3行目に異なる改行コードを検出しました。
" photo1.jpg
}
if ! posix_only utf8_file "the Windows program reads Shift-JIS alone"; then
  if [ "$PIXDIM_LOCALE" = C.UTF-8 ]; then
    utf8_checks C.UTF-8
    with_locale ja_JP.UTF-8 utf8_checks ja_JP.UTF-8
  fi
fi

# A program in a folder whose name has a character code page 932 lacks
# reads the file beside it by its stored name; so is the per-user file
# found under such a home folder.
if [ "$PIXDIM_TARGET" = windows ] || [ "$program_encoding" = UTF-8 ]; then
  lacking=$e2e_scratch/café
  mkdir -p "$lacking"
  cp "$PIXDIM" "$lacking/pixdim$exe_suffix"
  printf '/ag\n' >"$lacking/pixdim.cfg"
  PIXDIM_PROGRAM=$lacking/pixdim$exe_suffix check config_beside_program_in_lacking_folder \
    0 "=$unaligned" - photo1.jpg scan_0002.jpg
  if ! posix_only config_under_lacking_home "Windows reads no per-user file"; then
    lacking_home=$e2e_scratch/josé
    mkdir -p "$lacking_home/.config/pixdim"
    printf '/ag\n' >"$lacking_home/.config/pixdim/pixdim.cfg"
    rm -f "$config"
    tests_config_home=$XDG_CONFIG_HOME
    unset XDG_CONFIG_HOME
    HOME=$lacking_home check config_under_lacking_home 0 "=$unaligned" - \
      photo1.jpg scan_0002.jpg
    export XDG_CONFIG_HOME=$tests_config_home
  fi
fi

rm -f "$config"
finish
