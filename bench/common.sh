# What the benchmarks share, sourced from the top of this tree: the
# Release build they time, one locale for every run, and a scratch folder.
# shellcheck shell=bash

# bench_build TARGET...: builds the targets in build-speed/.  A new build
# folder leaves the tests out (they need googletest); one that exists
# keeps its own choice.
bench_build() {
  need_packages cmake g++ make python3
  local tests=-DPIXDIM_TESTS=OFF
  [ -f build-speed/CMakeCache.txt ] && tests=
  # shellcheck disable=SC2086
  cmake --preset speed $tests >/dev/null
  cmake --build build-speed -j"$(nproc)" --target "$@" >/dev/null
}

# bench_locale: the encodings converted as on a usual desktop (UTF-8
# outside, code page 932 inside pixdim), where C.UTF-8 is installed.
bench_locale() {
  if locale -a 2>/dev/null | grep -qix 'c.utf-\?8'; then export LC_ALL=C.UTF-8; fi
}

# bench_work NAME: sets `work` to BENCH_WORK, or to a new folder NAME.XXXXXX
# under TMPDIR that is removed at the end.
bench_work() {
  work=${BENCH_WORK:-}
  if [ -z "$work" ]; then
    work=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
    trap 'rm -rf "$work"' EXIT
  fi
  mkdir -p "$work"
}
