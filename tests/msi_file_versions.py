#!/usr/bin/python3
"""What cmake/msi.py gives the File table of a program: its version and every
language its version resource lists, in order and once each (pefile's own
reading of the list keeps only the last), and nothing for a file that is no
program.

usage: msi_file_versions.py CMAKE_FOLDER PROGRAM TEXT_FILE
PROGRAM is tests/windows_helpers/listed_languages.exe."""
import sys

sys.path.insert(0, sys.argv[1])
import msi  # noqa: E402

program, text = sys.argv[2:4]
failed = False
for path, expected in ((program, ("1.2.3.4", "1033,1041,1031")), (text, None)):
    found = msi.version_of(path)
    if found != expected:
        print("%s: %r, not %r" % (path, found, expected))
        failed = True
sys.exit(1 if failed else 0)
