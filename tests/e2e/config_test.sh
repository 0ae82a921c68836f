#!/usr/bin/env bash
# The configuration file beside the program: its option lines are applied
# before the command line, and a faulty file stops the run.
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

rm -f "$config"
finish
