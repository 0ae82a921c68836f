# Shared by the scripts that build the Windows program: the cross
# compiler, and Wine with a Japanese locale for running the tests.

windows_build_packages="g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev cmake make googletest"
windows_test_packages="wine wine64 locales"

# configure_windows DIR: configures the cross build in DIR.
configure_windows() {
  cmake -S . -B "$1" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "${@:2}"
}

# prepare_wine: a Japanese locale (so that Wine's ANSI code page is 932)
# and a Wine prefix made once, before tests start in parallel.
prepare_wine() {
  if ! locale -a 2>/dev/null | grep -qi '^ja_JP\.utf-\?8$'; then
    localedef -i ja_JP -f UTF-8 ja_JP.UTF-8
  fi
  tools/wine-run.sh wineboot -i >/dev/null 2>&1 || true
}
