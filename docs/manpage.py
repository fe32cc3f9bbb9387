# SPDX-License-Identifier: MIT
"""The manual pages' markup, read one way for every reader: the examples' test
(tests/examples), the page's view of the arguments (web/manual.py) and the Windows ZIP's HTML
pages (docs/windows/page.py).

The pages are written in the man macros with few requests: .SH sections, .TP/.PP paragraphs,
the font macros (.B, .I and their pairs), .EX/.EE example blocks, comments (.\\"), and the
escapes of ESCAPES below. An escape outside that table is an error, so that no reader passes a
page's markup on as text.
"""
import re

# Every escape the pages use, and the text it stands for.
ESCAPES = {
    r"\-": "-", r"\&": "", r"\|": "", r"\e": "\\", r"\~": " ", r"\ ": " ",
    r"\fB": "", r"\fI": "", r"\fR": "", r"\fP": "",
    r"\(aq": "'", r"\(dq": '"', r"\(rs": "\\", r"\(ti": "~", r"\(ha": "^",
    r"\(<=": "\u2264", r"\(>=": "\u2265", r"\(mu": "\u00d7", r"\(em": "\u2014",
    r"\(*p": "\u03c0", r"\(pc": "\u00b7",
}
ESCAPE_RE = re.compile(r"\\(\(..|f.|.)")
FONT_MACRO_RE = re.compile(r"^\.(I|B|IR|RI|BR|RB|IB|BI)\s+(.*)$")


def unescape(text, where="a page"):
    """The text with each escape resolved; raises ValueError, naming where, for an escape that
    is not in ESCAPES."""
    def one(m):
        if m.group(0) not in ESCAPES:
            raise ValueError(f"{where}: escape {m.group(0)} is not understood by the pages' reader")
        return ESCAPES[m.group(0)]
    return ESCAPE_RE.sub(one, text)


def plain(line, where="a page"):
    """The text of a line: a font macro's arguments joined, escapes resolved."""
    m = FONT_MACRO_RE.match(line)
    if m:
        parts = re.findall(r'"([^"]*)"|(\S+)', m.group(2))
        line = "".join(a or b for a, b in parts)
    return unescape(line, where)


def is_request(line):
    """A request or a macro (.TP, .ta, a comment), not text."""
    return line.startswith((".", "'"))


def section_title(heading):
    """The title of a .SH line."""
    return heading[3:].strip().strip('"')


def sections(lines):
    """The page as (heading line or None, body lines) pairs, in order."""
    out = [(None, [])]
    for line in lines:
        if line.startswith(".SH"):
            out.append((line, []))
        else:
            out[-1][1].append(line)
    return out


def example_blocks(lines, where="a page"):
    """The .EX/.EE blocks: [(line number of the block's first line, from 1; its text lines with
    their escapes resolved)]. Requests in a block (.ta, say) are no text."""
    found = []
    i = 0
    while i < len(lines):
        if lines[i].strip() != ".EX":
            i += 1
            continue
        start = i + 1
        body = []
        i += 1
        while i < len(lines) and lines[i].strip() != ".EE":
            if not is_request(lines[i]):
                body.append(unescape(lines[i], f"{where}:{i + 1}"))
            i += 1
        found.append((start, body))
    return found
