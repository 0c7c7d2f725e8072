#!/usr/bin/python3
"""Builds the MSI with wixl, then makes its summary information reproducible.

wixl writes a fresh package code and the current time into the summary
information on every run. Here the times become SOURCE_DATE_EPOCH and the
package code a digest of the package's own content, so that the same files
give the same bytes and any change to them gives a new package code, as
Windows Installer requires.

usage: msi.py WXS FILES OUT NAME=VALUE...
FILES is the folder of the files to install; each NAME=VALUE is a variable
of the .wxs. Runs with Debian's /usr/bin/python3, for python3-olefile.
"""
import hashlib
import os
import struct
import subprocess
import sys
import time
import uuid

import olefile

SUMMARY = "\x05SummaryInformation"
PID_REVNUMBER = 9  # the package code
PID_CREATE_DTM = 12
PID_LASTSAVE_DTM = 13
VT_LPSTR = 30
VT_FILETIME = 64
FILETIME_OF_EPOCH = 116444736000000000  # 1970-01-01 in 100 ns since 1601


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
    code = uuid.UUID(bytes=content_digest(ole, summary, code_at, code_length)[:16], version=5)
    summary[code_at : code_at + code_length] = ("{%s}" % str(code).upper()).encode("ascii") + b"\0"
    ole.write_stream(SUMMARY, bytes(summary))
    ole.close()


def main():
    if len(sys.argv) < 4:
        fail("usage: msi.py WXS FILES OUT NAME=VALUE...")
    wxs, files, out = sys.argv[1:4]
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    moment = int(epoch) if epoch else int(time.time())
    # The cabinet keeps each file's time: the same for every build.
    for name in os.listdir(files):
        if os.path.isfile(os.path.join(files, name)):
            os.utime(os.path.join(files, name), (moment, moment))
    # wixl takes the sources' paths relative to where it runs.
    command = ["wixl", "--arch", "x64", "--define", "Files=."]
    for variable in sys.argv[4:]:
        command += ["--define", variable]
    partial = os.path.abspath(out) + ".partial"
    command += ["--output", partial, os.path.abspath(wxs)]
    if subprocess.run(command, cwd=files).returncode != 0:
        fail("wixl failed")
    normalise(partial, moment)
    os.replace(partial, out)


if __name__ == "__main__":
    main()
