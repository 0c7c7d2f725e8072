#!/usr/bin/python3
"""Whether a signed program is the unsigned one plus its Authenticode
signature, with what every osslsigncode has (Debian 12's 2.5 has no
extract-data): the signed file with its signature removed (osslsigncode
remove-signature) must be the unsigned file byte for byte, but for the two
things signing changes besides appending the signature and naming it in the
security directory, both outside what the signature's digest covers: the PE
checksum, which signing computes anew, and the zero bytes that pad the file
to a multiple of 8, where the signature must start.

usage: signed_is_unsigned.py UNSIGNED SIGNED
Status 0 when it is; otherwise 1 and a line saying where they differ."""
import os
import struct
import subprocess
import sys
import tempfile

PE_CHECKSUM_AT = 4 + 20 + 64  # after "PE\0\0", the COFF header, 64 bytes of the optional header


def fail(message):
    sys.exit("signed_is_unsigned.py: " + message)


def without_checksum(data, name):
    if len(data) < 0x40 or data[:2] != b"MZ":
        fail(name + " is no program")
    (pe,) = struct.unpack_from("<I", data, 0x3C)
    if data[pe : pe + 4] != b"PE\0\0" or len(data) < pe + PE_CHECKSUM_AT + 4:
        fail(name + " has no PE header")
    at = pe + PE_CHECKSUM_AT
    return data[:at] + bytes(4) + data[at + 4 :]


def main():
    if len(sys.argv) != 3:
        fail("usage: signed_is_unsigned.py UNSIGNED SIGNED")
    unsigned_path, signed_path = sys.argv[1:]
    with open(signed_path, "rb") as signed, open(unsigned_path, "rb") as unsigned:
        if signed.read() == unsigned.read():
            fail(signed_path + " is the unsigned file itself: it carries no signature")
    with tempfile.TemporaryDirectory() as folder:
        removed_path = os.path.join(folder, "removed")
        removed = subprocess.run(["osslsigncode", "remove-signature", "-in", signed_path,
                                  "-out", removed_path], capture_output=True, text=True)
        if removed.returncode != 0:
            lines = (removed.stdout + removed.stderr).strip().splitlines()
            fail("osslsigncode remove-signature failed on %s (status %d): %s"
                 % (signed_path, removed.returncode, " / ".join(lines[-3:]) or "no message"))
        with open(removed_path, "rb") as opened:
            stripped = without_checksum(opened.read(), signed_path + " without its signature")
    with open(unsigned_path, "rb") as opened:
        unsigned = without_checksum(opened.read(), unsigned_path)
    padding = len(stripped) - len(unsigned)
    if not (0 <= padding < 8 and (padding == 0 or len(stripped) % 8 == 0)):
        fail("%s without its signature has %d bytes, %s %d" % (signed_path, len(stripped),
                                                             unsigned_path, len(unsigned)))
    if stripped[len(unsigned) :] != bytes(padding):
        fail("%s pads its file with bytes other than zeros" % signed_path)
    for at, (a, b) in enumerate(zip(unsigned, stripped)):
        if a != b:
            fail("%s without its signature differs from %s at byte %d" % (signed_path,
                                                                       unsigned_path, at))


if __name__ == "__main__":
    main()
