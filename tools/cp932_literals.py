#!/usr/bin/env python3
"""Code page 932 texts for any compiler.

The sources are UTF-8, and the program holds every text in code page 932.
This script writes a copy of a C or C++ source in which every plain string
and character literal (no u8, u, U or L prefix) holds the code page 932
bytes of its text as octal escapes, converted by the C library's iconv just
as GCC's -fexec-charset=CP932 would have converted them.  The copy starts
with a #line directive and keeps every line where it was, so that
diagnostics, __FILE__ and debug information name the real file.

    cp932_literals.py [--iconv PROGRAM] SOURCE COPY
    cp932_literals.py --check FILE...

--check fails for each file that holds a plain literal with a character
outside ASCII: a header must not, since only the sources get copied.
"""

import subprocess
import sys

ENCODING_PREFIXES = {"u8", "u", "U", "L"}
RAW_PREFIXES = {"u8R", "uR", "UR", "LR"}
DIGITS = "0123456789"
DIGIT_SEPARATOR_NEXT = DIGITS + "abcdefABCDEF_"


class Literal:
    """A plain literal: [start, end) in the text, and where its body lies."""

    def __init__(self, start, end, quote, raw_delimiter=None):
        self.start, self.end = start, end
        self.quote = quote
        self.raw_delimiter = raw_delimiter


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def skip_quoted(text, at, quote):
    """The end of the literal whose opening quote is at `at`, or None when
    the line ends first (a stray quote, as in an #error text)."""
    i = at + 1
    while i < len(text):
        c = text[i]
        if c == "\\":
            i += 2
        elif c == quote:
            return i + 1
        elif c == "\n":
            return None
        else:
            i += 1
    return None


def plain_literals(text):
    """Every plain string or character literal of a C or C++ text, and the
    literals with an encoding prefix or a raw string's delimiter told apart
    so that they are left as they are."""
    literals = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 2 if text.startswith("\\\n", i) else 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = n if end < 0 else end + 2
        elif c in DIGITS or (c == "." and i + 1 < n and text[i + 1] in DIGITS):
            i += 1  # a number, whose digit separators are no quotes
            while i < n:
                if text[i] in "eEpP" and i + 1 < n and text[i + 1] in "+-":
                    i += 2
                elif text[i] == "'" and i + 1 < n and text[i + 1] in DIGIT_SEPARATOR_NEXT:
                    i += 2
                elif text[i].isalnum() or text[i] in "_.":
                    i += 1
                else:
                    break
        elif c.isalpha() or c == "_" or ord(c) > 0x7F:
            start = i
            while i < n and (text[i].isalnum() or text[i] == "_" or ord(text[i]) > 0x7F):
                i += 1
            word = text[start:i]
            if i < n and text[i] in "\"'":
                if word == "R" and text[i] == '"':
                    i = raw_literal(text, start, i, literals)
                elif word in RAW_PREFIXES and text[i] == '"':
                    i = raw_literal(text, start, i, None)
                elif word in ENCODING_PREFIXES:
                    i = skip_quoted(text, i, text[i]) or i + 1
        elif c in "\"'":
            end = skip_quoted(text, i, c)
            if end is None:
                i += 1
            else:
                literals.append(Literal(i, end, c))
                i = end
        else:
            i += 1
    return literals


def raw_literal(text, start, quote_at, literals):
    """Notes the raw string R"delimiter(...)delimiter" whose quote is at
    quote_at (in `literals` unless that is None) and returns its end."""
    open_paren = text.find("(", quote_at)
    if open_paren < 0:
        return quote_at + 1
    delimiter = text[quote_at + 1:open_paren]
    close = text.find(")" + delimiter + '"', open_paren)
    if close < 0:
        return quote_at + 1
    end = close + len(delimiter) + 2
    if literals is not None:
        literals.append(Literal(start, end, '"', delimiter))
    return end


def pieces_of_body(body):
    """The body of a quoted literal as (kind, text) pieces: "kept" for
    ASCII text and escapes that name bytes, "text" for characters outside
    ASCII, universal character names decoded."""
    pieces = []
    i = 0
    while i < len(body):
        c = body[i]
        if c == "\\" and i + 1 < len(body) and body[i + 1] in "uU":
            digits = 4 if body[i + 1] == "u" else 8
            code = int(body[i + 2:i + 2 + digits], 16)
            if code > 0x7F:
                pieces.append(("text", chr(code)))
            else:
                pieces.append(("kept", body[i:i + 2 + digits]))
            i += 2 + digits
        elif c == "\\":
            pieces.append(("kept", body[i:i + 2]))
            i += 2
        elif ord(c) > 0x7F:
            pieces.append(("text", c))
            i += 1
        else:
            pieces.append(("kept", c))
            i += 1
    return pieces


def escaped(cp932):
    # Three octal digits always: an escape then ends where it should, whatever
    # character follows (a hex escape would take the digits after it along).
    return "".join("\\%03o" % byte for byte in cp932)


def converted(literal, text, table):
    source = text[literal.start:literal.end]
    if literal.raw_delimiter is None:
        body = source[1:-1]
        out = []
        for kind, piece in pieces_of_body(body):
            out.append(piece if kind == "kept" else escaped(table[piece]))
        return literal.quote + "".join(out) + literal.quote
    # A raw string cannot hold an escape: it becomes raw strings of its ASCII
    # runs and escaped strings of the rest, which the compiler joins.
    delimiter = literal.raw_delimiter
    body = source[len("R\"" + delimiter + "("):-len(")" + delimiter + "\"")]
    parts, run, ascii_run = [], [], True
    for c in body + "\0":
        is_ascii = c != "\0" and ord(c) <= 0x7F
        if c == "\0" or is_ascii != ascii_run:
            if run:
                chunk = "".join(run)
                if ascii_run:
                    parts.append('R"%s(%s)%s"' % (delimiter, chunk, delimiter))
                else:
                    parts.append('"%s"' % "".join(escaped(table[ch]) for ch in chunk))
            run, ascii_run = [], is_ascii
        if c != "\0":
            run.append(c)
    return " ".join(parts) if parts else source


def characters_to_convert(text, literals):
    wanted = set()
    for literal in literals:
        source = text[literal.start:literal.end]
        if literal.raw_delimiter is not None:
            wanted.update(c for c in source if ord(c) > 0x7F)
        else:
            wanted.update(piece for kind, piece in pieces_of_body(source[1:-1])
                          if kind == "text")
    return wanted


def iconv(program, characters):
    """The code page 932 bytes of every character, one iconv run for all;
    None for each character that code page 932 lacks."""
    def run(chars):
        result = subprocess.run(
            [program, "-f", "UTF-8", "-t", "CP932"],
            input="\n".join(chars).encode("utf-8"), capture_output=True)
        return result.stdout.split(b"\n") if result.returncode == 0 else None

    characters = sorted(characters)
    if not characters:
        return {}
    converted_all = run(characters)
    if converted_all is not None and len(converted_all) == len(characters):
        return dict(zip(characters, converted_all))
    table = {}
    for c in characters:
        one = run([c])
        table[c] = one[0] if one and len(one) == 1 else None
    return table


def convert(source_path, copy_path, iconv_program):
    with open(source_path, "rb") as f:
        data = f.read()
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as error:
        line = data.count(b"\n", 0, error.start) + 1
        sys.stderr.write("%s:%d: error: the source is not UTF-8\n" % (source_path, line))
        return 1
    literals = plain_literals(text)
    table = iconv(iconv_program, characters_to_convert(text, literals))
    lacking = {c for c, bytes_ in table.items() if bytes_ is None}
    if lacking:
        for literal in literals:
            for c in sorted(characters_to_convert(text, [literal]) & lacking):
                sys.stderr.write("%s:%d: error: code page 932 has no U+%04X in %s\n"
                                 % (source_path, line_of(text, literal.start), ord(c),
                                    text[literal.start:literal.end]))
        return 1

    out, at = [], 0
    for literal in literals:
        out.append(text[at:literal.start])
        out.append(converted(literal, text, table))
        at = literal.end
    out.append(text[at:])
    name = source_path.replace("\\", "\\\\").replace('"', '\\"')
    copy = '#line 1 "%s"\n' % name + "".join(out)
    with open(copy_path, "w", encoding="utf-8", newline="") as f:
        f.write(copy)
    return 0


def check(paths):
    failed = 0
    for path in paths:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for literal in plain_literals(text):
            source = text[literal.start:literal.end]
            if characters_to_convert(text, [literal]):
                sys.stderr.write("%s:%d: a text outside ASCII belongs in a source file, "
                                 "where it becomes code page 932: %s\n"
                                 % (path, line_of(text, literal.start), source))
                failed = 1
    return failed


def main(argv):
    if len(argv) >= 2 and argv[1] == "--check":
        return check(argv[2:])
    program = "iconv"
    args = argv[1:]
    if len(args) >= 2 and args[0] == "--iconv":
        program, args = args[1], args[2:]
    if len(args) != 2:
        sys.stderr.write(__doc__)
        return 2
    return convert(args[0], args[1], program)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
