#!/usr/bin/env bash
# Runs the C client (c_client.c) in a folder of the samples, with the
# shared library beside it as the Windows zip has it, and a copy of
# hopper.jpg under a Japanese name for the UTF-8 path.
#
#   bash c_client_test.sh CLIENT
set -euo pipefail
client=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pixdim-c-client.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cp "$PIXDIM_SAMPLES"/*.jpg "$scratch/"
cp "$PIXDIM_SAMPLES/hopper.jpg" "$scratch/写真.jpg"
cp "$client" "$scratch/"
case $PIXDIM_LIBRARY in
  *.dll) cp "$PIXDIM_LIBRARY" "$scratch/" ;;
esac
cd "$scratch"
files=(arithmetic_12bit_gray.jpg exif-200dpcm.jpg hopper.jpg lossless_rgb.jpg
       progressive_cmyk.jpg testorig.jpg)
runner=()
[ -z "${PIXDIM_RUNNER:-}" ] || runner=("$PIXDIM_RUNNER")
"${runner[@]}" "./$(basename "$client")" "$PIXDIM_VERSION" "${files[@]}"
