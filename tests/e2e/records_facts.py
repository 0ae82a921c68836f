#!/usr/bin/env python3
"""Checks pixdim's JSON records of the corpus against facts.tsv.

records_facts.py FACTS RECORDS TEM
    FACTS is facts.tsv, whose rows name the files in the order the records
    were made; RECORDS holds the --json output for them; TEM is a regular
    expression of the files whose walk meets a TEM marker, which pixdim
    reads as a read failure.  Where the scanner's rules and the measured
    facts must agree, they are compared: the error kind of every file the
    walker reads whole or finds no JPEG file;
    length, size, bits, start-of-frame index, process label and ratio of
    every reported file; density and version where the first application
    segment is the only JFIF segment, or Exif without JFIF; the format
    where the first application segment has a plain identifier.
Prints what differs and exits with 1, or prints the count and exits with 0.
"""
import json
import re
import sys

LABELS = ["B", "Sh", "Ph", "Lh", None, "dSh", "dPh", "dLh", None, "Sa",
          "Pa", "La", None, "dSa", "dPa", "dLa"]
ANY = object()
PLAIN_IDENTIFIERS = {"JFIF", "Exif", "Adobe", "Photoshop 3.0", "Adobe_CM",
                     "_JPSJPS_"}


def rational(text):
    """A density as facts.tsv writes it: "300/1", "72", or "" for none."""
    if not text:
        return 0.0
    numerator, _, denominator = text.partition("/")
    if not denominator:
        return float(text)
    return 0.0 if float(denominator) == 0 else float(numerator) / float(denominator)


def density(x, y, unit):
    if x == 0 and y == 0:
        return None
    return {"x": x, "y": y, "unit": {1: "dpi", 2: "dpc"}.get(unit)}


def expected_error(fact, tem):
    if re.search(tem, fact["path"]):
        return "unreadable"
    status = fact["walker_status"]
    if status == "ok":
        return None
    if status == "not-jpeg":
        return "empty" if fact["size"] == "0" else "not-jpeg"
    # The walker reads further than the scanner (every component's
    # description, every segment length), so its other findings need
    # not be the scanner's.
    return ANY


def expected_facts(fact):
    """The keys of a reported file that facts.tsv tells."""
    width, height = int(fact["width"]), int(fact["height"])
    bits = int(fact["precision"]) * int(fact["components"])
    sof = int(fact["sof"][3:])
    size = int(fact["size"])
    expected = {"bytes": size, "width": width, "height": height,
                "bits": bits, "sof": sof, "process": LABELS[sof],
                "ratio": bits / 8.0 * width * height / size}
    order = fact["app_com_order_walker"].split(";")
    applications = [entry for entry in order if entry.startswith("APP")]
    jfif_count = order.count("APP0:JFIF")
    if fact["first_app"] == "APP0:JFIF" and jfif_count == 1:
        x, _, y = fact["jfif_density"].partition("x")
        expected["density"] = density(float(x), float(y), int(fact["jfif_units"]))
        major, _, minor = fact["jfif_version"].partition(".")
        expected["version"] = (f"{int(major)}.{int(minor):02d}"
                               if int(major) != 0 else None)
    elif (fact["first_app"] == "APP1:Exif" and jfif_count == 0 and
          "type" not in fact["ifd0_xres"] + fact["ifd0_yres"]):
        unit = int(fact["ifd0_resunit"]) - 1 if fact["ifd0_resunit"] else 0
        expected["density"] = density(rational(fact["ifd0_xres"]),
                                      rational(fact["ifd0_yres"]), unit)
        expected["version"] = None
    if "APP0:JFXX" in order:
        expected["format"] = "JFXX"
    elif applications and applications[0].partition(":")[2] in PLAIN_IDENTIFIERS:
        expected["format"] = applications[0].partition(":")[2]
    elif not applications:
        expected["format"] = None
    return expected


def main():
    facts_path, records_path, tem = sys.argv[1:4]
    with open(facts_path, encoding="utf-8") as facts_file:
        header = facts_file.readline().rstrip("\n").split("\t")
        facts = [dict(zip(header, line.rstrip("\n").split("\t")))
                 for line in facts_file]
    with open(records_path, encoding="utf-8") as records_file:
        records = [json.loads(line) for line in records_file]
    problems = []
    if len(records) != len(facts):
        problems.append(f"{len(records)} records for {len(facts)} files")
    compared = 0
    for fact, record in zip(facts, records):
        path = fact["path"]
        if record["file"] != path:
            problems.append(f"{record['file']}: in the place of {path}")
            continue
        error = expected_error(fact, tem)
        if error is ANY:
            continue
        compared += 1
        if record["error"] != error:
            problems.append(f"{path}: error {record['error']}, expected {error}")
        if error is not None:
            continue
        for key, value in expected_facts(fact).items():
            compared += 1
            if record[key] != value:
                problems.append(f"{path}: {key} {record[key]!r}, expected {value!r}")
    for problem in problems:
        print(problem)
    if not problems:
        print(f"{len(records)} records, {compared} facts compared")
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
