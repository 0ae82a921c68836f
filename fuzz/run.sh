#!/usr/bin/env bash
# Fuzzes the parsers: builds the libFuzzer targets with Clang in build-fuzz,
# writes their seed corpora (from the folder of real JPEG files and from
# the end-to-end fixture writer), replays the inputs kept under
# fuzz/regressions, then runs every target for SECONDS_PER_TARGET seconds.
#
#   bash fuzz/run.sh SECONDS_PER_TARGET
#
# Inputs that reach new code stay in build-fuzz/fuzz/corpus/TARGET for the
# next run.  An input that crashes a target, breaks a contract it checks,
# leaks or runs for more than 10 seconds is written to
# build-fuzz/fuzz/crashes/ and the script fails.
set -euo pipefail
seconds=${1:?usage: fuzz/run.sh SECONDS_PER_TARGET}
cd "$(dirname "$0")/.."
source tools/packages.sh
need_packages cmake make python3 clang libclang-rt-14-dev

targets=(inspect_jpeg exif check config option wildcard paths lib)
build=build-fuzz
out=$build/fuzz
corpus_folder=${PIXDIM_CORPUS:-$PWD/../shared/corpus}

cmake --preset fuzz-ci >/dev/null
cmake --build --preset fuzz -j"$(nproc)" >/dev/null

rm -rf "$out/seeds" "$out/fixtures"
"$out/fuzz_make_fixtures" "$out/fixtures"
jpegs=("$out"/fixtures/*.jpg)
if [ -d "$corpus_folder" ]; then
  mapfile -t -O "${#jpegs[@]}" jpegs < <(find "$corpus_folder" -type f \
    ! -name '*.md' ! -name '*.tsv' | sort)
else
  echo "note: $corpus_folder is absent; the JPEG seeds come from the fixtures alone"
fi
"$out/fuzz_make_seeds" "$out/seeds" "${jpegs[@]}"
# The library reads what the scanner reads: the same JPEG headers.
ln -sfn inspect_jpeg "$out/seeds/lib"

failed=0
# What was once found must keep passing: every target replays its folder
# of fuzz/regressions.
if ! ctest --preset fuzz >"$out/regressions.log" 2>&1; then
  echo "a kept regression input fails; see $out/regressions.log"
  failed=1
fi

mkdir -p "$out/crashes"
for target in "${targets[@]}"; do
  program=$out/fuzz_$target
  mkdir -p "$out/corpus/$target"

  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048
           -print_final_stats=1 -artifact_prefix="$out/crashes/$target-")
  [ -f "fuzz/dictionaries/$target.dict" ] &&
    options+=(-dict="fuzz/dictionaries/$target.dict")
  status=0
  "$program" "${options[@]}" "$out/corpus/$target" "$out/seeds/$target" \
    >"$out/$target.log" 2>&1 || status=$?

  executions=$(grep -o 'number_of_executed_units: [0-9]*' "$out/$target.log" | grep -o '[0-9]*$' || true)
  coverage=$(grep -o 'cov: [0-9]*' "$out/$target.log" | tail -n 1 | grep -o '[0-9]*$' || true)
  if [ "$status" = 0 ]; then
    echo "$target: ${executions:-?} executions in ${seconds} s, ${coverage:-?} edges covered, nothing found"
  else
    echo "$target: FOUND a fault after ${executions:-?} executions; input in $out/crashes/, log in $out/$target.log"
    grep -m 3 -E 'ERROR|contract broken|SUMMARY|Timeout' "$out/$target.log" || true
    failed=1
  fi
done
exit $failed
