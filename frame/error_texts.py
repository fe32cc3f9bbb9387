#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes frame/error_texts.h, the words of the write-error line: every error number the Linux
C library's <cerrno> names, with the text its strerror gives it (the GNU C library's words), as
rows {NAME, "text"} that frame/error_text.cpp searches. A host whose C library lacks a name
(Windows has no EDQUOT, WASI no ENOSR) has the row under the number it gives such an error,
unnamed_error plus the Linux number.

  error_texts.py CXX HEADER           write HEADER
  error_texts.py CXX HEADER --check   exit 1, naming the first row that differs, when HEADER is
                                      not what this would write

CXX is the host's C++ compiler, whose preprocessor lists the names.
"""
import os
import re
import subprocess
import sys


def errors(cxx):
    """(name, number, alias) of each errno macro, in the order of the numbers, an alias (a name
    defined as another) after the name it stands for."""
    macros = subprocess.run([cxx, "-E", "-dM", "-x", "c++", "-"], input="#include <cerrno>\n",
                            capture_output=True, text=True, check=True).stdout
    defined = dict(re.findall(r"^#define (E[A-Z0-9]+) (\w+)$", macros, re.M))
    rows = []
    for name, value in defined.items():
        alias = value in defined
        while value in defined:
            value = defined[value]
        if value.isdigit():
            rows.append((int(value), alias, name))
    return [(name, number, alias) for number, alias, name in sorted(rows)]


def header(cxx):
    lines = ["// SPDX-License-Identifier: MIT",
             "// Written by frame/error_texts.py from the GNU C library's strerror; do not edit. Rows of",
             "// frame/error_text.cpp's table: each error number Linux's <cerrno> names and its text, under",
             "// the host's name for it, or where the host's C library has none, unnamed_error plus the",
             "// Linux number."]
    for name, number, alias in errors(cxx):
        text = os.strerror(number).replace("\\", "\\\\").replace('"', '\\"')
        lines += [f"#ifdef {name}", f'{{{name}, "{text}"}},']
        if not alias:
            lines += ["#else", f'{{unnamed_error + {number}, "{text}"}},']
        lines.append("#endif")
    return "\n".join(lines) + "\n"


def main():
    cxx, path = sys.argv[1], sys.argv[2]
    text = header(cxx)
    if sys.argv[3:] == ["--check"]:
        with open(path, encoding="utf-8") as f:
            have = f.read()
        if have == text:
            return 0
        want_lines, have_lines = text.split("\n"), have.split("\n")
        for n, (w, h) in enumerate(zip(want_lines, have_lines), 1):
            if w != h:
                print(f"{path}:{n}: is {h!r}, the C library gives {w!r}")
                break
        else:
            print(f"{path}: {len(have_lines)} lines, the C library gives {len(want_lines)}")
        print("regenerate it: cmake --build build/release --target error_texts_header")
        return 1
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
