"""The scan on Dask against ``pixdim --recursive --json``: the same files
in the same order, the same bytes and the same exit code, on a tree with
every kind of entry the walk meets, in partitions of every size, and on
the corpus."""

import os
import subprocess
import sys
import unittest

from pixdim import folders

import support


def make_tree(root):
    """A photo library with hidden entries, other kinds of files, links,
    names that sort differently in bytes and in the program's order, names
    beyond ASCII (two that are one text in code page 932, one that iconv
    converts and Python's codec does not), and enough folders to be handed
    out to several workers."""
    photo = support.fixture_bytes("photo1.jpg")
    contents = [support.fixture_bytes(name) for name in
                ("camera_exif.jpg", "photo1.jpg", "not_jpeg.jpg", "empty.jpg",
                 "cut_frame.jpg", "adobe_cmyk.jpg", "dnl_height0.jpg")]
    names = [
        "lib/B.JPG", "lib/a.jpg", "lib/A.jpg", "lib/notes.txt", "lib/photo.png",
        "lib/.hidden.jpg", "lib/.cache/x.jpg", "lib/2024/03/IMG_0002.JPG",
        "lib/2024/03/img_0001.jpeg", "lib/2024/03/clip.MOV", "lib/2024/raw.CR2",
        "lib/2024/Z.MPO", "lib/2024/x.Jfif", "lib/2024/y.JPS", "lib/2024/z.jfi",
        "lib/2024/w.jif", "lib/2024/v.jpe", "lib/d.jpg/inside.jpe",
        "lib/旅行/富士山.JPG", "lib/旅行/😀.jpg", "lib/旅行/ａ全角.jpg",
        "lib/旅行/.secret/y.jpg", "lib/旅行/波〜線.jpg", "lib/旅行/波～線.jpg",
        "lib/旅行/a—b.jpg", "lib/旅行/a@b.jpg", "lib/_under.jpg", "lib/-dash.jpg",
        "lib/[x].jpg", "lib/~tilde.jpg", "lib/10.jpg", "lib/9.jpg",
        "lib/Zebra.jpg", "lib/zebra.jpg.txt", "lib/a b.jpg", 'lib/q"uote.jpg',
        "lib/back\\slash.jpg", "lib/.jpg", "lib/noext", "lib/trail.",
    ]
    for index, name in enumerate(names):
        support.write(os.path.join(root, name), contents[index % len(contents)])
    support.write(os.path.join(os.fsencode(root), b"lib/caf\xe9.jpg"), photo)
    support.write(os.path.join(os.fsencode(root), b"lib/\xe6\x97cut.jpg"), photo)
    for folder in range(40):
        for file in range(3):
            support.write(os.path.join(root, f"lib/many/f{folder:03}/p{file}.jpg"),
                          contents[(folder + file) % len(contents)])
    os.makedirs(os.path.join(root, "lib/2024/empty"))
    os.symlink("../a.jpg", os.path.join(root, "lib/2024/link.jpg"))
    os.symlink("..", os.path.join(root, "lib/2024/parent"))
    os.symlink("nowhere.jpg", os.path.join(root, "lib/2024/dead.jpg"))
    os.mkfifo(os.path.join(root, "lib/2024/fifo.jpg"))


def stored_name(record):
    """The bytes of a record's name."""
    if "file_bytes" in record:
        return bytes.fromhex(record["file_bytes"])
    return record["file"].encode()


def scan_command(*arguments, cwd):
    return subprocess.run([sys.executable, "-m", "pixdim.dask", *arguments],
                          cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          check=False, timeout=240)


class WalkTest(unittest.TestCase):
    """The walk alone, without a cluster: the program's files in its order."""

    def test_the_program_order(self):
        with support.Scratch() as scratch:
            make_tree(scratch)
            for root in (b"lib", b"lib/", b"lib/2024", "./lib/旅行".encode()):
                with self.subTest(root=root):
                    expected = support.program_records("--recursive", root.decode(),
                                                       cwd=scratch)
                    os.chdir(scratch)
                    try:
                        found = folders.walk_units(folders.units_of_arguments([root]))
                    finally:
                        os.chdir("/")
                    self.assertEqual(found, [stored_name(record) for record in expected])

    def test_a_folder_that_cannot_be_read_stands_at_its_place(self):
        with support.Scratch() as scratch:
            make_tree(scratch)
            os.chdir(scratch)
            listing = folders.listing
            folders.listing = lambda path: None if path == b"lib/2024/03" else listing(path)
            try:
                found = folders.walk_units(folders.units_of_arguments([b"lib/2024"]))
            finally:
                folders.listing = listing
                os.chdir("/")
        self.assertEqual(found[:2], [folders.UnreadableFolder(b"lib/2024/03"),
                                     b"lib/2024/link.jpg"])
        self.assertEqual(
            folders.record_text(found[:1]),
            '{"file":"lib/2024/03","bytes":null,"width":null,"height":null,'
            '"bits":null,"density":null,"ratio":null,"sof":null,"process":null,'
            '"format":null,"version":null,"error":"inaccessible",'
            '"message":"アクセス不能","orientation":null,"display_width":null,'
            '"display_height":null,"check":null,"check_offset":null,'
            '"trailing_bytes":null}\n'.encode())

    def test_order_key_of_names(self):
        # "[" and "_" stand after "Z" in bytes but before "a"-"z" folded;
        # names equal but for letter case go by their bytes.
        names = [b"b.jpg", b"_.jpg", b"A.jpg", b"a.jpg", b"Z.jpg", b"[.jpg", b"10.jpg"]
        self.assertEqual(sorted(names, key=folders.order_key),
                         [b"10.jpg", b"[.jpg", b"_.jpg", b"A.jpg", b"a.jpg", b"b.jpg",
                          b"Z.jpg"])


class ScanTest(unittest.TestCase):
    """scan() on one LocalCluster, in partitions of every size.  The tree
    is made before the cluster starts, in the folder its workers start in,
    so that the relative paths read the same on every side."""

    @classmethod
    def setUpClass(cls):
        from distributed import Client
        cls.scratch = support.Scratch()
        cls.folder = cls.scratch.__enter__()
        make_tree(cls.folder)
        os.chdir(cls.folder)
        cls.client = Client(n_workers=3, threads_per_worker=2, processes=True,
                            dashboard_address=":0")

    @classmethod
    def tearDownClass(cls):
        cls.client.close()
        os.chdir("/")
        cls.scratch.__exit__(None, None, None)

    def scan(self, paths, partition):
        from pixdim import dask as pixdim_dask
        return b"".join(pixdim_dask.scan(paths, self.client, partition))

    def test_tree_in_partitions_of_every_size(self):
        arguments = ["lib", "lib/a.jpg", "missing.jpg", "lib/2024/03/", "lib/旅行"]
        expected, code = support.program("--recursive", "--json", *arguments)
        self.assertEqual(code, 2)
        for partition in (1, 2, 5, 64, 2000):
            with self.subTest(partition=partition):
                self.assertEqual(self.scan(arguments, partition), expected)

    def test_unreadable_folder(self):
        if os.geteuid() == 0:
            self.skipTest("root reads a folder without read permission")
        locked = "lib/2024/03"
        os.chmod(locked, 0)
        try:
            expected, _ = support.program("--recursive", "--json", "lib")
            self.assertIn(b'"error":"inaccessible"', expected)
            self.assertEqual(self.scan(["lib"], 3), expected)
        finally:
            os.chmod(locked, 0o755)

    def test_corpus(self):
        support.corpus_files()
        expected, _ = support.program("--recursive", "--json", support.CORPUS)
        for partition in (7, 2000):
            with self.subTest(partition=partition):
                self.assertEqual(self.scan([support.CORPUS], partition), expected)


class CommandTest(unittest.TestCase):
    """python3 -m pixdim.dask as a user runs it: its own LocalCluster,
    relative paths, the program's bytes and exit code."""

    def test_command_is_the_program(self):
        with support.Scratch() as scratch:
            make_tree(scratch)
            for arguments, code in ((["--partition", "4", "lib", "missing.jpg"], 2),
                                    (["lib/2024/03"], 0)):
                with self.subTest(arguments=arguments):
                    paths = [a for a in arguments if not a.startswith("-") and
                             not a.isdigit()]
                    expected, expected_code = support.program(
                        "--recursive", "--json", *paths, cwd=scratch)
                    self.assertEqual(expected_code, code)
                    run = scan_command(*arguments, cwd=scratch)
                    self.assertEqual(run.stdout, expected, run.stderr.decode())
                    self.assertEqual(run.returncode, code, run.stderr.decode())

    def test_no_scheduler(self):
        environment = dict(os.environ, DASK_DISTRIBUTED__COMM__TIMEOUTS__CONNECT="2s")
        run = subprocess.run([sys.executable, "-m", "pixdim.dask", "--scheduler",
                              "tcp://127.0.0.1:9", "."], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, env=environment, timeout=120,
                             check=False)
        self.assertEqual((run.returncode, run.stdout), (1, b""))
        self.assertIn(b"python3 -m pixdim.dask: no scheduler at tcp://127.0.0.1:9",
                      run.stderr)

    def test_usage(self):
        for arguments in ([], ["--partition", "0", "lib"], ["--bogus", "lib"]):
            with self.subTest(arguments=arguments):
                run = scan_command(*arguments, cwd="/")
                self.assertEqual(run.returncode, 2)
                self.assertEqual(run.stdout, b"")
                self.assertIn(b"usage: python3 -m pixdim.dask", run.stderr)


if __name__ == "__main__":
    support.run()
