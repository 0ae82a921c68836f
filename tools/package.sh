#!/usr/bin/env bash
# Builds the packages of pixdim:
#   build-package/pixdim_VERSION_ARCH.deb           the Debian package
#   build-package-windows/pixdim-VERSION-win64.zip  the Windows program
#
#   bash tools/package.sh [--deb | --zip] [--install]
#
# --deb or --zip builds only the one; --install then installs the Debian
# package with dpkg -i.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
source tools/windows.sh

make_deb=1 make_zip=1 install_deb=
for argument in "$@"; do
  case $argument in
    --deb) make_zip= ;;
    --zip) make_deb= ;;
    --install) install_deb=1 ;;
    *) echo "usage: bash tools/package.sh [--deb | --zip] [--install]" >&2; exit 2 ;;
  esac
done
if [ -n "$install_deb" ] && [ -z "$make_deb" ]; then
  echo "--install needs the Debian package" >&2
  exit 2
fi

packages=(cmake make python3)
# dpkg-shlibdeps (dpkg-dev) and file work out the package's dependencies.
[ -n "$make_deb" ] && packages+=(g++ dpkg-dev file)
# shellcheck disable=SC2206
[ -n "$make_zip" ] && packages+=($windows_build_packages)
need_packages "${packages[@]}"

if [ -n "$make_deb" ]; then
  echo "== Debian package"
  cmake --preset package >/dev/null
  cmake --build --preset package -j"$(nproc)"
  rm -f build-package/pixdim_*.deb
  cpack --preset package
fi

if [ -n "$make_zip" ]; then
  echo "== Windows zip"
  cmake --preset package-windows >/dev/null
  cmake --build --preset package-windows -j"$(nproc)"
  rm -f build-package-windows/pixdim-*.zip
  cpack --preset package-windows
fi

if [ -n "$install_deb" ]; then
  sudo=
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo dpkg -i build-package/pixdim_*.deb
fi
