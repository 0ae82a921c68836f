"""The module's dicts and record lines against the program's --json
records: the corpus, names of every kind, every prefix of a few headers,
and the arguments it refuses."""

import io
import os
import pathlib
import unittest

import pixdim
from pixdim import _pixdim

import support


class CorpusTest(unittest.TestCase):
    """Every corpus file, by each function, is the program's record."""

    @classmethod
    def setUpClass(cls):
        cls.files = support.corpus_files()
        cls.expected_text, cls.expected_code = support.program(
            "--json", *cls.files, cwd=support.CORPUS)
        cls.expected = support.program_records(*cls.files, cwd=support.CORPUS)

    def setUp(self):
        self.cwd = os.getcwd()
        os.chdir(support.CORPUS)

    def tearDown(self):
        os.chdir(self.cwd)

    def test_inspect_files_is_the_program_record_by_record(self):
        self.assertEqual(len(self.expected), len(self.files))
        for jobs in (None, 1, 7):
            with self.subTest(jobs=jobs):
                got = pixdim.inspect_files(self.files, jobs=jobs)
                self.assertEqual(got, self.expected)
                self.assertEqual([list(record) for record in got],
                                 [list(record) for record in self.expected])

    def test_record_lines_are_the_program_bytes(self):
        self.assertEqual(_pixdim.record_lines(self.files), self.expected_text)

    def test_inspect_file_buffers_and_streams_agree(self):
        for name, expected in zip(self.files, self.expected):
            with self.subTest(name=name):
                self.assertEqual(pixdim.inspect_file(name), expected)
                with open(name, "rb") as file:
                    data = file.read()
                    file.seek(0)
                    streamed = pixdim.inspect_stream(file)
                facts = support.without_file(expected)
                self.assertEqual(pixdim.inspect(data, file_size=len(data)), facts)
                self.assertEqual(streamed, facts)
                unsized = dict(facts, bytes=None, ratio=None)
                self.assertEqual(pixdim.inspect(data), unsized)


class PrefixTest(unittest.TestCase):
    """Every prefix of a few headers, as a buffer and as a file, is the
    program's record of a file of those bytes: a cut header never raises
    and never claims more than it read."""

    def check_prefixes(self, data, limit):
        with support.Scratch() as scratch:
            names = []
            for length in range(min(len(data), limit) + 1):
                name = os.path.join(scratch, f"{length:05}.jpg")
                support.write(name, data[:length])
                names.append(name)
            expected = support.program_records(*names)
            self.assertEqual(pixdim.inspect_files(names), expected)
            for length, record in enumerate(expected):
                facts = support.without_file(record)
                self.assertEqual(pixdim.inspect(data[:length], file_size=length), facts)
                self.assertEqual(pixdim.inspect(data[:length]),
                                 dict(facts, bytes=None, ratio=None))
                cut = pixdim.inspect(data[:length], file_size=len(data))
                self.assertEqual(cut["bytes"], len(data))
                self.assertEqual(cut["error"], record["error"])

    def test_fixtures(self):
        for name in ("camera_exif.jpg", "photo1.jpg", "adobe_cmyk.jpg",
                     "exif_200dpc.jpg", "jfxx.jpg", "dnl_height0.jpg"):
            with self.subTest(name=name):
                self.check_prefixes(support.fixture_bytes(name), 1500)

    def test_corpus_files(self):
        files = support.corpus_files()
        for name in files[:: max(1, len(files) // 4)]:
            with self.subTest(name=name):
                with open(os.path.join(support.CORPUS, name), "rb") as file:
                    self.check_prefixes(file.read(), 1200)


class NamesTest(unittest.TestCase):
    """Names as the program writes them: str, bytes and path objects; bytes
    that are no UTF-8 (each such byte one U+FFFD, and file_bytes); quotes,
    backslashes and control characters escaped."""

    NAMES = [
        b"plain.jpg",
        "写真.jpg".encode(),
        b"caf\xe9.jpg",           # Latin-1, no UTF-8
        b"cut\xe6\x97.jpg",       # a character cut short: two bytes, two U+FFFD
        b"\xed\xa0\x80.jpg",      # a surrogate's bytes
        b"\xf0\x9f\x98\x80.jpg",  # beyond the BMP
        b'q"uo\\te\x01\x1f\x7f tab\tend.jpg',
    ]

    def test_names_are_the_program_records_and_bytes(self):
        photo = support.fixture_bytes("photo1.jpg")
        with support.Scratch() as scratch:
            names = [os.path.join(os.fsencode(scratch), name) for name in self.NAMES]
            for name in names:
                support.write(name, photo)
            names.append(os.path.join(os.fsencode(scratch), b"missing\xff.jpg"))
            text, code = support.program("--json", *names)
            self.assertEqual(code, 2)
            self.assertEqual(_pixdim.record_lines(names), text)
            expected = support.program_records(*names)
            self.assertEqual(pixdim.inspect_files(names), expected)
            for name, record in zip(names, expected):
                with self.subTest(name=name):
                    self.assertEqual(pixdim.inspect_file(name), record)
                    self.assertEqual(pixdim.inspect_file(os.fsdecode(name)), record)
                    self.assertEqual(pixdim.inspect_file(pathlib.Path(os.fsdecode(name))),
                                     record)
                    self.assertEqual("file_bytes" in record,
                                     not _is_utf8(name))

    def test_missing_empty_foreign_and_folder(self):
        with support.Scratch() as scratch:
            os.chdir(scratch)
            try:
                support.write("empty.jpg", b"")
                support.write("text.jpg", b"not a JPEG file\n")
                os.mkdir("folder.jpg")
                names = ["missing.jpg", "empty.jpg", "text.jpg"]
                self.assertEqual(pixdim.inspect_files(names),
                                 support.program_records(*names))
                got = pixdim.inspect_file("folder.jpg")
            finally:
                os.chdir("/")
        self.assertEqual((got["error"], got["message"], got["bytes"]),
                         ("inaccessible", "アクセス不能", None))

    def test_unreadable_file(self):
        if os.geteuid() == 0:
            self.skipTest("root reads a file without read permission")
        with support.Scratch() as scratch:
            name = os.path.join(scratch, "locked.jpg")
            support.write(name, support.fixture_bytes("photo1.jpg"))
            os.chmod(name, 0)
            self.assertEqual(pixdim.inspect_file(name), support.program_records(name)[0])


def _is_utf8(name):
    try:
        name.decode("utf-8")  # strict: no surrogates either
    except UnicodeDecodeError:
        return False
    return True


class BuffersTest(unittest.TestCase):
    def test_bytes_like_objects(self):
        data = support.fixture_bytes("camera_exif.jpg")
        expected = pixdim.inspect(data)
        for view in (bytearray(data), memoryview(data), memoryview(b"xx" + data)[2:]):
            with self.subTest(kind=type(view).__name__):
                self.assertEqual(pixdim.inspect(view), expected)

    def test_sizes(self):
        data = support.fixture_bytes("photo1.jpg")
        self.assertEqual(pixdim.inspect(data, file_size=len(data))["bytes"], len(data))
        whole = pixdim.inspect(data, file_size=len(data))
        header = pixdim.inspect(data[:1000], file_size=len(data))
        self.assertEqual(header, whole)  # the header is all it reads
        self.assertEqual(pixdim.inspect(b"")["error"], "empty")
        self.assertEqual(pixdim.inspect(b"", file_size=0)["bytes"], 0)

    def test_a_header_cut_short_is_unreadable(self):
        data = support.fixture_bytes("photo1.jpg")
        cut = pixdim.inspect(data[:40], file_size=len(data))
        self.assertEqual((cut["error"], cut["bytes"], cut["width"]),
                         ("unreadable", len(data), None))


class ArgumentsTest(unittest.TestCase):
    """Arguments of the wrong type raise TypeError; bad values ValueError."""

    def test_refused(self):
        data = support.fixture_bytes("photo1.jpg")
        cases = [
            (TypeError, pixdim.inspect, ("text",), {}),
            (TypeError, pixdim.inspect, (12,), {}),
            (TypeError, pixdim.inspect, (None,), {}),
            (TypeError, pixdim.inspect, (data,), {"file_size": "12"}),
            (TypeError, pixdim.inspect, (data,), {"file_size": 12.0}),
            (ValueError, pixdim.inspect, (data,), {"file_size": -1}),
            (TypeError, pixdim.inspect, (), {}),
            (TypeError, pixdim.inspect_file, (12,), {}),
            (TypeError, pixdim.inspect_file, (None,), {}),
            (TypeError, pixdim.inspect_file, ([b"a.jpg"],), {}),
            (ValueError, pixdim.inspect_file, ("a\0b.jpg",), {}),
            (TypeError, pixdim.inspect_files, ("a.jpg",), {}),
            (TypeError, pixdim.inspect_files, (b"a.jpg",), {}),
            (TypeError, pixdim.inspect_files, (pathlib.Path("a.jpg"),), {}),
            (TypeError, pixdim.inspect_files, (12,), {}),
            (TypeError, pixdim.inspect_files, (["a.jpg", 12],), {}),
            (TypeError, pixdim.inspect_files, (["a.jpg"],), {"jobs": "2"}),
            (TypeError, pixdim.inspect_files, (["a.jpg"],), {"jobs": 1.5}),
            (ValueError, pixdim.inspect_files, (["a.jpg"],), {"jobs": 0}),
            (TypeError, pixdim.inspect_stream, (12,), {}),
            (TypeError, pixdim.inspect_stream, (io.StringIO("text"),), {}),
            (TypeError, pixdim.inspect_stream, (io.BytesIO(data),), {"file_size": "1"}),
            (ValueError, pixdim.inspect_stream, (io.BytesIO(data),), {"file_size": -2}),
        ]
        for error, function, arguments, keywords in cases:
            with self.subTest(function=function.__name__, arguments=repr(arguments)[:40],
                              keywords=keywords):
                with self.assertRaises(error):
                    function(*arguments, **keywords)

    def test_iterables_of_paths(self):
        names = [support.fixture("photo1.jpg"), support.fixture("jfxx.jpg")]
        expected = pixdim.inspect_files(names)
        self.assertEqual(pixdim.inspect_files(iter(names)), expected)
        self.assertEqual(pixdim.inspect_files(tuple(map(pathlib.Path, names))), expected)
        self.assertEqual(pixdim.inspect_files(os.fsencode(n) for n in names), expected)
        self.assertEqual(pixdim.inspect_files([]), [])


class ThreadsTest(unittest.TestCase):
    """Many files on many threads come back in order, as one by one."""

    def test_order_on_any_count_of_threads(self):
        names = sorted(os.listdir(support.FIXTURES))
        paths = [os.path.join(support.FIXTURES, name) for name in names]
        paths = (paths + ["missing.jpg"]) * 400  # batches of 2,048, and one short
        expected = [pixdim.inspect_file(path) for path in paths]
        for jobs in (1, 2, 16, 200):
            with self.subTest(jobs=jobs):
                self.assertEqual(pixdim.inspect_files(paths, jobs=jobs), expected)
        text = b"".join(_pixdim.record_lines([path], jobs=1) for path in paths[:200])
        self.assertEqual(_pixdim.record_lines(paths[:200], jobs=16), text)


if __name__ == "__main__":
    support.run()
