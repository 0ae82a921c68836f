"""Scan folders of JPEG files on a Dask cluster.

    python3 -m pixdim.dask [--scheduler ADDRESS] [--partition N] PATH...

walks the folders as ``pixdim --recursive`` does and writes to standard
output, as JSON Lines, the same records in the same order and bytes as
``pixdim --recursive --json PATH...``; the exit code is 2 where a record
has an error, as the program's.  The files are read by Dask tasks on the
cluster whose scheduler is at ADDRESS, or on a LocalCluster of processes
on this machine where no address is given.

The client lists the top folders, a level at a time, until there are a
few folders for every worker; the workers walk those folders, each a run
of them, and keep what they found.  Then every partition of N files (by
default 2,000) becomes one task that reads its files, on threads, and
brings their records back as one text.  No task ships a record for each
file: folders and slices of listings go out by name, texts come back.

Workers read the paths as they are named: with workers on several
machines, name the files by paths that every machine reads alike (a shared
or network file system).  A PATH may also be an fsspec URL (http://...,
s3://...): a folder URL ends in "/" over HTTP (a server's index page), and
its listing and its files are read through fsspec, each file as far as its
header goes (pixdim.inspect_stream).

From Python: scan() gives the texts, records() the dicts, dataframe() a
pandas DataFrame.
"""

import argparse
import json
import os
import sys

from . import folders

DEFAULT_PARTITION = 2000
# Folders the client hands out for every worker, and the levels it lists
# itself to find them.
FOLDERS_PER_WORKER = 4
LEVELS_LISTED = 4


def connect(scheduler=None):
    """A distributed Client of the scheduler at `scheduler`, or of a new
    LocalCluster of processes (closed with the client)."""
    import logging
    from distributed import Client
    if scheduler:
        return Client(scheduler)
    return Client(processes=True, dashboard_address=":0",
                  silence_logs=logging.ERROR)


def _units_to_hand_out(paths, target):
    """The units of the paths, their folders expanded on this machine a
    level at a time while there are fewer than `target` of them."""
    units = folders.units_of_arguments(paths)
    for _ in range(LEVELS_LISTED):
        count = sum(isinstance(unit, folders.Folder) for unit in units)
        if count == 0 or count >= target:
            break
        expanded = []
        for unit in units:
            if isinstance(unit, folders.Folder):
                expanded.extend(folders.expand(unit))
            else:
                expanded.append(unit)
        units = expanded
    return units


def _runs(units, target, partition):
    """The units cut into runs in order: about `target` runs of folders,
    and at most `partition` listed files in a run."""
    folder_count = sum(isinstance(unit, folders.Folder) for unit in units)
    per_run = max(1, -(-folder_count // max(1, target)))
    runs, run, run_folders = [], [], 0
    for unit in units:
        run.append(unit)
        if isinstance(unit, folders.Folder):
            run_folders += 1
        if run_folders >= per_run or len(run) - run_folders >= partition:
            runs.append(run)
            run, run_folders = [], 0
    if run:
        runs.append(run)
    return runs


def _slice_text(found, start, stop, jobs):
    return folders.record_text(found[start:stop], jobs)


def _task_jobs():
    jobs = os.environ.get("PIXDIM_JOBS", "")
    return int(jobs) if jobs.isdigit() and int(jobs) > 0 else None


def _record_text(items):
    return folders.record_text(items, _task_jobs())


def _found_slice_text(found, start, stop):
    return _slice_text(found, start, stop, _task_jobs())


def scan(paths, client, partition=DEFAULT_PARTITION):
    """The record lines of the files that `paths` name and hold, walked as
    ``pixdim --recursive`` walks them, as one bytes text per partition of
    at most `partition` files, in order.  Local paths are bytes or str;
    URLs are str."""
    paths = [path if isinstance(path, str) and "://" in path else os.fsencode(path)
             for path in paths]
    workers = max(1, len(client.scheduler_info()["workers"]))
    runs = _runs(_units_to_hand_out(paths, FOLDERS_PER_WORKER * workers),
                 FOLDERS_PER_WORKER * workers, partition)
    parts = []
    walks = []
    for run in runs:
        if any(isinstance(unit, folders.Folder) for unit in run):
            walk = client.submit(folders.walk_units, run, pure=False)
            walks.append((len(parts), walk, client.submit(len, walk, pure=False)))
            parts.append(None)  # the walk's partitions go here
        else:
            parts.append([client.submit(_record_text, run, pure=False)])
    for place, walk, count in walks:
        found = count.result()
        parts[place] = [client.submit(_found_slice_text, walk, start,
                                      min(found, start + partition), pure=False)
                        for start in range(0, found, partition)]
    for place, part in enumerate(parts):
        for index, future in enumerate(part):
            yield future.result()
            part[index] = None  # its text is no longer kept
        parts[place] = None
    del walks


def records(paths, client, partition=DEFAULT_PARTITION):
    """The records of scan() as dicts, in order."""
    for text in scan(paths, client, partition):
        for line in text.splitlines():
            yield json.loads(line)


def dataframe(paths, client, partition=DEFAULT_PARTITION):
    """The records of scan() as a pandas DataFrame, one row per file, the
    density's keys as the columns density.x, density.y, density.unit."""
    import pandas
    return pandas.json_normalize(list(records(paths, client, partition)))


def _arguments(argv):
    parser = argparse.ArgumentParser(
        prog="python3 -m pixdim.dask",
        description="Writes the records of pixdim --recursive --json PATH... "
                    "as Dask tasks read them.")
    parser.add_argument("--scheduler", metavar="ADDRESS",
                        help="the scheduler of a distributed cluster "
                             "(default: a LocalCluster of processes)")
    parser.add_argument("--partition", metavar="N", type=int,
                        default=DEFAULT_PARTITION,
                        help=f"files per task (default {DEFAULT_PARTITION})")
    parser.add_argument("paths", metavar="PATH", nargs="+",
                        help="a folder, a file, or an fsspec URL")
    arguments = parser.parse_args(argv)
    if arguments.partition < 1:
        parser.error("--partition must be at least 1")
    return arguments


def main(argv=None):
    arguments = _arguments(argv)
    out = sys.stdout.buffer
    failed = False
    try:
        client = connect(arguments.scheduler)
    except (OSError, TimeoutError) as error:
        print(f"python3 -m pixdim.dask: no scheduler at {arguments.scheduler}: {error}",
              file=sys.stderr)
        return 1
    try:
        with client:
            for text in scan(arguments.paths, client, arguments.partition):
                out.write(text)
                out.flush()
                failed = failed or b',"error":"' in text
    except BrokenPipeError:
        # A reader that stopped early (| head) ends the scan quietly.
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, out.fileno())
        return 1
    return 2 if failed else 0


if __name__ == "__main__":
    # The tasks are the functions of the module by its own name, which the
    # workers import, not of __main__.
    from pixdim.dask import main as _main
    sys.exit(_main())
