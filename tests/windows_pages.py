#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the Command Prompt examples of the ZIP's manual pages in Wine's cmd and compares what
they print with what the pages show.

  windows_pages.py FOLDER PAGE.html...

FOLDER is the unpacked ZIP, where the examples run (the pages' prompt is C:\\veltrand>). The
commands of a page's example blocks run in one cmd.exe, as a batch file; each block's standard
output and error together are compared with the block's other lines, without white space at the ends of
lines. Prints one line a block; exit status 1 if any differs, if a page has no example block
(its prompt is not the one above), or if cmd.exe does not end within TIMEOUT seconds.
"""
import html
import re
import subprocess
import sys

import harness

PROMPT = "C:\\veltrand> "
MARK = "@@ example "
TIMEOUT = 120


def blocks(page):
    """Each example block of a page: its commands and the lines they should print."""
    with open(page, encoding="utf-8") as f:
        text = f.read()
    for pre in re.findall(r"<pre>(.*?)</pre>", text, re.S):
        lines = html.unescape(re.sub(r"<[^>]+>", "", pre)).split("\n")
        if any(line.startswith(PROMPT) for line in lines):
            yield ([line[len(PROMPT):] for line in lines if line.startswith(PROMPT)],
                   [line.rstrip() for line in lines if not line.startswith(PROMPT)])


def trimmed(lines):
    while lines and lines[0] == "":
        lines = lines[1:]
    while lines and lines[-1] == "":
        lines = lines[:-1]
    return lines


def run_batch(folder, page):
    """Runs examples.bat in Wine's cmd; a run that Wine itself spoiled (tests/host_crashes) is
    started again, at most twice, each time printed and counted."""
    words = ["wine", "cmd", "/c", "examples.bat"]
    for attempt in range(harness.STARTS_AGAIN + 1):
        run = subprocess.run(words, cwd=folder, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, text=True, errors="replace", timeout=TIMEOUT)
        reason = harness.host_crash_reason({"start": {"launcher": ["wine"]}}, b"", run.stdout.encode(),
                                           run.returncode)
        if reason is None or attempt == harness.STARTS_AGAIN:
            return run
        print(f"started again after a host's own crash ({reason}): the examples of {page.split('/')[-1]}")
        harness.report_start_again(words + [page.split("/")[-1]], reason)
    return run


def main():
    folder, pages = sys.argv[1], sys.argv[2:]
    failed = 0
    for page in pages:
        # All the blocks of a page in one batch file, as README.txt says a prompt's lines go
        # into one (a for loop's % doubled), each block's output after a line of its own.
        examples = list(blocks(page))
        if not examples:
            failed = 1
            print(f"FAIL {page.split('/')[-1]}: no example block with the prompt {PROMPT.strip()}")
            continue
        batch = ["@echo off"]
        for k, (commands, _) in enumerate(examples):
            batch += [f"echo {MARK}{k}"] + [c.replace("%", "%%") if c.startswith("for ") else c for c in commands]
        with open(f"{folder}/examples.bat", "w", newline="\r\n") as f:
            f.write("\n".join(batch) + "\n")
        try:
            run = run_batch(folder, page)
        except subprocess.TimeoutExpired:
            failed = 1
            print(f"FAIL {page.split('/')[-1]}: cmd.exe did not end within {TIMEOUT} seconds")
            continue
        outputs = run.stdout.replace("\r\n", "\n").split(MARK)[1:]
        for k, (commands, want) in enumerate(examples):
            got = [line.rstrip() for line in outputs[k].split("\n")[1:]] if k < len(outputs) else []
            name = f"{page.split('/')[-1]} example {k + 1} ({commands[0]})"
            if trimmed(got) == trimmed(want):
                print(f"pass {name}")
            else:
                failed = 1
                print(f"FAIL {name}:\n  want {trimmed(want)}\n  got  {trimmed(got)}")
    return failed


if __name__ == "__main__":
    sys.exit(main())
