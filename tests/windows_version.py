#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the version resource of each Windows program of a build against the toolkit:
product Veltrand, the build's version (as text and as the fixed file and product versions),
and "NAME: SUMMARY" as its description, SUMMARY being what toolkit.json says the program does.

    tests/windows_version.py BUILD_DIR [FOLDER]

reads the programs of the build's toolkit.json, or with FOLDER those in that folder under
their names (the ZIP unpacked). The resource is read from the program's file itself (the PE
resource section, RT_VERSION), as File Explorer's Properties read it; prints one line a
program, each string that differs or is missing, and ends with status 1 then.
"""
import json
import os
import struct
import sys

RT_VERSION = 16


def sections(image):
    """The section table of a PE file: (name, virtual address, size in the file, file offset)."""
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    if image[pe:pe + 4] != b"PE\0\0":
        raise ValueError("no PE signature")
    count, optional_size = struct.unpack_from("<H12xH", image, pe + 6)
    table = pe + 24 + optional_size
    for i in range(count):
        name, _, address, size, offset = struct.unpack_from("<8sIIII", image, table + 40 * i)
        yield name.rstrip(b"\0").decode(), address, size, offset


def version_resource(image):
    """The bytes of the first RT_VERSION resource, or None."""
    rsrc = next((s for s in sections(image) if s[0] == ".rsrc"), None)
    if rsrc is None:
        return None
    _, base, _, offset = rsrc

    def entries(directory):
        named, numbered = struct.unpack_from("<12xHH", image, offset + directory)
        for i in range(named + numbered):
            ident, target = struct.unpack_from("<II", image, offset + directory + 16 + 8 * i)
            yield ident, target

    def first_leaf(target):
        while target & 0x80000000:
            target = next(entries(target & 0x7FFFFFFF))[1]
        address, size = struct.unpack_from("<II", image, offset + target)
        return image[offset + address - base:offset + address - base + size]

    for ident, target in entries(0):
        if ident == RT_VERSION:
            return first_leaf(target)
    return None


def version_nodes(data, at, end):
    """The nodes of a VS_VERSIONINFO tree between at and end: (key, value bytes, is text,
    children), each node aligned on 4 bytes."""
    while at + 6 <= end:
        length, value_length, is_text = struct.unpack_from("<HHH", data, at)
        if length == 0:
            break
        key_end = at + 6
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = data[at + 6:key_end].decode("utf-16-le")
        value_at = (key_end + 2 + 3) & ~3
        value_size = value_length * 2 if is_text else value_length
        value = data[value_at:value_at + value_size]
        children_at = (value_at + value_size + 3) & ~3
        yield key, value, is_text, list(version_nodes(data, children_at, at + length))
        at = (at + length + 3) & ~3


def version_strings(data):
    """The StringFileInfo texts and the fixed versions (VS_FIXEDFILEINFO) of a version resource."""
    (root_key, fixed, _, children), = version_nodes(data, 0, len(data))
    if root_key != "VS_VERSION_INFO" or struct.unpack_from("<I", fixed)[0] != 0xFEEF04BD:
        raise ValueError("no VS_VERSION_INFO")
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<4I", fixed, 8)
    dotted = lambda ms, ls: f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}"
    strings = {"(fixed file version)": dotted(file_ms, file_ls),
               "(fixed product version)": dotted(product_ms, product_ls)}
    for key, _, _, tables in children:
        if key == "StringFileInfo":
            for _, _, _, texts in tables:
                for name, value, _, _ in texts:
                    strings[name] = value.decode("utf-16-le").rstrip("\0")
    return strings


def main():
    build = sys.argv[1]
    folder = sys.argv[2] if len(sys.argv) > 2 else None
    with open(os.path.join(build, "toolkit.json"), encoding="utf-8") as f:
        kit = json.load(f)
    version = kit["version"]
    failed = False
    for program in kit["programs"]:
        name = program["name"]
        path = os.path.join(build, program["path"])
        if folder is not None:
            path = os.path.join(folder, os.path.basename(path))
        with open(path, "rb") as f:
            data = version_resource(f.read())
        if data is None:
            print(f"{path}: no version resource")
            failed = True
            continue
        found = version_strings(data)
        wanted = {"ProductName": "Veltrand", "ProductVersion": version, "FileVersion": version,
                  "(fixed file version)": version, "(fixed product version)": version,
                  "FileDescription": f"{name}: {program['summary']}",
                  "OriginalFilename": os.path.basename(path)}
        wrong = [key for key, value in wanted.items() if found.get(key) != value]
        print(f"{path}: {found.get('ProductName')} {found.get('ProductVersion')}, {found.get('FileDescription')!r}")
        for key in wrong:
            print(f"  {key} is {found.get(key)!r}, where {wanted[key]!r} is wanted")
        failed |= bool(wrong)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
