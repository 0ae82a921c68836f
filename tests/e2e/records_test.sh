#!/usr/bin/env bash
# --json and --tsv as scripts use them: the records of the fixtures whole,
# what the options around them change (nothing), how they are recognised,
# the README's examples, the corpus against facts.tsv, one thread and
# many, hostile names through Python's json module and awk -F'\t', and a
# reader that quits early.  Records are UTF-8 with line feeds alone on
# every platform and in every locale, so they are compared as bytes.
source "$(dirname "$0")/lib.sh"

checker=$E2E_DIR/../support/check_records.py
# What the checkers say goes out whatever the locale can spell.
export PYTHONIOENCODING=utf-8:backslashreplace
have_python=1
command -v python3 >/dev/null || have_python=

# expect_records NAME CODE EXPECTED ARGS...: runs the program with ARGS and
# expects exit code CODE, standard output byte for byte as EXPECTED (a
# golden file, or an absolute path) and nothing on standard error.
expect_records() {
  local name=$1 code=$2 expected=$3 ok=1
  shift 3
  [[ $expected == /* ]] || expected=$GOLDEN_DIR/$expected
  local dir=$e2e_scratch/$name
  run_raw "$dir" "$@"
  if [ "$(cat "$dir/code")" != "$code" ]; then
    echo "FAIL $name: exit code $(cat "$dir/code"), expected $code"
    ok=0
  fi
  if ! cmp -s "$dir/out" "$expected"; then
    echo "FAIL $name: standard output differs"
    diff "$expected" "$dir/out" | head -n 20
    ok=0
  fi
  if [ -s "$dir/err" ]; then
    echo "FAIL $name: standard error: $(head -c 300 "$dir/err")"
    ok=0
  fi
  record "$name" $ok
}

# ---- The fixtures -----------------------------------------------------

cd "$PIXDIM_FIXTURES" || exit 1
mkdir -p a_directory
files=(photo1.jpg scan_0002.jpg camera_exif.jpg exif_72_5dpi.jpg
       exif_200dpc.jpg exif_turned.jpg aspect_2x1.jpg jfxx.jpg adobe_cmyk.jpg
       bare_lossless12.jpg dnl_height0.jpg a_directory missing.jpg empty.jpg
       not_jpeg.jpg cut_frame.jpg no_frame.jpg jpeg_ls.jpg second_soi.jpg)
expect_records fixtures_json 2 records_fixtures.jsonl --json "${files[@]}"
expect_records fixtures_tsv 2 records_fixtures.tsv --tsv "${files[@]}"
# The warning and field flags, paging and alignment are the report's.
expect_records flags_change_nothing 2 records_fixtures.jsonl \
  /V= /v=n /rate /ag- /p- --json "${files[@]}"
expect_records every_warning_and_column 2 records_fixtures.tsv \
  --tsv /V=a /v=a "${files[@]}"
# Where it stands on the line does not matter; the last one asked wins.
expect_records after_the_files 2 records_fixtures.jsonl "${files[@]}" --json
expect_records last_one_wins 2 records_fixtures.tsv --json "${files[@]}" --tsv
head -n 1 "$GOLDEN_DIR/records_fixtures.jsonl" >"$e2e_scratch/photo1.jsonl"
expect_records one_file_reported 0 "$e2e_scratch/photo1.jsonl" --json photo1.jpg
: >"$e2e_scratch/nothing"
expect_records only_a_directory 0 "$e2e_scratch/nothing" --json a_directory
# A pipe has no length: no bytes and no ratio, the rest as from the file.
if ! posix_only records_from_a_pipe "/dev/stdin is a POSIX path"; then
  # shellcheck disable=SC2086
  cat photo1.jpg | $PIXDIM_RUNNER "$PIXDIM" --json /dev/stdin >"$e2e_scratch/pipe.out"
  sed -e 's|"photo1.jpg","bytes":40000|"/dev/stdin","bytes":null|' \
      -e 's|"ratio":23.04|"ratio":null|' "$e2e_scratch/photo1.jsonl" \
      >"$e2e_scratch/pipe.expected"
  if cmp -s "$e2e_scratch/pipe.out" "$e2e_scratch/pipe.expected"; then
    record records_from_a_pipe 1
  else
    echo "FAIL records_from_a_pipe: $(cat "$e2e_scratch/pipe.out")"
    record records_from_a_pipe 0
  fi
fi
# Read in turn from a pipe, a file gives its record, the length and the
# ratio aside: an orientation from an Exif segment behind JFIF included.
for file in photo1.jpg jfif_exif_turned.jpg; do
  name=records_piped_${file%.jpg}
  # shellcheck disable=SC2086
  $PIXDIM_RUNNER "$PIXDIM" --json "$file" >"$e2e_scratch/$name.file"
  # shellcheck disable=SC2086
  cat "$file" | $PIXDIM_RUNNER "$PIXDIM" --json - >"$e2e_scratch/$name.out"
  sed -e 's|^{"file":"[^"]*","bytes":[0-9]*|{"file":"-","bytes":null|' \
      -e 's|"ratio":[0-9.]*|"ratio":null|' "$e2e_scratch/$name.file" \
      >"$e2e_scratch/$name.expected"
  if [ "$file" = jfif_exif_turned.jpg ] &&
     ! grep -q '"orientation":6,"display_width":120,"display_height":160' \
       "$e2e_scratch/$name.file"; then
    echo "FAIL $name: the file's own record: $(cat "$e2e_scratch/$name.file")"
    record "$name" 0
  elif cmp -s "$e2e_scratch/$name.out" "$e2e_scratch/$name.expected"; then
    record "$name" 1
  else
    echo "FAIL $name: $(cat "$e2e_scratch/$name.out")"
    record "$name" 0
  fi
done

# ---- How the options are recognised -------------------------------------

# program_copy NAME CONFIG: a directory holding a copy of the program and
# CONFIG as its configuration file.  Prints the program's path.
program_copy() {
  local dir=$e2e_scratch/program-$1
  mkdir -p "$dir"
  cp "$PIXDIM" "$dir/pixdim$exe_suffix"
  printf '%s' "$2" >"$dir/pixdim.cfg"
  echo "$dir/pixdim$exe_suffix"
}
switch=$(program_copy switch 'switch=-
-p
')
PIXDIM_PROGRAM=$switch expect_records with_dash_switch 2 \
  records_fixtures.jsonl -v=n --json "${files[@]}"
# No file argument: the help screen, as without the option.
run_raw "$e2e_scratch/no_files" --json
if [ "$(cat "$e2e_scratch/no_files/code")" = 1 ] &&
   head -n 1 "$e2e_scratch/no_files/out" | from_program | grep -q '^JPEG画像サイズコマンド'; then
  record no_files_gives_help 1
else
  echo "FAIL no_files_gives_help: exit code $(cat "$e2e_scratch/no_files/code")"
  record no_files_gives_help 0
fi
# A file of that name is a file, on every platform: the report follows.
named=$e2e_scratch/named
mkdir -p "$named"
cp photo1.jpg "$named/--json"
cp photo1.jpg "$named/--tsv"
for run in file_json=--json file_dot_json=./--json file_tsv=--tsv; do
  label=${run%%=*} name=${run#*=}
  (cd "$named" && run_program "$e2e_scratch/$label" "$name")
  expect_run "$label" "$e2e_scratch/$label" 0 \
    "=$name 640x480 24bit 72dpi 1/23.0 B JFIF1.01
" -
done
# The option is spelled in small letters; a name in capitals is a file
# name, which on Windows opens the file of the small name.
(cd "$named" && run_program "$e2e_scratch/file_and_option" --JSON --json)
capitals="--JSON:存在せず" capitals_code=2
if [ "$PIXDIM_TARGET" = windows ]; then
  capitals="--JSON 640x480 24bit 72dpi 1/23.0 B JFIF1.01" capitals_code=0
fi
expect_run file_named_in_capitals "$e2e_scratch/file_and_option" "$capitals_code" \
  "=$capitals
--json 640x480 24bit 72dpi 1/23.0 B JFIF1.01
" -

# ---- Folders and lists of names -----------------------------------------

# missing_record NAME ERROR MESSAGE: the record of a name without a file.
missing_record() {
  printf '{"file":"%s","bytes":null,"width":null,"height":null,"bits":null,"density":null,"ratio":null,"sof":null,"process":null,"format":null,"version":null,"error":"%s","message":"%s","orientation":null,"display_width":null,"display_height":null,"check":null,"check_offset":null,"trailing_bytes":null}\n' "$1" "$2" "$3"
}
# A list's names in their order, an empty one among them.
{ cat "$e2e_scratch/photo1.jsonl"; missing_record "" missing 空のファイル名
  missing_record missing.jpg missing 存在せず; } >"$e2e_scratch/listed.jsonl"
printf 'photo1.jpg\0\0missing.jpg\0' >"$e2e_scratch/names.lst"
expect_records files0_from_a_list 2 "$e2e_scratch/listed.jsonl" \
  --json --files0-from="$(native_path "$e2e_scratch/names.lst")"
# A walk's files in its order, each one record; the report names the same.
tree=$e2e_scratch/tree
mkdir -p "$tree/sub" "$tree/Mid"
cp photo1.jpg "$tree/a.jpg"
cp scan_0002.jpg "$tree/sub/b.jpg"
cp not_jpeg.jpg "$tree/Mid/c.JPG"
: >"$tree/z.jpg"
: >"$tree/sub/notes.txt"
(cd "$e2e_scratch" && run_raw "$e2e_scratch/walk_json" --json --recursive tree)
(cd "$e2e_scratch" &&
   run_program "$e2e_scratch/walk_report" /ag /v=n /V=a --recursive tree)
if [ -z "$have_python" ]; then
  skip recursive_records "python3 is not installed"
elif python3 - "$e2e_scratch/walk_json/out" "$e2e_scratch/walk_report/out" <<'EOF'
import json, sys
records = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
names = [line.rstrip(b"\n").split(b":")[0].decode("ascii")
         for line in open(sys.argv[2], "rb")]
errors = [record["error"] for record in records]
if ([record["file"] for record in records] != names or len(names) != 4 or
        errors != [None, "not-jpeg", None, "empty"]):
    print("FAIL recursive_records:",
          [(record["file"], record["error"]) for record in records],
          "for", names)
    sys.exit(1)
EOF
then
  record recursive_records 1
else
  record recursive_records 0
fi
# A folder that cannot be read: its record at its place.  Root reads every
# folder, so the program runs as nobody.
if posix_only unreadable_folder_record "Wine as another user needs a prefix of its own"; then
  :
elif [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
  skip unreadable_folder_record "needs root and setpriv to run the program as nobody"
else
  mkdir -p "$e2e_scratch/guarded/locked"
  cp photo1.jpg "$e2e_scratch/guarded/a.jpg"
  cp photo1.jpg "$e2e_scratch/guarded/locked/b.jpg"
  chmod 0 "$e2e_scratch/guarded/locked"
  chmod a+rx "$e2e_scratch" "$e2e_scratch/guarded"
  { sed 's|"photo1.jpg"|"guarded/a.jpg"|' "$e2e_scratch/photo1.jsonl"
    missing_record guarded/locked inaccessible アクセス不能; } \
    >"$e2e_scratch/guarded.jsonl"
  (cd "$e2e_scratch" && setpriv --reuid=65534 --regid=65534 --clear-groups \
     "$PIXDIM" --json --recursive guarded </dev/null >guarded.out 2>guarded.err
   echo $? >guarded.code)
  if cmp -s "$e2e_scratch/guarded.out" "$e2e_scratch/guarded.jsonl" &&
     [ "$(cat "$e2e_scratch/guarded.code")" = 2 ]; then
    record unreadable_folder_record 1
  else
    echo "FAIL unreadable_folder_record: $(cat "$e2e_scratch/guarded.code") $(cat "$e2e_scratch/guarded.out")"
    record unreadable_folder_record 0
  fi
  chmod 700 "$e2e_scratch/guarded/locked"
fi

# ---- The README's examples ----------------------------------------------

# The command lines of the README's section on records, each in a fenced
# block ("$ pixdim ..." and the lines it prints), run in samples/ with the
# program on the path.
readme=$E2E_DIR/../../README.md
bin=$e2e_scratch/bin
mkdir -p "$bin"
printf '#!/usr/bin/env bash\nexec %s %q "$@"\n' "$PIXDIM_RUNNER" "$PIXDIM" \
  >"$bin/pixdim"
chmod +x "$bin/pixdim"
examples=$e2e_scratch/readme-records
mkdir -p "$examples"
LC_ALL=C.UTF-8 awk -v dir="$examples" '
  /^### Records for scripts/ { section = 1; next }
  /^##/ { section = 0 }
  !section { next }
  /^```/ { fenced = !fenced; next }
  fenced && /^\$ pixdim / { n++; print substr($0, 3) >(dir "/" n ".command")
                            printf "" >(dir "/" n ".out"); next }
  fenced && n { print >>(dir "/" n ".out") }
' "$readme"
count=0
for command in "$examples"/*.command; do
  [ -e "$command" ] || break
  count=$((count + 1))
  name=readme_records_$(basename "${command%.command}")
  if grep -q '| jq' "$command" && ! command -v jq >/dev/null; then
    skip "$name" "jq is not installed"
    continue
  fi
  (cd "$PIXDIM_SAMPLES" && PATH=$bin:$PATH bash -c "$(cat "$command")") \
    >"$examples/actual" 2>&1 </dev/null
  if cmp -s "$examples/actual" "${command%.command}.out"; then
    record "$name" 1
  else
    echo "FAIL $name: $(cat "$command")"
    diff "${command%.command}.out" "$examples/actual" | head -n 10
    record "$name" 0
  fi
done
[ "$count" -ge 3 ] || { echo "FAIL readme_records: only $count examples found"; record readme_records 0; }

# ---- One thread and many ------------------------------------------------

# More than 300 files, so that the default takes threads too.
many=()
for _ in $(seq 20); do many+=("${files[@]}"); done
for format in --json --tsv; do
  PIXDIM_JOBS=1 run_raw "$e2e_scratch/jobs1" "$format" "${many[@]}"
  run_raw "$e2e_scratch/jobs_default" "$format" "${many[@]}"
  PIXDIM_JOBS=8 run_raw "$e2e_scratch/jobs8" "$format" "${many[@]}"
  ok=1
  for run in jobs_default jobs8; do
    for part in out err code; do
      if ! cmp -s "$e2e_scratch/jobs1/$part" "$e2e_scratch/$run/$part"; then
        echo "FAIL threads_alike$format: $run, $part differs"
        ok=0
      fi
    done
  done
  record "threads_alike$format (${#many[@]} files)" $ok
done

# A line that a thread reading ahead builds and one that it leaves to the
# calling thread come out alike: here a name too long for a thread's room
# for a line (over a thousand bytes) and a Shift-JIS format name, which
# is converted, among files that the threads build lines for (the
# Japanese messages among them).
long_name=$(printf './%.0s' $(seq 520))photo1.jpg
# SOI, an APP2 segment whose identifier is "表" in Shift-JIS, a frame, EOI.
printf '\xff\xd8\xff\xe2\x00\x05\x95\x5c\x00\xff\xc0\x00\x0b\x08\x00\x10\x00\x10\x01\x01\x11\x00\xff\xd9' \
  >"$e2e_scratch/shift_jis_format.jpg"
shift_jis_format=$(native_path "$e2e_scratch/shift_jis_format.jpg")
mixed=()
for _ in $(seq 10); do
  mixed+=("${files[@]}" "$long_name" "$shift_jis_format")
done
head -n 1 "$GOLDEN_DIR/records_fixtures.jsonl" |
  sed "s|\"file\":\"photo1.jpg\"|\"file\":\"$long_name\"|" >"$e2e_scratch/long.jsonl"
for format in --json --tsv; do
  PIXDIM_JOBS=1 run_raw "$e2e_scratch/mixed1" "$format" "${mixed[@]}"
  PIXDIM_JOBS=4 run_raw "$e2e_scratch/mixed4" "$format" "${mixed[@]}"
  ok=1
  for part in out err code; do
    if ! cmp -s "$e2e_scratch/mixed1/$part" "$e2e_scratch/mixed4/$part"; then
      echo "FAIL built_where_read_or_written$format: $part differs"
      diff "$e2e_scratch/mixed1/$part" "$e2e_scratch/mixed4/$part" | head -n 6
      ok=0
    fi
  done
  if [ "$(cat "$e2e_scratch/mixed4/code")" != 2 ]; then
    echo "FAIL built_where_read_or_written$format: exit code $(cat "$e2e_scratch/mixed4/code")"
    ok=0
  fi
  if [ "$format" = --json ]; then
    count=$(grep -cxF -f "$e2e_scratch/long.jsonl" "$e2e_scratch/mixed4/out")
  else
    count=$(awk -F'\t' -v name="$long_name" '$1 == name && $2 == 40000' \
              "$e2e_scratch/mixed4/out" | wc -l)
  fi
  if [ "$count" != 10 ]; then
    echo "FAIL built_where_read_or_written$format: $count whole lines of the long name"
    ok=0
  fi
  converted='"format":"表"'
  [ "$format" = --tsv ] && converted=$'\tB\t表\t'
  count=$(grep -cF "$converted" "$e2e_scratch/mixed4/out")
  if [ "$count" != 10 ]; then
    echo "FAIL built_where_read_or_written$format: $count lines of the Shift-JIS format"
    ok=0
  fi
  record "built_where_read_or_written$format (${#mixed[@]} files)" $ok
done

# ---- The corpus against its facts ---------------------------------------

facts=$PIXDIM_CORPUS/facts.tsv
if [ ! -f "$facts" ]; then
  skip corpus_records "the corpus folder ($PIXDIM_CORPUS) is absent"
elif [ -z "$have_python" ]; then
  skip corpus_records "python3 is not installed"
else
  cd "$PIXDIM_CORPUS" || exit 1
  # Files whose walk meets a TEM marker, as in corpus_test.sh.
  tem_files='138d3b9e|ef1f8a05|cc4ee796'
  mapfile -t all < <(awk -F'\t' 'NR > 1 { print $1 }' "$facts")
  run_raw "$e2e_scratch/corpus_json" --json "${all[@]}"
  run_raw "$e2e_scratch/corpus_tsv" --tsv "${all[@]}"
  if python3 "$E2E_DIR/records_facts.py" "$facts" \
       "$e2e_scratch/corpus_json/out" "$tem_files"; then
    record corpus_json_facts 1
  else
    record corpus_json_facts 0
  fi
  # The tab-separated lines split by awk, against the facts themselves.
  if awk -F'\t' -v tem="$tem_files" '
      NR == FNR {
        if (FNR > 1 && $3 == "ok" && $1 !~ tem)
          fact[$1] = $2 "\t" $6 "\t" $7 "\t" $5 * $8 "\t" substr($4, 4) + 0
        next
      }
      FNR == 1 { next }
      NF != 21 { print "FAIL " $1 ": " NF " fields"; bad++ }
      $1 in fact {
        checked++
        got = $2 "\t" $3 "\t" $4 "\t" $5 "\t" $10
        if (got != fact[$1]) { print "FAIL " $1 ": " got " for " fact[$1]; bad++ }
      }
      END { if (checked < 100) { print "FAIL only " checked " compared"; bad++ }
            exit bad > 0 }' "$facts" "$e2e_scratch/corpus_tsv/out" &&
     python3 "$checker" same "$e2e_scratch/corpus_json/out" \
       "$e2e_scratch/corpus_tsv/out"; then
    record corpus_tsv_facts 1
  else
    record corpus_tsv_facts 0
  fi
  for format in json tsv; do
    if [ "$(cat "$e2e_scratch/corpus_$format/code")" = 2 ]; then
      record "corpus_${format}_exit_code" 1
    else
      echo "FAIL corpus_${format}_exit_code: $(cat "$e2e_scratch/corpus_$format/code")"
      record "corpus_${format}_exit_code" 0
    fi
  done
  cd "$PIXDIM_FIXTURES" || exit 1
fi

# ---- Hostile names --------------------------------------------------------

# The names are bytes here, whatever the locale: a name is read as UTF-8
# in every locale.  Windows names cannot hold a tab, a line end, a quote
# or a backslash, nor bytes that are no characters.
names=("my photo.jpg" "写真 夏の海.jpg" "😀 smile.jpg" "it's #1 & 50%.jpg")
if [ "$PIXDIM_TARGET" = posix ]; then
  names+=($'tab\there.jpg' $'line\nfeed\rreturn.jpg' 'say "cheese".jpg'
          'back\slash.jpg' $'\e[31mred.jpg' $'caf\xe9.jpg' $'\x95\x5c.jpg')
fi
hostile=$e2e_scratch/hostile
mkdir -p "$hostile"
for name in "${names[@]}"; do cp photo1.jpg "$hostile/$name"; done
if [ -z "$have_python" ]; then
  skip hostile_names "python3 is not installed"
else
  cd "$hostile" || exit 1
  run_raw "$e2e_scratch/hostile_json" --json "${names[@]}" missing.jpg
  run_raw "$e2e_scratch/hostile_tsv" --tsv "${names[@]}" missing.jpg
  python3 "$checker" json "$e2e_scratch/hostile_json/out" "${names[@]}" missing.jpg &&
    record hostile_names_json 1 || record hostile_names_json 0
  awk -F'\t' '{ print NF "\t" $1 }' "$e2e_scratch/hostile_tsv/out" \
    >"$e2e_scratch/hostile_fields"
  python3 "$checker" tsv "$e2e_scratch/hostile_fields" "${names[@]}" missing.jpg &&
    python3 "$checker" same "$e2e_scratch/hostile_json/out" \
      "$e2e_scratch/hostile_tsv/out" &&
    record hostile_names_tsv 1 || record hostile_names_tsv 0
  # Every name is a reported file: jq and awk find all of them.
  if command -v jq >/dev/null; then
    widths=$(jq -r 'select(.width == 640) | .file' "$e2e_scratch/hostile_json/out" | wc -l)
    [ "$widths" -ge "${#names[@]}" ] && record hostile_names_jq 1 ||
      { echo "FAIL hostile_names_jq: $widths of ${#names[@]}"; record hostile_names_jq 0; }
  fi
  wide=$(awk -F'\t' 'NR > 1 && $3 > 600' "$e2e_scratch/hostile_tsv/out" | wc -l)
  [ "$wide" = "${#names[@]}" ] && record hostile_names_awk 1 ||
    { echo "FAIL hostile_names_awk: $wide of ${#names[@]}"; record hostile_names_awk 0; }
  cd "$PIXDIM_FIXTURES" || exit 1
fi

# ---- A reader that quits early ------------------------------------------

# Far more than the pipe and the program's buffer hold, as in
# output_test.sh: the reader gets its lines, and the run ends as a report
# run ends.
dir=$e2e_scratch/head
mkdir -p "$dir"
cp photo1.jpg "$dir/p.jpg"
lots=()
for _ in $(seq 5000); do lots+=(p.jpg); done
# shellcheck disable=SC2086
(cd "$dir" && $PIXDIM_RUNNER "$PIXDIM" --json "${lots[@]}" </dev/null 2>err |
  head -n 2 >out; echo "${PIPESTATUS[0]}" >code)
# POSIX ends by the signal of the closed pipe; Windows has none, and says
# why it stops.
quit_code=141 quit_message=
if [ "$PIXDIM_TARGET" = windows ]; then
  quit_code=1
  quit_message=$'\r\n\a処理停止:出力先のパイプが閉じられました\r\n'
fi
sed 's|"photo1.jpg"|"p.jpg"|' "$e2e_scratch/photo1.jsonl" >"$dir/one"
cat "$dir/one" "$dir/one" >"$dir/expected"
printf '%s' "$quit_message" | iconv -f UTF-8 -t "$program_encoding" >"$dir/expected_err"
if cmp -s "$dir/out" "$dir/expected" && [ "$(cat "$dir/code")" = "$quit_code" ] &&
   cmp -s "$dir/err" "$dir/expected_err"; then
  record reader_quits_early 1
else
  echo "FAIL reader_quits_early: exit code $(cat "$dir/code"), $(wc -l <"$dir/out") lines"
  record reader_quits_early 0
fi

finish
