"""inspect_stream through file objects that count what is asked of them:
a camera file's header costs one or two reads and no more than the header
and 64 KiB, whatever the file's length; the length comes from the
argument, the object's size or a seek; streams that give less than asked,
that cannot seek, or that fail, are taken as they are."""

import io
import os
import unittest

import pixdim

import support

MARGIN = 64 * 1024


def stream_fixtures():
    table = os.path.join(support.STREAM_FIXTURES, "headers.tsv")
    with open(table, encoding="utf-8") as file:
        rows = [line.rstrip("\n").split("\t") for line in file]
    return [(os.path.join(support.STREAM_FIXTURES, name), int(end)) for name, end in rows]


class Counting(io.RawIOBase):
    """A file object over bytes that counts its reads, the bytes they gave
    and its seeks; `chunk` caps what one read gives, `size` is an fsspec
    file's attribute, `seekable` False makes it a pipe."""

    def __init__(self, data, chunk=None, size=None, seekable=True):
        self.data = data
        self.position = 0
        self.reads = 0
        self.bytes_read = 0
        self.seeks = 0
        self.chunk = chunk
        self.can_seek = seekable
        if size is not None:
            self.size = size

    def readable(self):
        return True

    def seekable(self):
        return self.can_seek

    def read(self, count=-1):
        self.reads += 1
        end = len(self.data) if count < 0 else self.position + count
        if self.chunk is not None:
            end = min(end, self.position + self.chunk)
        piece = self.data[self.position:end]
        self.position += len(piece)
        self.bytes_read += len(piece)
        return piece

    def seek(self, offset, whence=0):
        if not self.can_seek:
            raise io.UnsupportedOperation("seek")
        self.seeks += 1
        base = {0: 0, 1: self.position, 2: len(self.data)}[whence]
        self.position = base + offset
        return self.position

    def tell(self):
        if not self.can_seek:
            raise io.UnsupportedOperation("tell")
        return self.position


class FailingRead(Counting):
    def read(self, count=-1):
        if self.reads == 1:
            raise OSError(5, "Input/output error")
        return super().read(count)


class HeaderReadsTest(unittest.TestCase):
    """Camera-like files of 5,000,000 bytes with headers of 100 bytes to
    240 KB."""

    def test_reads_and_bytes_per_header(self):
        for path, header_end in stream_fixtures():
            with open(path, "rb") as file:
                data = file.read()
            expected = support.without_file(pixdim.inspect_file(path))
            self.assertIsNone(expected["error"])
            for kind, stream in (("seekable", Counting(data)),
                                 ("sized", Counting(data, size=len(data), seekable=False)),
                                 ("file", None)):
                with self.subTest(file=os.path.basename(path), kind=kind):
                    if stream is None:
                        with open(path, "rb", buffering=0) as raw:
                            self.assertEqual(pixdim.inspect_stream(raw), expected)
                            self.assertLessEqual(raw.tell(), header_end + MARGIN)
                        continue
                    self.assertEqual(pixdim.inspect_stream(stream), expected)
                    self.assertLessEqual(stream.bytes_read, header_end + MARGIN)
                    self.assertLessEqual(stream.reads, 2 if header_end < 128 * 1024 else 4)
                    if kind == "sized":
                        self.assertEqual(stream.seeks, 0)

    def test_one_read_for_a_header_within_64_kib(self):
        for path, header_end in stream_fixtures():
            if header_end > 64 * 1024 - 2:
                continue
            with open(path, "rb") as file:
                stream = Counting(file.read())
            pixdim.inspect_stream(stream)
            self.assertEqual((stream.reads, stream.bytes_read), (1, 64 * 1024))


class LengthsTest(unittest.TestCase):
    def setUp(self):
        self.data = support.fixture_bytes("camera_exif.jpg")
        self.expected = pixdim.inspect(self.data, file_size=len(self.data))

    def test_the_length_and_where_it_comes_from(self):
        data = self.data
        cases = [
            ("argument", Counting(data, seekable=False), {"file_size": len(data)}, len(data)),
            ("size attribute", Counting(data, size=len(data), seekable=False), {}, len(data)),
            ("seek to the end", Counting(data), {}, len(data)),
            ("pipe", Counting(data, seekable=False), {}, None),
            ("argument over size", Counting(data, size=5), {"file_size": len(data)}, len(data)),
        ]
        for name, stream, keywords, length in cases:
            with self.subTest(name):
                got = pixdim.inspect_stream(stream, **keywords)
                if length is None:
                    self.assertEqual(got, dict(self.expected, bytes=None, ratio=None))
                else:
                    self.assertEqual(got, self.expected)

    def test_from_the_stream_position(self):
        stream = Counting(b"prefix" + self.data)
        stream.seek(6)
        self.assertEqual(pixdim.inspect_stream(stream), self.expected)

    def test_short_reads(self):
        for chunk in (1, 7, 1000):
            with self.subTest(chunk=chunk):
                stream = Counting(self.data, chunk=chunk, seekable=False)
                self.assertEqual(pixdim.inspect_stream(stream, file_size=len(self.data)),
                                 self.expected)

    def test_a_stream_that_ends_early(self):
        stream = Counting(self.data[:30])
        got = pixdim.inspect_stream(stream, file_size=len(self.data))
        self.assertEqual((got["error"], got["bytes"]), ("unreadable", len(self.data)))
        unsized = pixdim.inspect_stream(Counting(self.data[:30], seekable=False))
        self.assertEqual((unsized["error"], unsized["bytes"]), ("unreadable", None))

    def test_empty_and_foreign_streams(self):
        self.assertEqual(pixdim.inspect_stream(io.BytesIO(b""))["error"], "empty")
        self.assertEqual(pixdim.inspect_stream(io.BytesIO(b""))["bytes"], 0)
        self.assertEqual(pixdim.inspect_stream(io.BytesIO(b"GIF89a" * 10))["error"],
                         "not-jpeg")

    def test_read_none_is_the_end(self):
        class NonBlocking(Counting):
            def read(self, count=-1):
                return None
        got = pixdim.inspect_stream(NonBlocking(self.data, seekable=False))
        self.assertEqual(got["error"], "empty")


class FailuresTest(unittest.TestCase):
    def test_errors_of_the_stream_are_raised(self):
        data = support.fixture_bytes("camera_exif.jpg")
        with self.assertRaises(OSError):
            pixdim.inspect_stream(FailingRead(data, chunk=100))

    def test_read_must_give_bytes(self):
        class Texts(Counting):
            def read(self, count=-1):
                return "text"
        with self.assertRaises(TypeError):
            pixdim.inspect_stream(Texts(b"0123456789"))


if __name__ == "__main__":
    support.run()
