#!/usr/bin/python3
"""Builds the MSI with wixl, then makes it what its source asks for and
reproducible.

wixl writes a fresh package code and the current time into the summary
information on every run. Here the times become SOURCE_DATE_EPOCH (required:
a build without it would not be reproducible) and the package code a
name-based UUID of a digest of the package's own content, so that the same
files give the same bytes and any change to them gives a new package code,
as Windows Installer requires. The cabinet keeps each file's time: the files
are copied aside with that time, and the folder given is left as it is.

wixl also drops two things the source asks for, set here from the source:
the database code page (the Product's Codepage) and a feature that cannot be
left out (Absent="disallow"); msibuild imports them.

usage: msi.py WXS FILES OUT NAME=VALUE...
FILES is the folder of the files to install; each NAME=VALUE is a variable
of the .wxs. Runs with Debian's /usr/bin/python3, for python3-olefile.
"""
import hashlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import uuid
import xml.etree.ElementTree as ElementTree

import olefile

SUMMARY = "\x05SummaryInformation"
PID_REVNUMBER = 9  # the package code
PID_CREATE_DTM = 12
PID_LASTSAVE_DTM = 13
VT_LPSTR = 30
VT_FILETIME = 64
FILETIME_OF_EPOCH = 116444736000000000  # 1970-01-01 in 100 ns since 1601
WIX = "{http://schemas.microsoft.com/wix/2006/wi}"
FEATURE_UI_DISALLOW_ABSENT = 16  # msidbFeatureAttributesUIDisallowAbsent
# The namespace of package codes: each is the version 5 (SHA-1, name-based)
# UUID of the SHA-256 of the package's content in this namespace.
PACKAGE_CODE_NAMESPACE = uuid.UUID("4F1C8C3E-2B7A-4E55-9D0E-6A3B1C9E2F47")


def fail(message):
    sys.exit("msi.py: " + message)


def property_offsets(summary):
    """Offsets in the stream of each property's type field, by id."""
    (sections,) = struct.unpack_from("<I", summary, 24)
    if sections < 1:
        fail("the summary information has no section")
    (section,) = struct.unpack_from("<I", summary, 44)
    (count,) = struct.unpack_from("<I", summary, section + 4)
    offsets = {}
    for i in range(count):
        pid, offset = struct.unpack_from("<II", summary, section + 8 + 8 * i)
        offsets[pid] = section + offset
    return offsets


def typed_value(summary, offsets, pid, vt):
    """Offset and length of a property's value, after checking its type."""
    if pid not in offsets:
        fail("the summary information lacks property %d" % pid)
    at = offsets[pid]
    (found,) = struct.unpack_from("<I", summary, at)
    if found != vt:
        fail("property %d has type %d, not %d" % (pid, found, vt))
    if vt == VT_FILETIME:
        return at + 4, 8
    (length,) = struct.unpack_from("<I", summary, at + 4)
    return at + 8, length


def set_times(summary, offsets, moment):
    filetime = struct.pack("<Q", FILETIME_OF_EPOCH + moment * 10000000)
    for pid in (PID_CREATE_DTM, PID_LASTSAVE_DTM):
        at, length = typed_value(summary, offsets, pid, VT_FILETIME)
        summary[at : at + length] = filetime


def content_digest(ole, summary, code_at, code_length):
    """SHA-256 of every stream, the summary's package code left blank."""
    blanked = bytearray(summary)
    blanked[code_at : code_at + code_length] = bytes(code_length)
    digest = hashlib.sha256()
    for path in sorted(ole.listdir(streams=True, storages=False)):
        name = "/".join(path)
        data = bytes(blanked) if name == SUMMARY else ole.openstream(path).read()
        digest.update(struct.pack("<I", len(name.encode("utf-8"))) + name.encode("utf-8"))
        digest.update(struct.pack("<Q", len(data)) + data)
    return digest.digest()


def normalise(path, moment):
    ole = olefile.OleFileIO(path, write_mode=True)
    summary = bytearray(ole.openstream(SUMMARY).read())
    offsets = property_offsets(summary)
    set_times(summary, offsets, moment)
    code_at, code_length = typed_value(summary, offsets, PID_REVNUMBER, VT_LPSTR)
    # "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" and its terminating zero
    if code_length != 39:
        fail("the package code has %d bytes, not 39" % code_length)
    digest = content_digest(ole, summary, code_at, code_length)
    code = uuid.uuid5(PACKAGE_CODE_NAMESPACE, digest.hex())
    summary[code_at : code_at + code_length] = ("{%s}" % str(code).upper()).encode("ascii") + b"\0"
    ole.write_stream(SUMMARY, bytes(summary))
    ole.close()


def import_table(package, folder, name, text):
    """Imports a table, as msiinfo exports it, into the package."""
    with open(os.path.join(folder, name + ".idt"), "w", encoding="ascii", newline="\n") as idt:
        idt.write(text)
    if subprocess.run(["msibuild", package, "-i", os.path.join(folder, name + ".idt")]).returncode:
        fail("msibuild could not import " + name)


def export_table(package, name):
    """A table as msiinfo exports it: its lines, the three of its header first."""
    exported = subprocess.run(["msiinfo", "export", package, name], capture_output=True,
                              text=True)
    if exported.returncode:
        fail("msiinfo could not export the %s table" % name)
    return exported.stdout.split("\n")


def remove_older_after_validation(package, folder):
    """The older version goes right after InstallValidate, as MajorUpgrade's
    default schedule has it. wixl places RemoveExistingProducts by an order of
    its own that the custom actions' names change, and after InstallFinalize
    a downgrade goes through."""
    lines = export_table(package, "InstallExecuteSequence")
    rows = {}
    for i in range(3, len(lines)):
        fields = lines[i].split("\t")
        if len(fields) == 3:
            rows[fields[0]] = i
    if "RemoveExistingProducts" not in rows or "InstallValidate" not in rows:
        fail("no RemoveExistingProducts or InstallValidate in the package")
    after = int(lines[rows["InstallValidate"]].split("\t")[2]) + 1
    taken = {lines[i].split("\t")[2] for n, i in rows.items() if n != "RemoveExistingProducts"}
    if str(after) in taken:
        fail("the sequence number after InstallValidate is taken")
    fields = lines[rows["RemoveExistingProducts"]].split("\t")
    fields[2] = str(after)
    lines[rows["RemoveExistingProducts"]] = "\t".join(fields)
    import_table(package, folder, "InstallExecuteSequence", "\n".join(lines))


def apply_source(package, wxs, folder):
    """What wixl drops of the source: the code page, the features that stay,
    the place of the older version's removal."""
    product = ElementTree.parse(wxs).getroot().find(WIX + "Product")
    codepage = product.get("Codepage")
    if codepage:
        import_table(package, folder, "_ForceCodepage", "\n\n%s\t_ForceCodepage\n" % codepage)
    if product.find(WIX + "MajorUpgrade") is not None:
        remove_older_after_validation(package, folder)
    kept = {f.get("Id") for f in product.iter(WIX + "Feature") if f.get("Absent") == "disallow"}
    if not kept:
        return
    lines = export_table(package, "Feature")
    attributes = lines[0].split("\t").index("Attributes")
    for i in range(3, len(lines)):
        fields = lines[i].split("\t")
        if fields[0] in kept:
            fields[attributes] = str(int(fields[attributes]) | FEATURE_UI_DISALLOW_ABSENT)
            kept.discard(fields[0])
            lines[i] = "\t".join(fields)
    if kept:
        fail("features missing from the package: " + ", ".join(sorted(kept)))
    import_table(package, folder, "Feature", "\n".join(lines))


def main():
    if len(sys.argv) < 4:
        fail("usage: msi.py WXS FILES OUT NAME=VALUE...")
    wxs, files, out = sys.argv[1:4]
    epoch = os.environ.get("SOURCE_DATE_EPOCH", "")
    if not epoch.isdigit():
        fail("SOURCE_DATE_EPOCH must hold the files' time, in seconds since 1970")
    moment = int(epoch)
    with tempfile.TemporaryDirectory() as folder:
        staged = os.path.join(folder, "files")
        shutil.copytree(files, staged)
        for parent, _, names in os.walk(staged):
            for name in names:
                os.utime(os.path.join(parent, name), (moment, moment))
        # wixl takes the sources' paths relative to where it runs.
        command = ["wixl", "--arch", "x64", "--define", "Files=."]
        for variable in sys.argv[4:]:
            command += ["--define", variable]
        partial = os.path.join(folder, "package.msi")
        command += ["--output", partial, os.path.abspath(wxs)]
        if subprocess.run(command, cwd=staged).returncode != 0:
            fail("wixl failed")
        apply_source(partial, wxs, folder)
        normalise(partial, moment)
        shutil.copyfile(partial, out + ".partial")
        os.replace(out + ".partial", out)


if __name__ == "__main__":
    main()
