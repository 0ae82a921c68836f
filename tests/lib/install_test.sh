#!/usr/bin/env bash
# Installs the library's component of a build tree into a scratch prefix
# and builds the C client (c_client.c) against the installed package as a
# user would: with pkg-config (shared and static) and with a CMake project
# that calls find_package(pixdim) (pixdim::pixdim, pixdim::pixdim_static).
# Each client runs on the samples.
#
#   bash install_test.sh BUILD_DIR SANITIZED
set -euo pipefail
build=$1 sanitized=$2
here=$(cd "$(dirname "$0")" && pwd)
if [ "$sanitized" = ON ]; then
  echo "skip: a sanitized library needs its runtime in every client"
  exit 77
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pixdim-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" --component library >"$scratch/install.log"

failed=0
# run_client NAME PROGRAM: the client on the samples, in a folder of them.
run_client() {
  local name=$1 program=$2 work=$scratch/run-$1
  mkdir -p "$work"
  cp "$PIXDIM_SAMPLES"/*.jpg "$work/"
  cp "$PIXDIM_SAMPLES/hopper.jpg" "$work/写真.jpg"
  if (cd "$work" && "$program" "$PIXDIM_VERSION" ./*.jpg) >"$scratch/$name.out" 2>&1; then
    echo "ok   $name"
  else
    echo "FAIL $name"
    sed 's/^/     /' "$scratch/$name.out"
    failed=1
  fi
}
# uses_installed NAME PROGRAM: the program loads the installed library.
uses_installed() {
  local loaded
  loaded=$(ldd "$2" | awk '$1 == "libpixdim.so.1" { print $3 }')
  if [ -n "$loaded" ] && [ "$(readlink -f "$loaded")" = "$(readlink -f "$prefix/lib/libpixdim.so.1")" ]; then
    echo "ok   $1 loads $prefix/lib/libpixdim.so.1"
  else
    echo "FAIL $1 does not load the installed library:"
    ldd "$2" | sed 's/^/     /'
    failed=1
  fi
}
# is_static NAME PROGRAM: the program needs no libpixdim at run time.
is_static() {
  if ldd "$2" | grep -q libpixdim; then
    echo "FAIL $1 needs libpixdim at run time"
    failed=1
  else
    echo "ok   $1 holds the library itself"
  fi
}

echo "== pkg-config"
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
libdir=$(pkg-config --variable=libdir pixdim)
cc_flags=(-std=c99 -pedantic -Wall -Wextra -Werror)
# shellcheck disable=SC2046
cc "${cc_flags[@]}" "$here/c_client.c" -o "$scratch/pc_shared" \
  $(pkg-config --cflags --libs pixdim) -Wl,-rpath,"$libdir"
uses_installed pkg_config_shared "$scratch/pc_shared"
run_client pkg_config_shared "$scratch/pc_shared"
# shellcheck disable=SC2046
cc "${cc_flags[@]}" "$here/c_client.c" -o "$scratch/pc_static" \
  $(pkg-config --cflags pixdim) -L"$libdir" -Wl,-Bstatic -lpixdim -Wl,-Bdynamic
is_static pkg_config_static "$scratch/pc_static"
run_client pkg_config_static "$scratch/pc_static"

echo "== find_package"
consumer=$scratch/consumer
mkdir -p "$consumer"
cp "$here/c_client.c" "$consumer/"
cat >"$consumer/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(pixdim_client C)
find_package(pixdim 1 REQUIRED)
add_executable(client_shared c_client.c)
target_link_libraries(client_shared PRIVATE pixdim::pixdim)
add_executable(client_static c_client.c)
target_link_libraries(client_static PRIVATE pixdim::pixdim_static)
CMAKE
if cmake -S "$consumer" -B "$consumer/build" -DCMAKE_PREFIX_PATH="$prefix" \
     -DCMAKE_C_FLAGS="-std=c99 -pedantic -Wall -Werror" >"$scratch/cmake.log" 2>&1 &&
   cmake --build "$consumer/build" >>"$scratch/cmake.log" 2>&1; then
  uses_installed find_package_shared "$consumer/build/client_shared"
  run_client find_package_shared "$consumer/build/client_shared"
  is_static find_package_static "$consumer/build/client_static"
  run_client find_package_static "$consumer/build/client_static"
else
  echo "FAIL find_package: the client does not build"
  sed 's/^/     /' "$scratch/cmake.log"
  failed=1
fi
exit "$failed"
