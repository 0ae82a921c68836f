#!/usr/bin/env bash
# The maker of the code page 932 copies of the sources: a copy keeps every
# line where it was and names the real file; a text that code page 932
# cannot hold, a source that is not UTF-8 and a header with a text outside
# ASCII fail, naming the file and line.
#   cp932_literals_test.sh PYTHON3 TOOL
set -u
python=$1
tool=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pixdim-cp932.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failed=0

fail() { echo "FAIL: $1"; failed=1; }

# expect_failure NAME EXPECTED_MESSAGE COMMAND...
expect_failure() {
  local name=$1 expected=$2
  shift 2
  local status=0
  "$@" >"$scratch/out" 2>"$scratch/err" || status=$?
  [ "$status" -ne 0 ] || fail "$name: exit code 0"
  grep -qF -- "$expected" "$scratch/err" ||
    fail "$name: no \"$expected\" in: $(cat "$scratch/err")"
}

printf '// 写真 in a comment\nconst char* a = "写真";\n\nconst char* b = R"(\n表\n)";\n' >"$scratch/ok.cpp"
"$python" "$tool" "$scratch/ok.cpp" "$scratch/ok.copy.cpp" || fail "a source of code page 932 texts"
[ "$(head -n 1 "$scratch/ok.copy.cpp")" = "#line 1 \"$scratch/ok.cpp\"" ] ||
  fail "the copy does not start with a #line naming the source"
[ "$(tail -n +2 "$scratch/ok.copy.cpp" | wc -l)" = "$(wc -l <"$scratch/ok.cpp")" ] ||
  fail "the copy has not the source's lines"
expected='const char* a = "\216\312\220\136";'
[ "$(sed -n 3p "$scratch/ok.copy.cpp")" = "$expected" ] ||
  fail "line 2 of the copy: $(sed -n 3p "$scratch/ok.copy.cpp")"
grep -qF '// 写真 in a comment' "$scratch/ok.copy.cpp" || fail "the comment was changed"

printf 'int x;\nconst char* a = "😀";\n' >"$scratch/emoji.cpp"
expect_failure "a character code page 932 lacks" "emoji.cpp:2: error: code page 932 has no U+1F600" \
  "$python" "$tool" "$scratch/emoji.cpp" "$scratch/emoji.copy.cpp"
printf 'const char* a = "\\U0001F600";\n' >"$scratch/named.cpp"
expect_failure "a named character code page 932 lacks" "named.cpp:1: error: code page 932 has no U+1F600" \
  "$python" "$tool" "$scratch/named.cpp" "$scratch/named.copy.cpp"
printf 'int x;\n\nconst char* a = "\xff";\n' >"$scratch/bytes.cpp"
expect_failure "a source that is not UTF-8" "bytes.cpp:3: error: the source is not UTF-8" \
  "$python" "$tool" "$scratch/bytes.cpp" "$scratch/bytes.copy.cpp"

printf '// "写真" in a comment is fine\nconst char* a = u8"表";\n' >"$scratch/fine.h"
"$python" "$tool" --check "$scratch/fine.h" || fail "a header with texts outside ASCII in comments and u8 literals"
printf 'int x;\ninline const char* a = "写真";\n' >"$scratch/text.h"
expect_failure "a header with a text" "text.h:2: a text outside ASCII" \
  "$python" "$tool" --check "$scratch/fine.h" "$scratch/text.h"

exit $failed
