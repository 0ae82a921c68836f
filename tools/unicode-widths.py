#!/usr/bin/env python3
"""Writes the table of character widths on a terminal, src/text/widths.inc,
from the Unicode character database (Debian's unicode-data).

    python3 tools/unicode-widths.py [--check] [OUTPUT]

East Asian Wide and Fullwidth characters and those with Emoji_Presentation
take two columns; nonspacing and enclosing marks (Mn, Me) and the format
characters that draw nothing (Cf, but the soft hyphen and the marks that
stand before a number) take none; every other character takes one.  A mark
that is also wide takes none: it joins the character before it.

The table lists the characters that take other than one column, as ranges
in code point order.  With --check, the file is compared with what the
database gives instead of written: exit 1 when they differ, 77 when the
database is not installed.
"""

import os
import sys

DATABASE = os.environ.get("UNICODE_DATA_DIR", "/usr/share/unicode")
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_OUTPUT = os.path.join(ROOT, "src", "text", "widths.inc")

# Format characters that a terminal draws: the soft hyphen, and the
# Prepended_Concatenation_Mark characters, which span the digits after them.
VISIBLE_FORMAT = {0x00AD, 0x0600, 0x0601, 0x0602, 0x0603, 0x0604, 0x0605,
                  0x06DD, 0x070F, 0x0890, 0x0891, 0x08E2, 0x110BD, 0x110CD}

# Blocks whose unlisted code points are Wide (EastAsianWidth.txt's header).
WIDE_BY_DEFAULT = [(0x3400, 0x4DBF), (0x4E00, 0x9FFF), (0xF900, 0xFAFF),
                   (0x20000, 0x2FFFD), (0x30000, 0x3FFFD)]


def ranges_of(path, wanted):
    """(first, last) of every line of a property file whose value is in
    `wanted`, and the file's first comment line (its name and version)."""
    found = []
    title = ""
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            if not title and line.startswith("#"):
                title = line[1:].strip()
            data = line.split("#", 1)[0].strip()
            if not data:
                continue
            points, value = (field.strip() for field in data.split(";")[:2])
            if value not in wanted:
                continue
            first, _, last = points.partition("..")
            found.append((int(first, 16), int(last or first, 16)))
    return found, title


def categories(path):
    """(first, last, category) of UnicodeData.txt, its First/Last pairs
    joined."""
    found = []
    start = None
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            fields = line.split(";")
            point, name, category = int(fields[0], 16), fields[1], fields[2]
            if name.endswith(", First>"):
                start = point
                continue
            first = start if name.endswith(", Last>") else point
            start = None
            found.append((first, point, category))
    return found


def widths():
    """The width of every code point that is not one column."""
    east_asian, east_title = ranges_of(
        os.path.join(DATABASE, "EastAsianWidth.txt"), {"W", "F"})
    emoji, emoji_title = ranges_of(
        os.path.join(DATABASE, "emoji", "emoji-data.txt"),
        {"Emoji_Presentation"})
    width = {}
    for first, last in WIDE_BY_DEFAULT + east_asian + emoji:
        for point in range(first, last + 1):
            width[point] = 2
    for first, last, category in categories(
            os.path.join(DATABASE, "UnicodeData.txt")):
        if category in ("Mn", "Me") or category == "Cf":
            for point in range(first, last + 1):
                if point not in VISIBLE_FORMAT:
                    width[point] = 0
    return width, [east_title, emoji_title]


def table_text():
    width, titles = widths()
    rows = []
    for point in sorted(width):
        if rows and rows[-1][1] == point - 1 and rows[-1][2] == width[point]:
            rows[-1][1] = point
        else:
            rows.append([point, point, width[point]])
    out = ["// Made by tools/unicode-widths.py from the Unicode character",
           "// database (" + ", ".join(titles) + ", UnicodeData.txt);",
           "// do not edit.  The characters that take other than one column,",
           "// as {first, last, columns} in code point order."]
    out += ["{0x%04X, 0x%04X, %d}," % tuple(row) for row in rows]
    return "\n".join(out) + "\n"


def main(arguments):
    check = "--check" in arguments
    paths = [argument for argument in arguments if argument != "--check"]
    output = paths[0] if paths else DEFAULT_OUTPUT
    if not os.path.isfile(os.path.join(DATABASE, "UnicodeData.txt")):
        print("the Unicode character database is not installed in %s "
              "(Debian package unicode-data)" % DATABASE)
        return 77
    text = table_text()
    if not check:
        with open(output, "w", encoding="utf-8") as out:
            out.write(text)
        return 0
    with open(output, encoding="utf-8") as kept:
        if kept.read() == text:
            return 0
    print("%s differs from what the Unicode character database gives; "
          "run tools/unicode-widths.py" % output)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
