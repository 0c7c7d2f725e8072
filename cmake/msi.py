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

wixl also drops what the source asks for in four places, set here from the
source: the database code page (the Product's Codepage), a feature that
cannot be left out (Absent="disallow"), the properties a managed install may
pass to its server side (Property/@Secure, which wixl warns about: the
source it reads has them left out) and the place of the older version's
removal. And it writes no version for a program: the File table gets each
program's version and languages from its version resource, as Windows
Installer's file-versioning rules (what a repair or an upgrade replaces)
read them, and a versioned file loses its MsiFileHash row, which is for
unversioned files only. msibuild imports the tables.

usage: msi.py WXS FILES BINARIES OUT NAME=VALUE...
FILES is the folder of the files to install, BINARIES the folder of the
files the package carries but never installs (its Binary table); each
NAME=VALUE is a variable of the .wxs. Scope=perMachine or Scope=perUser
gives the scope's own variables too (SCOPES). Runs with Debian's /usr/bin/python3,
for python3-olefile and python3-pefile.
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
import pefile

SUMMARY = "\x05SummaryInformation"
PID_REVNUMBER = 9  # the package code
PID_CREATE_DTM = 12
PID_LASTSAVE_DTM = 13
VT_LPSTR = 30
VT_FILETIME = 64
FILETIME_OF_EPOCH = 116444736000000000  # 1970-01-01 in 100 ns since 1601
WIX = "{http://schemas.microsoft.com/wix/2006/wi}"
FEATURE_UI_DISALLOW_ABSENT = 16  # msidbFeatureAttributesUIDisallowAbsent
FILE_LANGUAGE_WIDTH = 20  # the File table's Language column, S20 in the schema
# What each scope of the package sets in the .wxs: the registry root of its
# values and of the other scope's, and where the install folder lies.
SCOPES = {
    "perMachine": {"Root": "HKLM", "OtherRoot": "HKCU", "BaseFolder": "ProgramFiles64Folder",
                   "ParentName": "."},
    "perUser": {"Root": "HKCU", "OtherRoot": "HKLM", "BaseFolder": "LocalAppDataFolder",
                "ParentName": "Programs"},
}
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


def source_for_wixl(wxs, folder):
    """The source without Secure=, which wixl warns about and ignores, and
    the properties it names. A Property element that only marks one as
    secure is left out whole: it has no value for the Property table."""
    ElementTree.register_namespace("", WIX[1:-1])
    # The preprocessor's instructions (<?if?>) are wixl's to read: kept.
    keeping = ElementTree.XMLParser(target=ElementTree.TreeBuilder(insert_pis=True))
    tree = ElementTree.parse(wxs, parser=keeping)
    product = tree.getroot().find(WIX + "Product")
    secure = []
    for element in list(product.iter(WIX + "Property")):
        if element.get("Secure") != "yes":
            continue
        secure.append(element.get("Id"))
        del element.attrib["Secure"]
        if element.get("Value") is None and len(element) == 0:
            product.remove(element)
    source = os.path.join(folder, "source.wxs")
    tree.write(source, encoding="utf-8", xml_declaration=True)
    return source, secure


def list_secure(package, folder, secure):
    """Adds the secure properties to those wixl lists (its WIX_ ones)."""
    if not secure:
        return
    lines = export_table(package, "Property")
    for i in range(3, len(lines)):
        fields = lines[i].split("\t")
        if fields[0] == "SecureCustomProperties":
            listed = fields[1].split(";")
            fields[1] = ";".join(listed + [name for name in secure if name not in listed])
            lines[i] = "\t".join(fields)
            break
    else:
        lines.insert(3, "SecureCustomProperties\t" + ";".join(secure))
    import_table(package, folder, "Property", "\n".join(lines))


def languages_of(program, path):
    """The languages VarFileInfo\\Translation lists, in its order, as the File
    table's decimal list. pefile keeps only the last pair of the value in its
    parsed entry, so the value's words are read from its place here."""
    languages = []
    for info in getattr(program, "FileInfo", []):
        for block in info:
            for var in getattr(block, "Var", []):
                if getattr(var, "entry", {}).keys() != {b"Translation"}:
                    continue
                key_end = program.get_rva_from_offset(var.get_file_offset()) + var.sizeof()
                key_end += 2 * (len("Translation") + 1)
                value = program.get_data((key_end + 3) & ~3, var.ValueLength)
                for at in range(0, len(value) - 3, 4):
                    (language,) = struct.unpack_from("<H", value, at)
                    if str(language) not in languages:
                        languages.append(str(language))
    if not languages:
        fail(path + " lists no language in its version resource")
    return ",".join(languages)


def version_of(path):
    """A program's version and languages, or None for a file that is no program."""
    with open(path, "rb") as opened:
        if opened.read(2) != b"MZ":
            return None
    program = pefile.PE(path, fast_load=True)
    program.parse_data_directories(
        directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    fixed = getattr(program, "VS_FIXEDFILEINFO", None)
    if not fixed:
        fail(path + " is a program without a version resource")
    version = "%d.%d.%d.%d" % (fixed[0].FileVersionMS >> 16, fixed[0].FileVersionMS & 0xFFFF,
                               fixed[0].FileVersionLS >> 16, fixed[0].FileVersionLS & 0xFFFF)
    languages = languages_of(program, path)
    program.close()
    return version, languages


def version_files(package, staged, folder):
    """Each program's version and languages into the File table; its
    MsiFileHash row out."""
    lines = export_table(package, "File")
    columns = lines[0].split("\t")
    name_at, version_at, language_at = (columns.index(c) for c in ("FileName", "Version",
                                                                    "Language"))
    versioned = []
    width = FILE_LANGUAGE_WIDTH
    for i in range(3, len(lines)):
        fields = lines[i].split("\t")
        if len(fields) != len(columns):
            continue
        # "SHORT~1.EXE|long name.exe", or the long name alone
        found = version_of(os.path.join(staged, fields[name_at].split("|")[-1]))
        if found is None:
            continue
        fields[version_at], fields[language_at] = found
        width = max(width, len(found[1]))
        lines[i] = "\t".join(fields)
        versioned.append(fields[0])
    if not versioned:
        return
    # The column holds 20 characters in Windows Installer's own schema, four
    # languages' numbers; the package's File table is made wide enough for
    # every list, as a list cut short would leave languages out.
    types = lines[1].split("\t")
    if types[language_at] != "S%d" % FILE_LANGUAGE_WIDTH:
        fail("the File table's Language column is %s, not S%d" % (types[language_at],
                                                                   FILE_LANGUAGE_WIDTH))
    if width > FILE_LANGUAGE_WIDTH:
        types[language_at] = "S%d" % width
        lines[1] = "\t".join(types)
        # An import keeps a table's columns as they are: only a table made
        # anew takes the wider one.
        if subprocess.run(["msibuild", package, "-q", "DROP TABLE `File`"]).returncode:
            fail("msibuild could not drop the File table to widen it")
    import_table(package, folder, "File", "\n".join(lines))
    for key in versioned:
        query = "DELETE FROM `MsiFileHash` WHERE `File_` = '%s'" % key
        if subprocess.run(["msibuild", package, "-q", query]).returncode:
            fail("msibuild could not delete the hash of " + key)


def staged_copy(source, target, moment):
    """A copy of a folder whose files all carry the given time."""
    shutil.copytree(source, target)
    for parent, _, names in os.walk(target):
        for name in names:
            os.utime(os.path.join(parent, name), (moment, moment))


def main():
    if len(sys.argv) < 5:
        fail("usage: msi.py WXS FILES BINARIES OUT NAME=VALUE...")
    wxs, files, binaries, out = sys.argv[1:5]
    epoch = os.environ.get("SOURCE_DATE_EPOCH", "")
    if not epoch.isdigit():
        fail("SOURCE_DATE_EPOCH must hold the files' time, in seconds since 1970")
    moment = int(epoch)
    with tempfile.TemporaryDirectory() as folder:
        staged = os.path.join(folder, "files")
        staged_copy(files, staged, moment)
        staged_copy(binaries, os.path.join(folder, "binaries"), moment)
        source, secure = source_for_wixl(wxs, folder)
        # wixl takes the sources' paths relative to where it runs.
        command = ["wixl", "--arch", "x64", "--define", "Files=.", "--define",
                   "Binaries=../binaries"]
        variables = sys.argv[5:]
        scopes = [v.split("=", 1)[1] for v in variables if v.startswith("Scope=")]
        if len(scopes) != 1 or scopes[0] not in SCOPES:
            fail("give one Scope=, of " + ", ".join(sorted(SCOPES)))
        variables += ["%s=%s" % pair for pair in sorted(SCOPES[scopes[0]].items())]
        for variable in variables:
            command += ["--define", variable]
        partial = os.path.join(folder, "package.msi")
        command += ["--output", partial, source]
        if subprocess.run(command, cwd=staged).returncode != 0:
            fail("wixl failed")
        apply_source(partial, wxs, folder)
        list_secure(partial, folder, secure)
        version_files(partial, staged, folder)
        normalise(partial, moment)
        shutil.copyfile(partial, out + ".partial")
        os.replace(out + ".partial", out)


if __name__ == "__main__":
    main()
