#!/usr/bin/env bash
# The help screen, whole, for every way of asking for it, with and without
# a configuration file beside the program.  Standard output is a file, so
# the screen runs through without a prompt.
source "$(dirname "$0")/lib.sh"

# program_copy NAME FILE [CONFIG]: a directory holding a copy of the
# program named FILE and, when CONFIG is given, that text as FILE.cfg.
# Prints the directory.
program_copy() {
  local dir=$e2e_scratch/program-$1
  mkdir -p "$dir"
  cp "$PIXDIM" "$dir/$2$exe_suffix"
  if [ $# -ge 3 ]; then printf '%s' "$3" >"$dir/$2.cfg"; fi
  echo "$dir"
}

# normalise_help DIR PROGDIR: makes a help screen left in DIR/out
# comparable: the build date of row 2 becomes BUILD-DATE and the program's
# directory, shown in the configuration path, becomes PROGDIR.
normalise_help() {
  local escaped date='[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]'
  escaped=$(native_path "$2" | sed 's/[][\.*^$/&]/\\&/g')
  local user_escaped
  user_escaped=$(native_path "$XDG_CONFIG_HOME" | sed 's/[][\.*^$/&]/\\&/g')
  LC_ALL=C sed -i \
    -e "2s/^\\(pixdim Version [^ ]*  \\)$date\$/\\1BUILD-DATE/" \
    -e "s|$escaped[\\\\/]|PROGDIR/|g" -e "s|$user_escaped/|USERDIR/|g" "$1/out"
}

# check_help NAME PROGRAM CODE OUT ERR ARGS...: like check, for the copy
# PROGRAM, with the help screen normalised.
check_help() {
  local name=$1 program=$2 code=$3 out=$4 err=$5
  shift 5
  local dir=$e2e_scratch/$name
  mkdir -p "$dir"
  (cd "$dir" && PIXDIM_PROGRAM=$program run_program "$dir" "$@")
  normalise_help "$dir" "$(dirname "$program")"
  expect_run "$name" "$dir" "$code" "$out" "$err"
}

plain=$(program_copy plain pixdim)
check_help help_no_arguments "$plain/pixdim$exe_suffix" 1 help_default.out -
check_help help_question "$plain/pixdim$exe_suffix" 1 help_default.out - '/?'
check_help help_word "$plain/pixdim$exe_suffix" 1 help_default.out - /help
check_help help_upper "$plain/pixdim$exe_suffix" 1 help_default.out - /HELP
check_help help_mixed "$plain/pixdim$exe_suffix" 1 help_default.out - /Help
check_help help_before_files "$plain/pixdim$exe_suffix" 1 help_default.out - \
  missing.jpg /p '/?' other.jpg
check_help help_options_only "$plain/pixdim$exe_suffix" 1 help_default.out - /p /ag
# /helpme asks for nothing: it is an ordinary option, and the file is
# reported.
check_help help_not_a_request "$plain/pixdim$exe_suffix" 2 "=missing.jpg:存在せず
" - /helpme missing.jpg

renamed=$(program_copy renamed imgsize)
check_help help_renamed "$renamed/imgsize$exe_suffix" 1 help_renamed.out - '/?'

options=$(program_copy options pixdim '# defaults
/p-
/v=a -c
   /rate   ; percentages
')
check_help help_config_options "$options/pixdim$exe_suffix" 1 help_options.out - '/?'

switch=$(program_copy switch pixdim 'switch=-
-p
/ag
')
check_help help_config_switch "$switch/pixdim$exe_suffix" 1 help_switch.out - '/?'
check_help help_config_switch_dash "$switch/pixdim$exe_suffix" 1 help_switch.out - '-?'

# with_config_rows NAME ROWS: golden/help_default.out with its rows on the
# configuration files (and, when ROWS hold them, on the switch character)
# replaced by ROWS (UTF-8, "\n" line ends), as the golden file NAME in the
# scratch folder.  Prints NAME relative to golden/, as check_help takes it.
with_config_rows() {
  local file=$e2e_scratch/golden-$1.out
  ROWS=$2 awk '/^・設定ファイル=/ { printf "%s", ENVIRON["ROWS"]; next }
                /^・現在設定=/ { next }
                /^・スイッチ文字=/ && index(ENVIRON["ROWS"], "・スイッチ文字=") { next }
                { print }' \
    "$GOLDEN_DIR/help_default.out" >"$file"
  realpath --relative-to="$GOLDEN_DIR" "$file"
}

# with_long_options NAME GOLDEN: the golden file GOLDEN (relative to
# golden/) followed by the rows that "--help" adds after the screen, as the
# golden file NAME in the scratch folder.  Prints NAME as check_help takes it.
with_long_options() {
  local file=$e2e_scratch/golden-$1.out
  cat "$GOLDEN_DIR/$2" "$GOLDEN_DIR/help_long_options.out" >"$file"
  realpath --relative-to="$GOLDEN_DIR" "$file"
}

# The per-user file is listed after the file beside the program, both with
# the switch character in force at the end; alone, it is listed alone.
user_config=$XDG_CONFIG_HOME/pixdim/pixdim.cfg
if [ "$PIXDIM_TARGET" = windows ]; then
  mkdir -p "$(dirname "$user_config")"
  printf '/ag\n' >"$user_config"
  check_help help_user_file_ignored_on_windows "$plain/pixdim$exe_suffix" 1 \
    help_default.out - '/?'
  rm -f "$user_config"
else
  mkdir -p "$(dirname "$user_config")"
  printf '/ag\n-p ; listed with the final switch\n' >"$user_config"
  check_help help_user_file_alone "$plain/pixdim" 1 "$(with_config_rows user_alone \
    "・設定ファイル=USERDIR/pixdim/pixdim.cfg
・現在設定=/ag
")" - '/?'
  printf 'switch=-\n/p ; a note\n' >"$user_config"
  check_help help_both_files "$options/pixdim" 1 "$(with_config_rows both \
    "・設定ファイル=PROGDIR/pixdim.cfg
・現在設定=/p- \"/v=a -c\" /rate
・設定ファイル=USERDIR/pixdim/pixdim.cfg
・現在設定=/p
・スイッチ文字= / 及び - が使用可能。
  /p と -p は意味が同じになります。
  /v/p と -v -p は意味が同じになります。
  -スイッチではオプションの区切に空白が必須です。
")" - '/?'
  rm -f "$user_config"
fi

# The listing shows a Shift-JIS file's lines in the locale's encoding, and
# a UTF-8 file's as well where the locale is UTF-8.
japanese_rows="・設定ファイル=PROGDIR/pixdim.cfg
・現在設定=\"/p- 色数\" /v+c
"
sjis=$(program_copy sjis pixdim)
printf '# 色数の表示\r\n/p- 色数\r\n/v+c ; 色数\r\n' | iconv -f UTF-8 -t CP932 >"$sjis/pixdim.cfg"
check_help help_shift_jis_listing "$sjis/pixdim$exe_suffix" 1 \
  "$(with_config_rows sjis "$japanese_rows")" - '/?'
if ! posix_only help_utf8_listing "the Windows program reads Shift-JIS alone" &&
   [ "$program_encoding" = UTF-8 ]; then
  utf8=$(program_copy utf8 pixdim '# 色数の表示
/p- 色数
/v+c ; 色数
')
  check_help help_utf8_listing "$utf8/pixdim" 1 \
    "$(with_config_rows utf8 "$japanese_rows")" - '/?'
  with_locale ja_JP.UTF-8 check_help help_utf8_listing_ja_JP.UTF-8 "$utf8/pixdim" 1 \
    "$(with_config_rows utf8 "$japanese_rows")" - '/?'
fi

# ---- --help and --version --------------------------------------------

version=$(sed -n 's/^project(pixdim VERSION \([0-9.]*\).*/\1/p' "$E2E_DIR/../../CMakeLists.txt")
# The help screen as /? shows it, then the long options, on every platform.
long_help=$(with_long_options long_help help_default.out)
check_help long_help "$plain/pixdim$exe_suffix" 1 "$long_help" - --help
check_help long_help_after_files "$plain/pixdim$exe_suffix" 1 "$long_help" - \
  missing.jpg --help other.jpg
check_help long_version "$plain/pixdim$exe_suffix" 0 "=pixdim $version
" - --version
check_help long_version_renamed "$renamed/imgsize$exe_suffix" 0 "=pixdim $version
" - --version
check_help long_help_with_dash_switch "$switch/pixdim$exe_suffix" 1 \
  "$(with_long_options long_help_switch help_switch.out)" - --help
check_help long_version_with_dash_switch "$switch/pixdim$exe_suffix" 0 "=pixdim $version
" - --version
# /? stays the screen alone.
check_help question_has_no_long_options "$plain/pixdim$exe_suffix" 1 \
  help_default.out - '/?' --help
# A file of that name is a file, however it is named.
long_dir=$e2e_scratch/long_help_file
mkdir -p "$long_dir"
cp "$PIXDIM_FIXTURES/photo1.jpg" "$long_dir/--help"
cp "$PIXDIM_FIXTURES/photo1.jpg" "$long_dir/--version"
for run in file_dot_help=./--help file_help=--help \
           file_dot_version=./--version file_version=--version; do
  label=${run%%=*} name=${run#*=}
  (cd "$long_dir" && run_program "$e2e_scratch/$label" "$name")
  expect_run "$label" "$e2e_scratch/$label" 0 \
    "=$name 640x480 24bit 72dpi 1/23.0 B JFIF1.01
" -
done
# The words are exact: on Windows too, where file names fold case.
check_help long_help_word_with_case "$plain/pixdim$exe_suffix" 2 "=--HELP:存在せず
" - --HELP

# ---- On a console: the page breaks ----------------------------------

if posix_only help_console "the Windows console pages through the console API"; then
  finish
  exit
fi

# wait_for TRIES COMMAND...: retries COMMAND every 0.1 s, TRIES times.
wait_for() {
  local tries=$1
  shift
  until "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

# Prompts shown so far: each begins a row (row 67 names the prompt too,
# but in the middle of its row).
prompts_in() { LC_ALL=C grep -ac '^(Continue,/All/Quit)' "$1"; }
has_prompts() { [ "$(prompts_in "$1")" -ge "$2" ]; }

# check_console NAME PROGRAM OUT KEYS...: runs PROGRAM /? on a terminal
# of 40 rows and answers the n-th prompt with the n-th key, once it shows.
# The prompt and its erasure become one line "(Continue,/All/Quit)"; the
# terminal's CR LF line ends become LF.
check_console() {
  local name=$1 program=$2 out=$3
  shift 3
  local dir=$e2e_scratch/$name
  mkdir -p "$dir"
  mkfifo "$dir/keys"
  exec 3<>"$dir/keys"
  local command="stty rows 40 cols 80; exec $PIXDIM_RUNNER '$program' '/?'"
  (cd "$dir" &&
    script -q -e -c "$command" /dev/null <"$dir/keys" >"$dir/screen"
    echo $? >"$dir/code") &
  local runner=$! count=0 key
  for key in "$@"; do
    count=$((count + 1))
    if ! wait_for 100 has_prompts "$dir/screen" "$count"; then
      echo "FAIL $name: prompt $count did not show"
      break
    fi
    sleep 0.3  # the key must come after the pending input is emptied
    printf '%b' "$key" >&3
  done
  if ! wait_for 100 test -s "$dir/code"; then
    echo "FAIL $name: the program did not end"
    printf q >&3  # a quit key ends it at any prompt
    wait_for 30 test -s "$dir/code" || kill -- "$runner" 2>/dev/null
    echo none >"$dir/code"
  fi
  exec 3>&-
  wait "$runner" 2>/dev/null
  local prompt='(Continue,\/All\/Quit)'
  LC_ALL=C sed -e "s/$prompt\\r \\{20\\}\\r/$prompt\\n/g" -e 's/\r$//' \
    "$dir/screen" >"$dir/out"
  : >"$dir/err"
  normalise_help "$dir" "$(dirname "$program")"
  expect_run "$name" "$dir" 1 "$out" -
}

if command -v script >/dev/null && command -v stty >/dev/null; then
  check_console help_console_continue "$plain/pixdim" help_console.out \
    c ' ' x '\r' c 0 Z '\t' c c
  check_console help_console_all "$plain/pixdim" help_console_all.out c A
  check_console help_console_quit "$plain/pixdim" help_console_quit.out c c q
else
  skip help_console "no script(1) to give the program a terminal"
fi

finish
