#!/usr/bin/python3
"""What scripts/lib/signed_is_unsigned.py lets pass: a program signed with a
throwaway certificate (osslsigncode sign), and that file with its PE
checksum changed, which the signature's digest does not cover; and what it
refuses: the unsigned file itself, and the signed one with one byte changed
beside the checksum, in the program's body, in its last byte, or in the
zeros padding it to the signature.

usage: signed_is_unsigned_test.py SCRIPT PROGRAM"""
import os
import struct
import subprocess
import sys
import tempfile

script, program = sys.argv[1:3]


def run(*command):
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("%s failed: %s" % (" ".join(command), done.stdout + done.stderr))


with tempfile.TemporaryDirectory() as folder:
    key, certificate = os.path.join(folder, "key.pem"), os.path.join(folder, "cert.pem")
    run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out",
        certificate, "-days", "2", "-subj", "/CN=signed_is_unsigned test")
    signed_path = os.path.join(folder, "signed.exe")
    run("osslsigncode", "sign", "-certs", certificate, "-key", key, "-in", program, "-out",
        signed_path)
    with open(program, "rb") as opened:
        unsigned = opened.read()
    with open(signed_path, "rb") as opened:
        signed = opened.read()
    (pe,) = struct.unpack_from("<I", signed, 0x3C)
    padding = (8 - len(unsigned) % 8) % 8

    def changed(at):
        data = bytearray(signed)
        data[at] ^= 0x01
        return bytes(data)

    cases = [
        ("signed", signed, True),
        ("its checksum changed", changed(pe + 4 + 20 + 64), True),
        ("unsigned", unsigned, False),
        ("the byte before the checksum changed", changed(pe + 4 + 20 + 64 - 1), False),
        ("the byte after the checksum changed", changed(pe + 4 + 20 + 64 + 4), False),
        ("a byte of the body changed", changed(len(unsigned) // 2), False),
        ("its last byte changed", changed(len(unsigned) - 1), False),
    ]
    if padding:
        cases.append(("a byte of its padding changed", changed(len(unsigned)), False))
    failed = False
    for what, data, passes in cases:
        path = os.path.join(folder, "case.exe")
        with open(path, "wb") as opened:
            opened.write(data)
        done = subprocess.run(["/usr/bin/python3", script, program, path],
                              capture_output=True, text=True)
        if (done.returncode == 0) != passes:
            print("%s: status %d, %s: %s" % (what, done.returncode,
                                             "refused" if passes else "passed",
                                             (done.stdout + done.stderr).strip()))
            failed = True
    if not padding:
        print("the program needs no padding: the padding's case is not run")
sys.exit(1 if failed else 0)
