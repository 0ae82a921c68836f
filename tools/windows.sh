# Shared by the scripts that build the Windows program: the cross
# compiler, and Wine with a Japanese locale for running the tests.

windows_build_packages="g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev cmake make python3 googletest"
windows_test_packages="wine wine64 locales"

# need_locale NAME LANGUAGE CHARMAP: generates a locale that is missing.
need_locale() {
  locale -a 2>/dev/null | grep -qix "$1" && return 0
  # Shift-JIS is no ASCII superset, which localedef warns about and then
  # builds all the same.
  localedef -c -i "$2" -f "$3" "$1" 2>/dev/null || true
}

# prepare_wine: a Japanese locale (so that Wine's ANSI code page is 932),
# an English one (code page 1252) and a Wine prefix made once, before the
# tests start in parallel.
prepare_wine() {
  need_locale ja_JP.utf8 ja_JP UTF-8
  need_locale en_US.utf8 en_US UTF-8
  tools/wine-run.sh wineboot -i >/dev/null 2>&1 || true
}
