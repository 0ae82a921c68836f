#!/usr/bin/env bash
# The program over the real JPEG files of the corpus folder: every file
# gets exactly one line and the run ends by itself; where the scanner's
# rules and the facts that independent tools measured must agree (size,
# bits, process type, and the density of files whose first application
# segment is JFIF, or that carry Exif alone), the lines are compared.
source "$(dirname "$0")/lib.sh"

facts=$PIXDIM_CORPUS/facts.tsv
if [ ! -f "$facts" ]; then
  skip_all "the corpus folder ($PIXDIM_CORPUS) is absent"
fi
cd "$PIXDIM_CORPUS" || exit 1

# Files that the walker behind facts.tsv reads as whole but whose marker
# walk meets a TEM marker (FF 01): the program reads a length after every
# marker without one of its own, so these end with a read failure.
tem_files='138d3b9e|ef1f8a05|cc4ee796'

# expected_lines COLUMNS: the lines /ag /v=COLUMNS must print for the files
# with walker_status ok, in facts.tsv order; file names on standard error.
expected() {
  awk -F'\t' -v columns="$1" -v tem="$tem_files" '
    function label(sof) {
      n = substr(sof, 4) + 0
      split(" B, Sh, Ph, Lh,, dSh, dPh, dLh,, Sa, Pa, La,, dSa, dPa, dLa", l, ",")
      return l[n + 1]
    }
    function value(text,   part) {
      if (split(text, part, "/") == 2) return part[2] + 0 == 0 ? 0 : part[1] / part[2]
      return text + 0
    }
    function resolution(x, y, unit,   suffix) {
      suffix = unit == 1 ? "dpi" : unit == 2 ? "dpc" : ""
      if (x == 0 && y == 0) return ""
      if (x == y || x == 0 || y == 0) {
        v = x != 0 ? x : y
        if (suffix == "" && v == 1) return ""
        return sprintf(" %g%s", v, suffix)
      }
      return sprintf(" %gx%g%s", x, y, suffix)
    }
    NR == 1 || $3 != "ok" { next }
    {
      line = $1
      if ($1 ~ tem) { print $1 ":読込失敗"; print $1 > "/dev/stderr"; next }
      if (columns == "nsbt") {
        line = line sprintf(" %dx%d %dbit%s", $6, $7, $5 * $8, label($4))
      } else {
        segments = ";" $21 ";"
        jfifCount = gsub(/;APP0:JFIF;/, ";&;", segments)
        if ($20 == "APP0:JFIF" && jfifCount == 1) {
          split($12, d, "x")
          line = line resolution(d[1] + 0, d[2] + 0, $11 + 0)
        } else if ($20 == "APP1:Exif" && jfifCount == 0 && $16 !~ /type/ && $17 !~ /type/) {
          unit = $18 == "" ? 0 : $18 - 1
          line = line resolution(value($16), value($17), unit)
        } else next
      }
      print line
      print $1 > "/dev/stderr"
    }' "$facts"
}

for columns in nsbt nr; do
  expected "$columns" >"$e2e_scratch/expected-$columns.txt" 2>"$e2e_scratch/files-$columns.txt"
  mapfile -t files <"$e2e_scratch/files-$columns.txt"
  to_program "$e2e_scratch/expected-$columns.txt" >"$e2e_scratch/expected-$columns"
  run_program "$e2e_scratch/run-$columns" /ag /V=a "/v=$columns" "${files[@]}"
  expect_bytes "facts_$columns" "report of ${#files[@]} files" \
    "$e2e_scratch/run-$columns/out" "$e2e_scratch/expected-$columns" &&
    record "facts_$columns (${#files[@]} files)" 1 || record "facts_$columns" 0
done

# Every file, aligned, with every warning: one line each, exit code 2.
mapfile -t all < <(awk -F'\t' 'NR > 1 { print $1 }' "$facts")
run_program "$e2e_scratch/all" /V=a /v=a "${all[@]}"
lines=$(wc -l <"$e2e_scratch/all/out")
code=$(cat "$e2e_scratch/all/code")
if [ "$lines" = "${#all[@]}" ] && [ "$code" = 2 ] && [ ! -s "$e2e_scratch/all/err" ]; then
  record "all_files_one_line_each (${#all[@]} files)" 1
else
  echo "FAIL all_files_one_line_each: $lines lines for ${#all[@]} files, exit code $code"
  record all_files_one_line_each 0
fi
# Read on one thread or on eight, every option set of the report tests
# prints the same bytes and ends with the same exit code.
option_sets=("" "/ag" "/V=a /v=a" "/V=a /v=a /ag" "/rate /v+c" "/v-r /rate-"
  "/v=ns" "/v=s" "/V+d /ag-" "/V-x /v=a /rate" "/p /v=a")
ok=1
for options in "${option_sets[@]}"; do
  # shellcheck disable=SC2086
  PIXDIM_JOBS=1 run_program "$e2e_scratch/jobs1" $options "${all[@]}"
  # shellcheck disable=SC2086
  PIXDIM_JOBS=8 run_program "$e2e_scratch/jobs8" $options "${all[@]}"
  runs_alike "threads_alike: options '$options'" "$e2e_scratch/jobs1" \
    "$e2e_scratch/jobs8" || ok=0
done
record "threads_alike (${#option_sets[@]} option sets)" $ok
# Read in turn from a pipe, every file gives the record it gives as a file,
# its length and ratio aside.
if ! posix_only "records_piped_alike" "a pipe to each of ${#all[@]} runs is a POSIX matter here"; then
  run_program "$e2e_scratch/as_files" --json "${all[@]}"
  sed -e 's|^{"file":"[^"]*","bytes":[0-9]*|{"file":"-","bytes":null|' \
      -e 's|"ratio":[0-9][0-9.e+-]*|"ratio":null|' "$e2e_scratch/as_files/out" \
      >"$e2e_scratch/piped_expected"
  for file in "${all[@]}"; do
    # shellcheck disable=SC2086
    cat "$file" | $PIXDIM_RUNNER "$PIXDIM" --json - 2>&1
  done >"$e2e_scratch/piped_out"
  if cmp -s "$e2e_scratch/piped_out" "$e2e_scratch/piped_expected"; then
    record "records_piped_alike (${#all[@]} files)" 1
  else
    echo "FAIL records_piped_alike:"
    diff "$e2e_scratch/piped_expected" "$e2e_scratch/piped_out" | head -n 6
    record records_piped_alike 0
  fi
fi
finish
