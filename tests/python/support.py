"""What the Python tests share: the program's records to compare with, the
folders of files, and a runner whose exit code tells ctest that every
test was skipped (77)."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

PROGRAM = os.environ.get("PIXDIM", "pixdim")
CORPUS = os.environ.get("PIXDIM_CORPUS", "")
FIXTURES = os.environ.get("PIXDIM_FIXTURES", "")
STREAM_FIXTURES = os.environ.get("PIXDIM_STREAM_FIXTURES", "")
SAMPLES = os.environ.get("PIXDIM_SAMPLES", "")
README = os.environ.get("PIXDIM_README", "")


def program(*arguments, cwd=None):
    """The program's standard output (bytes) and exit code."""
    run = subprocess.run([PROGRAM, *arguments], cwd=cwd, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, check=False)
    if run.stderr:
        raise AssertionError(f"pixdim {arguments!r} wrote {run.stderr!r}")
    return run.stdout, run.returncode


def program_records(*arguments, cwd=None):
    """The program's --json records as dicts, in order."""
    out, _ = program("--json", *arguments, cwd=cwd)
    return [json.loads(line) for line in out.splitlines()]


def corpus_files():
    """The corpus's JPEG files, relative to its folder, in a stable order;
    the test is skipped where the corpus is absent."""
    if not CORPUS or not os.path.isfile(os.path.join(CORPUS, "facts.tsv")):
        raise unittest.SkipTest(f"the corpus folder ({CORPUS}) is absent")
    found = []
    for folder, _, names in os.walk(CORPUS):
        for name in names:
            if name.lower().endswith((".jpg", ".jpeg", ".mpo", ".jps")):
                found.append(os.path.relpath(os.path.join(folder, name), CORPUS))
    return sorted(found)


def fixture(name):
    return os.path.join(FIXTURES, name)


def fixture_bytes(name):
    with open(fixture(name), "rb") as file:
        return file.read()


class Scratch:
    """A temporary folder, removed at the end."""

    def __enter__(self):
        self.path = tempfile.mkdtemp(prefix="pixdim-python-")
        return self.path

    def __exit__(self, *_):
        for folder, subfolders, _ in os.walk(self.path):
            for name in subfolders:
                os.chmod(os.path.join(folder, name), 0o755)
        shutil.rmtree(self.path, ignore_errors=True)


def write(path, data):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as file:
        file.write(data)


def without_file(record):
    return {key: value for key, value in record.items()
            if key not in ("file", "file_bytes")}


def run():
    """Runs the module's tests; exit code 77 where all were skipped."""
    suite = unittest.defaultTestLoader.loadTestsFromModule(sys.modules["__main__"])
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    if not result.wasSuccessful():
        sys.exit(1)
    if result.testsRun > 0 and len(result.skipped) == result.testsRun:
        sys.exit(77)
    sys.exit(0)
