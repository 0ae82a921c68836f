#!/usr/bin/env python3
"""Reads pixdim's records as a script would and checks them.

check_records.py json OUTPUT NAME...
    OUTPUT holds JSON Lines: each line goes through Python's json module
    (with no NaN or Infinity, which JSON lacks), is an object with every
    key in its order, and the first records name NAME... in turn: "file"
    is the name, or for a name that is no UTF-8 "file_bytes" holds its
    bytes in hex.
check_records.py tsv FIELDS NAME...
    FIELDS is what awk -F'\\t' '{ print NF "\\t" $1 }' made of the
    tab-separated lines: every line has 15 fields, the first line is the
    header, and the first fields of the records after it, unescaped, are
    NAME... in turn.
check_records.py same JSON TSV
    The records of the same files in both formats: every tab-separated
    line after the header holds the values of its JSON object, the density
    as three fields, null as an empty field, escaped as TSV escapes.

Names arrive as the bytes of the command line.  Prints what it finds
wrong and exits with 1, or exits with 0.
"""
import json
import os
import sys

KEYS = ["file", "bytes", "width", "height", "bits", "density", "ratio",
        "sof", "process", "format", "version", "error", "message",
        "orientation", "display_width", "display_height", "check",
        "check_offset", "trailing_bytes"]
DENSITY_KEYS = ["x", "y", "unit"]
ERRORS = {None, "missing", "inaccessible", "unreadable", "empty", "not-jpeg"}
CHECKS = {None, "complete", "truncated", "damaged"}


def reject_constant(name):
    raise ValueError("not JSON: " + name)


def check_object(pairs, number):
    problems = []
    keys = [key for key, _ in pairs]
    expected = KEYS + (["file_bytes"] if keys[-1:] == ["file_bytes"] else [])
    if keys != expected:
        problems.append(f"line {number}: keys {keys}")
        return problems
    record = dict(pairs)
    density = record["density"]  # pairs too, as every object here
    if density is not None and [key for key, _ in density] != DENSITY_KEYS:
        problems.append(f"line {number}: density {density}")
    if record["error"] not in ERRORS:
        problems.append(f"line {number}: error {record['error']!r}")
    if record["check"] not in CHECKS:
        problems.append(f"line {number}: check {record['check']!r}")
    if record["error"] is not None:
        for key in KEYS[2:11] + KEYS[13:]:
            if record[key] is not None:
                problems.append(f"line {number}: {key} of a failed file")
    return problems


def check_json(path, names):
    data = open(path, "rb").read()
    problems = []
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as error:
        return [f"not UTF-8: {error}"]
    if text.startswith("\ufeff"):
        problems.append("a byte-order mark")
    if not text.endswith("\n"):
        problems.append("no line feed at the end")
    lines = text.split("\n")[:-1]
    records = []
    for number, line in enumerate(lines, 1):
        try:
            pairs = json.loads(line, object_pairs_hook=lambda p: p,
                               parse_constant=reject_constant)
        except ValueError as error:
            problems.append(f"line {number}: {error}: {line!r}")
            continue
        problems += check_object(pairs, number)
        records.append(dict(pairs))
    if len(records) < len(names):
        problems.append(f"{len(records)} records for {len(names)} names")
    for number, (record, name) in enumerate(zip(records, names), 1):
        if "file_bytes" in record:
            if bytes.fromhex(record["file_bytes"]) != name:
                problems.append(f"line {number}: file_bytes "
                                f"{record['file_bytes']} for {name!r}")
            try:
                name.decode("utf-8")
                problems.append(f"line {number}: file_bytes for UTF-8 {name!r}")
            except UnicodeDecodeError:
                pass
        elif record["file"].encode("utf-8") != name:
            problems.append(f"line {number}: file {record['file']!r} "
                            f"for {name!r}")
    return problems


def unescape(field):
    out = bytearray()
    index = 0
    while index < len(field):
        byte = field[index:index + 1]
        if byte == b"\\":
            index += 1
            byte = {b"t": b"\t", b"n": b"\n", b"r": b"\r",
                    b"\\": b"\\"}.get(field[index:index + 1])
            if byte is None:
                raise ValueError(f"an escape that is none: {field!r}")
        out += byte
        index += 1
    return bytes(out)


def check_tsv(path, names):
    data = open(path, "rb").read()
    problems = []
    lines = data.split(b"\n")[:-1]
    if not lines or lines[0] != b"21\tfile":
        problems.append(f"header {lines[:1]!r}")
    firsts = []
    for number, line in enumerate(lines, 1):
        count, _, first = line.partition(b"\t")
        if count != b"21":
            problems.append(f"line {number}: {count.decode()} fields")
        firsts.append(first)
    if len(firsts) - 1 < len(names):
        problems.append(f"{len(firsts) - 1} records for {len(names)} names")
    for number, (first, name) in enumerate(zip(firsts[1:], names), 2):
        try:
            shown = unescape(first)
        except ValueError as error:
            problems.append(f"line {number}: {error}")
            continue
        try:
            if shown != name.decode("utf-8").encode("utf-8"):
                problems.append(f"line {number}: {shown!r} for {name!r}")
        except UnicodeDecodeError:
            if b"\xef\xbf\xbd" not in shown:
                problems.append(f"line {number}: {shown!r} for {name!r}")
    return problems


class Number(str):
    """A JSON number as the line spells it."""


def tsv_field(value):
    if value is None:
        return ""
    if isinstance(value, Number):
        return value
    text = value
    return (text.replace("\\", "\\\\").replace("\t", "\\t")
            .replace("\n", "\\n").replace("\r", "\\r"))


def check_same(json_path, tsv_path):
    with open(json_path, encoding="utf-8") as json_file:
        records = [json.loads(line, parse_int=Number, parse_float=Number)
                   for line in json_file]
    with open(tsv_path, encoding="utf-8", newline="") as tsv_file:
        lines = tsv_file.read().split("\n")[1:-1]
    if len(lines) != len(records):
        return [f"{len(lines)} TSV lines for {len(records)} JSON lines"]
    problems = []
    for number, (record, line) in enumerate(zip(records, lines), 2):
        density = record["density"] or {"x": None, "y": None, "unit": None}
        values = [record[key] for key in KEYS[:5]]
        values += [density["x"], density["y"], density["unit"]]
        values += [record[key] for key in KEYS[6:]]
        if "\t".join(tsv_field(value) for value in values) != line:
            problems.append(f"TSV line {number} {line!r} for {record!r}")
    return problems


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("json", "tsv", "same"):
        sys.exit(__doc__)
    if sys.argv[1] == "same":
        problems = check_same(sys.argv[2], sys.argv[3])
    else:
        names = [os.fsencode(name) for name in sys.argv[3:]]
        check = check_json if sys.argv[1] == "json" else check_tsv
        problems = check(sys.argv[2], names)
    for problem in problems:
        print(problem)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
