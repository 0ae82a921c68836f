#!/usr/bin/env bash
# Times the Python module and the scan on Dask beside what Python users
# run for the same job.  It reports; it asserts nothing.
#
#   bash bench/python.sh
#
# 1. pixdim.inspect_files over camera-like files (bench/camera.c) against
#    loops of PIL.Image.open(p).size and imagesize.get(p), warm.
# 2. pixdim.inspect_stream over nginx on 127.0.0.1, through fsspec's HTTP
#    files opened with cache_type='none': requests and bytes served per
#    file, from nginx's access log, for the camera-like files and for
#    copies of them made 5,000,000 bytes long (sparse, after their end).
# 3. python3 -m pixdim.dask --scheduler ADDRESS over a tree of 100,000
#    files, with dask-scheduler and 4 dask-workers up, against a script
#    that maps imagesize.get over the same paths in a Dask bag on the same
#    cluster; each a whole run, start-up included; and the program's own
#    pixdim --recursive --json beside them.
#
# It builds a Release program and module in build-speed/, installs what is
# missing with apt-get (python3-pil, python3-imagesize, python3-distributed,
# python3-fsspec, python3-aiohttp, nginx-light) and works in a scratch
# folder that it removes at the end.
#
# Settings, all optional, from the environment:
#   BENCH_CAMERA       camera-like files for parts 1 and 2 (default 5400)
#   BENCH_ROUNDS       runs of every command (default 5; the median counts)
#   BENCH_TREE_FILES   files of the tree in part 3 (default 100000)
#   BENCH_WORKERS      dask-workers in part 3 (default 4)
#   BENCH_WORK         scratch folder (default: a new one under TMPDIR)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# shellcheck source=SCRIPTDIR/../tools/packages.sh
source tools/packages.sh
# shellcheck source=SCRIPTDIR/common.sh
source bench/common.sh
need_packages gcc python3-dev python3-pil python3-imagesize \
  python3-distributed python3-fsspec python3-aiohttp python3-requests nginx-light
bench_build pixdim pixdim_python
bench_work pixdim-python-bench
cc -O2 -o "$work/make_camera" bench/camera.c
mkdir -p "$work/camera"
"$work/make_camera" "$work/camera" "${BENCH_CAMERA:-5400}"

bench_locale
export PYTHONPATH=$root/build-speed/python:$root/tests/python
/usr/bin/python3 bench/python_bench.py --work "$work" \
  --program "$root/build-speed/pixdim" --rounds "${BENCH_ROUNDS:-5}" \
  --tree-files "${BENCH_TREE_FILES:-100000}" --workers "${BENCH_WORKERS:-4}"
