#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes a manual page as HTML for the Windows ZIP: the page as the Command Prompt user reads it.

  page.py MANDOC PAGE.1 OUT.html NAME...

NAME... are the programs whose pages the ZIP holds. From the page's source it
- gives the examples for cmd.exe: the prompt C:\\veltrand>, the status from %ERRORLEVEL% on a
  line of its own and the size of a file from for's %~z (a count of lines goes); an
  example that only a POSIX shell can run (a pipe into a POSIX tool, <(...), /dev/full) is left
  out with the paragraph that leads to it;
- puts a WINDOWS section in place of the signal paragraphs of EXIT STATUS (SIGPIPE, SIGXFSZ,
  ulimit and kill are POSIX only);
- points SEE ALSO at the other pages in the ZIP and at README.txt;
then renders it with mandoc, with the ZIP's stylesheet manual.css, puts a bar of links to the
ZIP's pages at the top, and makes each name(1) of a page in the ZIP a link to it.
"""
import html
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from manpage import example_blocks, section_title, sections  # noqa: E402  the pages' markup

PROMPT = r"C:\eveltrand> "
POSIX_ONLY = ("<(", "/dev/", "| ", "cmp ", "paste ", "ulimit", "kill ")
SIGNALS = ("SIGPIPE", "SIGFPE", "SIGXFSZ")


def paragraphs(body):
    """A section's body split before each .PP; each part keeps its .PP line."""
    parts = [[]]
    for line in body:
        if line == ".PP" and parts[-1]:
            parts.append([])
        parts[-1].append(line)
    return parts


def command_lines(line):
    """A shell example's command line as the Command Prompt's lines."""
    command = line[2:]
    m = re.match(r'^(.*); echo "status \$\?"$', command)
    if m:
        return [PROMPT + m.group(1), PROMPT + "echo status %ERRORLEVEL%"]
    m = re.match(r"^wc \\-c < (\S+)$", command)
    if m:
        return [PROMPT + f"for %I in ({m.group(1)}) do @echo %~zI"]
    return [PROMPT + command]


def windows_examples(body):
    """The examples for cmd.exe: each paragraph with a shell-only example goes, with its lead."""
    parts = paragraphs(body)
    kept = []
    for part in parts:
        example = [line for line in part if line.startswith("$ ")]
        if any(any(p in line for p in POSIX_ONLY) for line in example):
            if kept and not any(line == ".EX" for line in kept[-1]):
                kept.pop()  # the paragraph that leads to it
            continue
        lines = []
        skipping = False
        for line in part:
            if line.startswith("$ ") or line == ".EE":
                # A count of lines has no command of cmd.exe's own that every Windows has the
                # same: it goes, with what it prints; the size of the file stays.
                skipping = line.startswith("$ wc \\-l ")
                if skipping:
                    continue
            if skipping:
                continue
            if line.startswith("$ "):
                lines.extend(command_lines(line))
                continue
            if re.match(r"^status \d+$", line):
                # The status is asked for after the command's own lines on standard error.
                at = max(k for k, l in enumerate(lines) if l.endswith("%ERRORLEVEL%"))
                lines.append(lines.pop(at))
            lines.append(line)
        kept.append(lines)
    lines = [line for part in kept for line in part]
    while lines and lines[0] == ".PP":  # the first paragraph went
        lines.pop(0)
    return lines


def windows_section(name):
    return [
        ".SH WINDOWS",
        "This page comes with the Windows build.",
        "Its examples are for the Command Prompt (cmd.exe) in the folder of the",
        "programs, C:\\eveltrand in README.txt; there",
        ".B echo status %ERRORLEVEL%",
        "on a line of its own shows the status of the command before it, and",
        ".B >",
        "writes the program's bytes unchanged.",
        "Examples that need a POSIX shell (paste with process substitution, cmp,",
        "head, /dev/full) are left out.",
        ".PP",
        "Windows has no signals: SIGPIPE, SIGXFSZ, the file-size limit of",
        ".B ulimit",
        "and",
        ".B kill",
        "are POSIX only.",
        "A pipe whose reader has gone ends the run with status 1 and the line",
        f'.B "{name}: write error on standard output: Broken pipe"',
        "on standard error.",
    ]


def windows_page(source, name, names):
    out = []
    for heading, body in sections(source.split("\n")):
        if heading is None:
            out.extend(body)
            continue
        title = section_title(heading)
        if title == "EXIT STATUS":
            body = [line for part in paragraphs(body)
                    if not any(s in line for line in part for s in SIGNALS) for line in part]
            out += [heading] + body + windows_section(name)
        elif title == "EXAMPLES":
            out += [heading] + windows_examples(body)
        elif title == "SEE ALSO":
            others = [n for n in names if n != name]
            out.append(heading)
            out += [f".BR {n} (1)" + ("," if k < len(others) - 1 else "") for k, n in enumerate(others)]
            out += [".PP", "README.txt, in this folder, has the recipes for Python with numpy, gnuplot",
                    "and SoX, and says how to open a Command Prompt here.", ""]
        else:
            out += [heading] + body
    return "\n".join(out)


def exact_examples(rendered, source):
    """The HTML with each example block as its lines stand in the source: mandoc's HTML puts a
    break before every line that starts with a space and drops the empty lines written \\&."""
    examples = [html.escape("\n".join(lines), quote=False)
                for _, lines in example_blocks(source.split("\n"), "the Windows page")]
    pres = re.findall(r"<pre>.*?</pre>", rendered, re.S)
    if len(pres) != len(examples):
        sys.exit(f"{len(pres)} example blocks in the HTML, {len(examples)} in the page")
    it = iter(examples)
    return re.sub(r"<pre>.*?</pre>", lambda m: f"<pre>{next(it)}</pre>", rendered, flags=re.S)


def main():
    mandoc, page, html, names = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    name = re.sub(r"\.1$", "", page.replace("\\", "/").split("/")[-1])
    with open(page, encoding="utf-8") as f:
        source = f.read()
    windows = windows_page(source, name, names)
    rendered = subprocess.run([mandoc, "-Thtml", "-Ostyle=manual.css"], input=windows,
                              capture_output=True, text=True, check=True).stdout
    rendered = exact_examples(rendered, windows)
    # A bar of the ZIP's pages at the top, and each page's name followed by (1) a link to it.
    bar = "".join(f'<a href="{n}.html"' + (' aria-current="page"' if n == name else "") + f">{n}</a>"
                  for n in names)
    rendered = rendered.replace("<body>\n", f'<body>\n<nav class="pages">{bar}<a href="README.txt">README.txt</a></nav>\n', 1)
    for other in names:
        rendered = rendered.replace(f"<b>{other}</b>(1)", f'<a href="{other}.html"><b>{other}</b>(1)</a>')
    with open(html, "w", encoding="utf-8") as f:
        f.write(rendered)


if __name__ == "__main__":
    main()
