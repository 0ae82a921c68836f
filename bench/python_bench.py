"""The measurements of bench/python.sh (which sets up what they need):
the module beside PIL and imagesize, inspect_stream over nginx, and the
scan on Dask beside a bag of imagesize.get.  Prints tables; asserts
nothing."""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

import pixdim

FIVE_MB = 5_000_000


def median_seconds(function, rounds):
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        function()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


# ---- 1. The module beside PIL and imagesize -----------------------------------

def files_table(paths, rounds):
    import imagesize
    from PIL import Image

    def pil():
        for path in paths:
            with Image.open(path) as image:
                image.size

    def imagesize_loop():
        for path in paths:
            imagesize.get(path)

    commands = [
        ("pixdim.inspect_files(paths)", lambda: pixdim.inspect_files(paths)),
        ("pixdim.inspect_files(paths, jobs=1)", lambda: pixdim.inspect_files(paths, jobs=1)),
        ("[pixdim.inspect_file(p) for p in paths]",
         lambda: [pixdim.inspect_file(path) for path in paths]),
        ("PIL.Image.open(p).size loop", pil),
        ("imagesize.get(p) loop", imagesize_loop),
    ]
    for _, function in commands:
        function()  # the files in the page cache, the modules loaded
    timed = [(label, median_seconds(function, rounds)) for label, function in commands]
    base = timed[0][1]
    pil_time = timed[3][1]
    size_time = timed[4][1]
    print(f"\n1. {len(paths)} camera-like files, warm, median of {rounds} runs")
    print(f"{'command':42} {'us/file':>9} {'x pixdim':>9} {'x PIL':>7} {'x imagesize':>11}")
    for label, seconds in timed:
        print(f"{label:42} {seconds / len(paths) * 1e6:9.2f} {seconds / base:9.2f} "
              f"{seconds / pil_time:7.3f} {seconds / size_time:11.3f}")


# ---- 2. inspect_stream over nginx ---------------------------------------------

def header_length(data):
    """The fewest leading bytes that give the file's facts: where the
    header that the inspection reads ends."""
    whole = pixdim.inspect(data, file_size=len(data))
    low, high = 0, len(data)
    while low < high:
        middle = (low + high) // 2
        if pixdim.inspect(data[:middle], file_size=len(data)) == whole:
            high = middle
        else:
            low = middle + 1
    return low


def stream_table(folder, names, label):
    import fsspec
    import nginx_server

    headers = {}
    for name in names:
        with open(os.path.join(folder, name), "rb") as file:
            headers[name] = header_length(file.read(512 * 1024))
    with nginx_server.Nginx(folder) as server:
        filesystem = fsspec.filesystem("http")
        server.forget()
        start = time.perf_counter()
        for name in names:
            with filesystem.open(server.url(name), "rb", cache_type="none") as file:
                pixdim.inspect_stream(file)
        seconds = time.perf_counter() - start
        served = server.served()
    sizes = [os.path.getsize(os.path.join(folder, name)) for name in names]
    sent = [served["/" + name][1] for name in names]
    requests = [served["/" + name][0] for name in names]
    over = [sent[i] - headers[name] for i, name in enumerate(names)]
    print(f"\n2. inspect_stream over nginx (fsspec HTTP, cache_type='none'), {label}")
    print(f"   files: {len(names)}, mean size {statistics.mean(sizes) / 1024:.0f} KiB, "
          f"mean header {statistics.mean(headers.values()) / 1024:.1f} KiB "
          f"(largest {max(headers.values()) / 1024:.1f} KiB)")
    print(f"   bytes served per file: mean {statistics.mean(sent) / 1024:.1f} KiB, "
          f"largest {max(sent) / 1024:.1f} KiB; "
          f"{statistics.mean(sent) / statistics.mean(sizes) * 100:.1f} % of the bytes")
    print(f"   served beyond the header: largest {max(over) / 1024:.1f} KiB "
          f"({sum(o <= 64 * 1024 for o in over)} of {len(names)} files within 64 KiB)")
    counts = {count: requests.count(count) for count in sorted(set(requests))}
    print("   requests per file (one HEAD for the length, then ranges): " +
          ", ".join(f"{count}: {files} files" for count, files in counts.items()))
    print(f"   {seconds / len(names) * 1e3:.2f} ms per file, one at a time")


def five_megabyte_copies(folder, names, into):
    os.makedirs(into, exist_ok=True)
    for name in names:
        shutil.copyfile(os.path.join(folder, name), os.path.join(into, name))
        os.truncate(os.path.join(into, name), FIVE_MB)  # sparse, after EOI
    return into


# ---- 3. The scan on Dask ----------------------------------------------------

IMAGESIZE_SCRIPT = r"""
import json, os, sys
import dask.bag
import imagesize
from distributed import Client

def size(path):
    width, height = imagesize.get(path)
    return json.dumps({"file": path, "width": width, "height": height})

paths = []
for folder, subfolders, names in os.walk(sys.argv[2]):
    subfolders.sort()
    paths.extend(os.path.join(folder, name) for name in sorted(names))
with Client(sys.argv[1]) as client:
    lines = dask.bag.from_sequence(paths).map(size).compute()
sys.stdout.write("\n".join(lines) + "\n")
"""


def make_tree(camera, tree, count):
    """`count` files in folders of 250, two levels deep, hard links to the
    camera-like files in turn."""
    sources = sorted(os.listdir(camera))
    for index in range(count):
        folder = os.path.join(tree, f"{index // 25000:02}", f"{index // 250 % 100:03}")
        if index % 250 == 0:
            os.makedirs(folder, exist_ok=True)
        os.link(os.path.join(camera, sources[index % len(sources)]),
                os.path.join(folder, f"IMG_{index:06}.JPG"))


def whole_run(command, rounds, environment):
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       env=environment, check=False)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def dask_table(work, camera, program, count, workers, rounds):
    import nginx_server
    tree = os.path.join(work, "tree")
    make_tree(camera, tree, count)
    port = nginx_server.free_port()
    address = f"tcp://127.0.0.1:{port}"
    environment = dict(os.environ)
    logs = open(os.path.join(work, "dask.log"), "w")
    scheduler = subprocess.Popen(["dask-scheduler", "--host", "127.0.0.1", "--port", str(port),
                                  "--no-dashboard"], stdout=logs, stderr=logs, env=environment)
    worker = subprocess.Popen(["dask-worker", address, "--nworkers", str(workers),
                               "--no-dashboard"], stdout=logs, stderr=logs, env=environment,
                              cwd=work)
    try:
        from distributed import Client
        with Client(address, timeout=60) as client:
            client.wait_for_workers(workers, timeout=120)
            threads = sum(w["nthreads"] for w in client.scheduler_info()["workers"].values())
        script = os.path.join(work, "imagesize_bag.py")
        with open(script, "w") as file:
            file.write(IMAGESIZE_SCRIPT)
        commands = [
            ("python3 -m pixdim.dask --scheduler ADDRESS",
             [sys.executable, "-m", "pixdim.dask", "--scheduler", address, tree]),
            ("imagesize.get mapped over a bag of the paths",
             [sys.executable, script, address, tree]),
            ("pixdim --recursive --json (one machine, no Dask)",
             [program, "--recursive", "--json", tree]),
        ]
        for _, command in commands:
            whole_run(command, 1, environment)  # the files in the page cache
        timed = [(label, whole_run(command, rounds, environment)) for label, command in commands]
    finally:
        worker.terminate()
        scheduler.terminate()
        worker.wait()
        scheduler.wait()
        logs.close()
    print(f"\n3. {count} files in {count // 250} folders, {workers} dask-workers "
          f"({threads} threads), whole runs, median of {rounds}")
    base = timed[0][1]
    bag = timed[1][1]
    print(f"{'command':50} {'seconds':>8} {'x pixdim.dask':>13} {'x bag':>7}")
    for label, seconds in timed:
        print(f"{label:50} {seconds:8.2f} {seconds / base:13.2f} {seconds / bag:7.2f}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--work", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--tree-files", type=int, default=100000)
    parser.add_argument("--workers", type=int, default=4)
    arguments = parser.parse_args()
    camera = os.path.join(arguments.work, "camera")
    names = sorted(os.listdir(camera))
    files_table([os.path.join(camera, name) for name in names], arguments.rounds)
    streamed = names[:: max(1, len(names) // 500)]
    stream_table(camera, streamed, "camera-like files as made")
    big = five_megabyte_copies(camera, streamed[:100], os.path.join(arguments.work, "five"))
    stream_table(big, streamed[:100], "the same made 5,000,000 bytes long")
    if arguments.tree_files > 0:
        dask_table(arguments.work, camera, arguments.program, arguments.tree_files,
                   arguments.workers, min(arguments.rounds, 3))


if __name__ == "__main__":
    main()
