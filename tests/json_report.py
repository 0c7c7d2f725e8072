#!/usr/bin/env python3
"""Judges JSON reports against the text reports of the same trees.

    json_report.py FOLDER ENCODING

FOLDER holds, for each case N, N.what (what the case is), N.kind ("check",
or "prune"), N.text and N.text_status (the text report and its exit status),
N.json, N.json_err and N.json_status (the JSON run's standard output, error
and exit status), and one file "codes": each outcome's code, a tab and its
words up to their first insert. ENCODING is the code page the names are in
(utf-8 on the host, cp1252 or cp932 under Wine): a name the JSON gives is
encoded back with it, surrogateescape for the bytes that are no character,
and compared byte for byte with the text report's. Prints one problem a
line, each after its case's name; nothing when every case agrees.
"""
import json
import os
import re
import sys

LIMIT = 2048


def lines_of(text):
    return [line[:-1] if line.endswith(b"\r") else line for line in text.split(b"\n")]


def line_after(text, lead):
    for line in lines_of(text):
        if line.startswith(lead):
            return line[len(lead):]
    return None


def one_line_object(raw, problems):
    if not (raw.endswith(b"\n") and raw.count(b"\n") == 1):
        problems.append("not exactly one line: %r" % raw[:200])
        return None
    if len(raw) > LIMIT:
        problems.append("%d bytes, more than %d" % (len(raw), LIMIT))
    body = raw[:-2] if raw.endswith(b"\r\n") else raw[:-1]
    bad = [b for b in body if b < 0x20 or b > 0x7E]
    if bad:
        problems.append("bytes outside printable ASCII: %r" % bytes(bad[:8]))
        return None
    try:
        value = json.loads(body.decode("ascii"))
    except ValueError as error:
        problems.append("does not parse: %s" % error)
        return None
    if not isinstance(value, dict):
        problems.append("not an object")
        return None
    if value.get("format") != 1:
        problems.append("format %r, not 1" % value.get("format"))
    return value


def name_bytes(value, encoding, marked=False):
    """A name the JSON gives, as the text report writes it when redirected:
    its bytes, a line end in it escaped, and a character the code page
    lacks as the "\\u" escapes of its UTF-16 units; where `marked` (the
    folder Windows gives), a backslash that would read as beginning such an
    escape as its own, "\\u005c"."""
    raw = b""
    for at, character in enumerate(value):
        if marked and re.match(r"\\u[0-9a-fA-F]{4}", value[at:]):
            raw += b"\\u005c"
            continue
        try:
            raw += character.encode(encoding, "surrogateescape")
        except UnicodeEncodeError:
            units = character.encode("utf-16-be", "surrogatepass")
            for unit_at in range(0, len(units), 2):
                raw += b"\\u%04x" % int.from_bytes(units[unit_at:unit_at + 2], "big")
    return raw.replace(b"\n", b"\\x0a").replace(b"\r", b"\\x0d")


def judge_elsewhere(report, text, codes, encoding, problems):
    """The profile's note: the same kind as the text's line, and the same
    paths, unless the object left them out."""
    elsewhere = report.get("profile_elsewhere")
    said = [(code, line) for code in ("profile_elsewhere", "app_data_elsewhere")
            for line in lines_of(text) if line.startswith(codes[code].encode("ascii"))]
    if elsewhere is None:
        if said:
            problems.append("profile_elsewhere null, the text's %r" % said[0][1])
        return
    if not said or said[0][0] != elsewhere.get("kind"):
        problems.append("profile_elsewhere %r, the text's %r" % (elsewhere, said))
        return
    if elsewhere.get("paths_left_out"):
        return
    line = said[0][1]
    for key in ("windows_gives", "run_looks_in"):
        if name_bytes(elsewhere.get(key, ""), encoding, key == "windows_gives") not in line:
            problems.append("%s %r is not in the text's %r" % (key, elsewhere.get(key), line))


UNITS = {b"bytes": 1, b"KiB": 1 << 10, b"MiB": 1 << 20, b"GiB": 1 << 30, b"TiB": 1 << 40}


def judge_archives(report, text, problems):
    """The archives: none where the text has no line for them, a failed
    listing where it says so, else the count, the newest stamp, the archives
    without a size, and the bytes, rounded to the nearest whole unit of the
    largest one they reach, as the text gives them."""
    archives = report.get("archives")
    line = line_after(text, b"archives: ")
    if line is None:
        if archives is not None:
            problems.append("archives %r, the text has none" % archives)
        return
    failed = re.fullmatch(rb".* could not be listed \(error (\d+)\)", line)
    if failed:
        if archives != {"listed": False, "error": int(failed.group(1))}:
            problems.append("archives %r, the text's %r" % (archives, line))
        return
    if not isinstance(archives, dict) or archives.get("listed") is not True:
        problems.append("archives %r, the text's %r" % (archives, line))
        return
    if line.startswith(b"none in "):
        expected = {"listed": True, "count": 0, "bytes": 0, "unsized": 0, "newest": None}
        if archives != expected:
            problems.append("archives %r, the text's %r" % (archives, line))
        return
    said = re.fullmatch(rb"(\d+) in .*, newest user_\d{8}_\d{4}\.mdb "
                        rb"\((\d{4}-\d\d-\d\d) (\d\d:\d\d)\), (\d+) (\w+) in all"
                        rb"(?: but (\d+) whose size could not be read)?", line)
    if not said:
        problems.append("the text's archives line %r reads as none of its forms" % line)
        return
    count, day, minute, number, unit, unsized = said.groups()
    if archives.get("count") != int(count) or archives.get("unsized") != int(unsized or 0):
        problems.append("archives %r, the text's %r" % (archives, line))
    if archives.get("newest") != (day + b"T" + minute).decode("ascii"):
        problems.append("newest %r, the text's %r" % (archives.get("newest"), line))
    size = archives.get("bytes")
    scale = UNITS.get(unit)
    if not isinstance(size, int) or scale is None:
        problems.append("bytes %r, the text's %r" % (size, line))
        return
    whole = size // scale + (scale > 1 and size % scale >= scale // 2)
    reached = size // scale >= 1 or scale == 1
    above = unit == b"TiB" or size // scale < 1024
    if whole != int(number) or not reached or not above:
        problems.append("bytes %r, the text's %r" % (size, line))


def judge_check(report, text, status, codes, encoding, problems):
    judge_elsewhere(report, text, codes, encoding, problems)
    judge_archives(report, text, problems)
    if report.get("status") != status:
        problems.append("status %r, the text's %d" % (report.get("status"), status))
    code = report.get("verdict")
    if code not in codes:
        problems.append("verdict %r is no outcome's code" % code)
    else:
        verdict = line_after(text, b"verdict: ") or b""
        if codes[code].encode("ascii") not in verdict:
            problems.append("verdict %r, the text's %r" % (code, verdict))
    folder = line_after(text, b"product folder: ")
    shown = report.get("product_folder")
    if folder is None:
        if shown is not None:
            problems.append("product_folder %r, the text has none" % shown)
    elif shown is None or folder[:folder.rfind(b" (")] != name_bytes(shown, encoding):
        problems.append("product_folder %r, the text's %r" % (shown, folder))
    subfolder = line_after(text, b"data subfolder: ")
    named = report.get("data_subfolder")
    if named is None:
        if subfolder is not None and not subfolder.startswith(b"(") and not b"... (" in subfolder:
            problems.append("data_subfolder null, the text's %r" % subfolder)
    elif named == "":
        if subfolder is None or not subfolder.startswith(b"(none"):
            problems.append("data_subfolder \"\", the text's %r" % subfolder)
    elif subfolder is None or not (subfolder == name_bytes(named, encoding) or
                                   subfolder.startswith(name_bytes(named, encoding) + b" (")):
        problems.append("data_subfolder %r, the text's %r" % (named, subfolder))
    archive = line_after(text, b"archive: ")
    taken = report.get("archive_name")
    if archive is None:
        if taken is not None:
            problems.append("archive_name %r, the text has none" % taken)
    elif taken is None or not archive[:archive.rfind(b" (")].endswith(
            b"\\" + taken.encode("ascii")) and not archive[:archive.rfind(b" (")].endswith(
                b"/" + taken.encode("ascii")):
        problems.append("archive_name %r, the text's %r" % (taken, archive))
    database = line_after(text, b"database: ")
    present = report.get("database_present")
    state = None if database is None else database[database.rfind(b" (") + 2:]
    expected = None
    if state is not None and state.startswith(b"present"):
        expected = True
    elif state == b"absent)":
        expected = False
    if present != expected:
        problems.append("database_present %r, the text's %r" % (present, database))


def named_by(text, lead, separator):
    """The paths below the product folder that the lines beginning with
    `lead` name, in order."""
    names = []
    for line in lines_of(text):
        if not line.startswith(lead):
            continue
        rest = line[len(lead):]
        name = rest[:rest.find(b" ")]
        at = rest.find(b" in folder ")
        if at < 0:
            names.append(name)
        else:
            names.append(rest[at + 11:rest.rfind(b" (")] + separator + name)
    return names


def judge_prune(report, text, status, encoding, problems):
    if report.get("status") != status:
        problems.append("status %r, the text's %d" % (report.get("status"), status))
    totals = re.search(rb"(?:dry run: would remove|removed) (\d+) of (\d+) archives, (\d+) bytes"
                       rb"(?: to be)? freed(?:; failures: (\d+))?", text)
    if totals:
        for key, value in (("removed", totals.group(1)), ("archives_listed", totals.group(2)),
                           ("bytes", totals.group(3)), ("failures", totals.group(4) or b"0")):
            if report.get(key) != int(value):
                problems.append("%s %r, the text's %s" % (key, report.get(key), value.decode()))
    elif report.get("result") != "stopped":
        problems.append("no totals in the text, and the result is %r" % report.get("result"))
    later = sum(int(found.group(1)) for found in
                (re.match(rb"kept: (\d+) archives .* stamped later than now", line)
                 for line in lines_of(text)) if found)
    if report.get("archives_later_than_now") != later:
        problems.append("archives_later_than_now %r, the text's %d" %
                        (report.get("archives_later_than_now"), later))
    passed = sum(1 for line in lines_of(text) if line.startswith(b"folder passed over: "))
    if report.get("folders_passed_over") != passed:
        problems.append("folders_passed_over %r, the text's %d" %
                        (report.get("folders_passed_over"), passed))
    if report.get("dry_run"):
        separator = b"\\" if encoding.startswith("cp") else b"/"
        said = named_by(text, b"would remove: ", separator)
        listed = [name_bytes(name, encoding) for name in report.get("would_remove", [])]
        left_out = report.get("would_remove_left_out")
        if listed != said[:len(listed)] or left_out != len(said) - len(listed):
            problems.append("would_remove %r and %r left out, the text's %r" %
                            (listed, left_out, said))


def main():
    folder, encoding = sys.argv[1], sys.argv[2]
    codes = {}
    with open(os.path.join(folder, "codes"), encoding="ascii") as table:
        for line in table:
            code, words = line.rstrip("\n").split("\t")
            codes[code] = words
    cases = sorted({name.split(".")[0] for name in os.listdir(folder) if name != "codes"})
    for case in cases:
        def read(part):
            with open(os.path.join(folder, case + "." + part), "rb") as file:
                return file.read()
        problems = []
        what = read("what").decode("utf-8", "replace")
        if read("json_err"):
            problems.append("standard error: %r" % read("json_err"))
        report = one_line_object(read("json"), problems)
        if report is not None:
            status = int(read("text_status"))
            if int(read("json_status")) != status:
                problems.append("exit status %s, the text's %d" %
                                (read("json_status").decode(), status))
            if read("kind") == b"check":
                judge_check(report, read("text"), status, codes, encoding, problems)
            else:
                judge_prune(report, read("text"), status, encoding, problems)
        for problem in problems:
            print("%s: %s" % (what, problem))


main()
