"""The scan and inspect_stream over HTTP: nginx with autoindex on
127.0.0.1 serves a tree, and the scan of its URL gives the records the
program gives for the tree on disk, each name as its URL; fsspec's HTTP
files read a camera file's header in one ranged request besides the one
that asks the length.  Skipped where nginx is not installed."""

import json
import os
import subprocess
import sys
import unittest

import pixdim

import nginx_server
import support

MARGIN = 64 * 1024


def setUpModule():
    if nginx_server.nginx_program() is None:
        raise unittest.SkipTest("nginx is not installed (nginx-light)")


def make_served_tree(root):
    """A library as the dask test's, less what a web server shows in its
    own way (links to nothing, FIFOs, names beyond what URLs spell alike)."""
    contents = [support.fixture_bytes(name) for name in
                ("camera_exif.jpg", "photo1.jpg", "not_jpeg.jpg", "empty.jpg",
                 "cut_frame.jpg", "adobe_cmyk.jpg")]
    names = ["lib/B.JPG", "lib/a.jpg", "lib/A.jpg", "lib/notes.txt", "lib/.hidden.jpg",
             "lib/.cache/x.jpg", "lib/2024/03/IMG_0002.JPG", "lib/2024/03/img_0001.jpeg",
             "lib/2024/Z.MPO", "lib/2024/x.Jfif", "lib/d.jpg/inside.jpe",
             "lib/旅行/富士山.JPG", "lib/旅行/ａ全角.jpg", "lib/_under.jpg", "lib/10.jpg",
             "lib/9.jpg"]
    for index, name in enumerate(names):
        support.write(os.path.join(root, name), contents[index % len(contents)])
    for folder in range(12):
        for file in range(2):
            support.write(os.path.join(root, f"lib/many/f{folder:02}/p{file}.jpg"),
                          contents[(folder + file) % len(contents)])
    os.symlink("../a.jpg", os.path.join(root, "lib/2024/link.jpg"))
    os.symlink("..", os.path.join(root, "lib/2024/parent"))  # lists as lib/ does


def as_urls(text, server, prefix):
    """The program's records with each name under `prefix` as its URL."""
    lines = []
    for line in text.splitlines(keepends=True):
        record = json.loads(line)
        assert record["file"].startswith(prefix), record["file"]
        url = server.url(record["file"])
        lines.append(line.replace(json.dumps(record["file"], ensure_ascii=False).encode(),
                                  json.dumps(url).encode(), 1))
    return b"".join(lines)


class ScanOverHttpTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = support.Scratch()
        cls.folder = cls.scratch.__enter__()
        make_served_tree(cls.folder)
        cls.server = nginx_server.Nginx(cls.folder).__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__(None, None, None)
        cls.scratch.__exit__(None, None, None)

    def scan(self, *arguments):
        return subprocess.run([sys.executable, "-m", "pixdim.dask", *arguments],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              check=False, timeout=240)

    def test_the_tree_as_the_program_reads_it_on_disk(self):
        expected, code = support.program("--recursive", "--json", "lib", "lib/a.jpg",
                                         cwd=self.folder)
        expected = as_urls(expected, self.server, "lib")
        run = self.scan("--partition", "3", self.server.url("lib/"),
                        self.server.url("lib/a.jpg"))
        self.assertEqual(run.stdout, expected, run.stderr.decode()[-3000:])
        self.assertEqual((run.returncode, code), (2, 2))

    def test_missing_urls(self):
        run = self.scan(self.server.url("lib/none.jpg"), self.server.url("none/"))
        records = [json.loads(line) for line in run.stdout.splitlines()]
        self.assertEqual([(r["file"], r["error"], r["message"]) for r in records],
                         [(self.server.url("lib/none.jpg"), "missing", "存在せず"),
                          (self.server.url("none/"), "missing", "存在せず")])
        self.assertEqual(run.returncode, 2)


class StreamOverHttpTest(unittest.TestCase):
    """fsspec's HTTP files with cache_type='none', counted in the access log."""

    def test_requests_and_bytes_per_camera_file(self):
        import fsspec
        rows = []
        with open(os.path.join(support.STREAM_FIXTURES, "headers.tsv"),
                  encoding="utf-8") as table:
            rows = [line.split("\t") for line in table.read().splitlines()]
        with nginx_server.Nginx(support.STREAM_FIXTURES) as server:
            filesystem = fsspec.filesystem("http")
            for name, header_end in rows:
                header_end = int(header_end)
                with self.subTest(name=name):
                    server.forget()
                    with filesystem.open(server.url(name), "rb", cache_type="none") as file:
                        got = pixdim.inspect_stream(file)
                    expected = support.without_file(
                        pixdim.inspect_file(os.path.join(support.STREAM_FIXTURES, name)))
                    self.assertEqual(got, expected)
                    requests, sent = server.served()["/" + name]
                    self.assertLessEqual(sent, header_end + MARGIN)
                    # One request asks the length; one range holds a header
                    # within the first 64 KiB, each further one 64 KiB more.
                    ranges = 1 + -(-max(0, header_end - MARGIN) // MARGIN)
                    self.assertLessEqual(requests, 1 + ranges)
                    if header_end < MARGIN - 2:
                        self.assertEqual(requests, 2)


if __name__ == "__main__":
    support.run()
