"""The README's sections on the Python module and on the scan on Dask, run
as a reader runs them: each section's shell commands in one shell, in a
folder that holds the build as build/ and the samples as samples/, with
HOME there too (the user's own ~/.local) and Debian's python3 first on
the path; its Python examples through doctest, at their place among the
commands.  Every command's output is compared with the lines under it.
The scheduler's port is a free one."""

import doctest
import os
import re
import shlex
import socket
import subprocess
import sys
import tempfile
import unittest

import support

BUILD = os.environ.get("PIXDIM_BUILD", "")


def section(title):
    with open(support.README, encoding="utf-8") as file:
        text = file.read()
    match = re.search(r"^## " + re.escape(title) + r"\n(.*?)(?=^## )", text, re.S | re.M)
    if match is None:
        raise AssertionError(f"the README has no section {title!r}")
    return match.group(1)


def blocks(text):
    """The fenced blocks of a text, in order."""
    return re.findall(r"^```\n(.*?)^```\n", text, re.S | re.M)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


DOCTEST_RUNNER = r"""
import doctest, sys
text = open(sys.argv[1], encoding="utf-8").read()
test = doctest.DocTestParser().get_doctest(text, {}, sys.argv[1], sys.argv[1], 0)
runner = doctest.DocTestRunner(optionflags=doctest.NORMALIZE_WHITESPACE)
runner.run(test)
sys.exit(1 if runner.failures else 0)
"""


class ReadmeTest(unittest.TestCase):
    def run_section(self, title):
        port = str(free_port())
        with support.Scratch() as scratch:
            os.symlink(BUILD, os.path.join(scratch, "build"))
            os.symlink(support.SAMPLES, os.path.join(scratch, "samples"))
            runner = os.path.join(scratch, "doctest_runner.py")
            with open(runner, "w", encoding="utf-8") as file:
                file.write(DOCTEST_RUNNER)
            script = ["set -u", "trap 'kill $(jobs -p) 2>/dev/null; wait' EXIT"]
            expected = []
            for index, block in enumerate(blocks(section(title))):
                block = block.replace("8786", port)
                if block.startswith(">>> "):
                    name = os.path.join(scratch, f"example{index}.txt")
                    with open(name, "w", encoding="utf-8") as file:
                        file.write(block)
                    # doctest reports its failures on standard output; what
                    # Dask logs on standard error (a slow shutdown on a busy
                    # machine) is no failure of the example.
                    script.append(f"python3 {shlex.quote(runner)} {shlex.quote(name)}"
                                  f" >{scratch}/out{len(expected)}")
                    expected.append((f"the Python example {index}", ""))
                    continue
                for command, output in commands(block):
                    if command.endswith("&"):
                        script.append(command)
                        if "dask-worker" in command:
                            script.append(f"wait_for_workers {port}")
                        continue
                    script.append(f"{{ {command}\n}} >{scratch}/out{len(expected)}")
                    expected.append((command, output))
            environment = dict(os.environ, HOME=scratch,
                               PATH="/usr/bin:/bin:" + os.environ.get("PATH", ""))
            environment.pop("PYTHONPATH", None)  # the README says where it is
            run = subprocess.run(["bash", "-c", WAIT_FOR_WORKERS + "\n".join(script)],
                                 cwd=scratch, env=environment, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, timeout=280, check=False)
            for number, (command, output) in enumerate(expected):
                with self.subTest(command=command):
                    with open(f"{scratch}/out{number}", encoding="utf-8") as file:
                        got = file.read()
                    self.assertEqual(got, output, run.stderr.decode()[-2000:])

    def test_the_python_module(self):
        self.run_section("The Python module")

    def test_a_scan_on_dask(self):
        self.run_section("A scan on Dask")


# The workers are up when the scheduler knows 4 of them.
WAIT_FOR_WORKERS = """
wait_for_workers() {
  python3 - "$1" <<'PY'
import sys, time
from distributed import Client
client = Client("tcp://127.0.0.1:" + sys.argv[1], timeout=60)
client.wait_for_workers(4, timeout=60)
client.close()
PY
}
"""


def commands(block):
    """The commands of a shell block ("$ " lines) and the output under
    each."""
    found = []
    for line in block.splitlines(keepends=True):
        if line.startswith("$ "):
            found.append([line[2:].rstrip("\n"), ""])
        elif found:
            found[-1][1] += line
    return [(command, output) for command, output in found]


if __name__ == "__main__":
    support.run()
