#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The scripts' start again (tests/harness.py's run): a stand-in launcher named wine or env ends
its first runs as the case says, then runs the command; a run is started again only while it
ends as a host's own crash, at most twice, and each start again is in the list the caller gives
and in CHECK_RESULTS/started-again.txt. Exits 1 on a case that fails."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

LOADER = "Inconsistency detected by ld.so: dl-fini.c: 87: _dl_fini: Assertion failed!"
LAUNCHER = """#!/bin/sh
# The first $CRASHES runs end with $CRASH_STATUS and $CRASH_ERROR on standard error.
n=$(cat "$COUNT" 2>/dev/null || echo 0)
echo $((n + 1)) >"$COUNT"
if [ "$n" -lt "$CRASHES" ]; then
  printf '%s' "$CRASH_OUT"
  [ -z "$CRASH_ERROR" ] || printf '%s\\n' "$CRASH_ERROR" >&2
  exit "$CRASH_STATUS"
fi
exec "$@"
"""

# name, launcher, crashes, status, output, error; then the starts again and the status the
# caller gets.
CASES = [
    ("Wine's loader once", "wine", 1, 127, "", LOADER, 1, 0),
    ("Wine's loader every time: the crash is the result", "wine", 9, 127, "", LOADER, 2, 127),
    ("Wine's status 1 with nothing written, twice", "wine", 2, 1, "", "", 2, 0),
    ("a status 1 with output is the program's", "wine", 1, 1, "0\n", "", 0, 1),
    ("a fault is the program's", "wine", 1, 3, "", "Floating point error: Domain.", 0, 3),
    ("a crash not on the list is the program's", "wine", 1, 127, "", "wine: something new", 0, 127),
    ("the loader's text without Wine is the program's", "env", 1, 127, "", LOADER, 0, 127),
]


def main():
    bad = 0
    with tempfile.TemporaryDirectory(prefix="host-crash-") as tmp:
        for name, launcher, crashes, status, out, err, starts, final in CASES:
            folder = os.path.join(tmp, str(len(os.listdir(tmp))))
            os.makedirs(folder)
            path = os.path.join(folder, launcher)
            with open(path, "w", encoding="utf-8") as f:
                f.write(LAUNCHER)
            os.chmod(path, 0o755)
            os.environ.update(COUNT=os.path.join(folder, "count"), CRASHES=str(crashes), CRASH_STATUS=str(status),
                              CRASH_OUT=out, CRASH_ERROR=err, CHECK_RESULTS=folder)
            kit = {"start": {"launcher": [path]}, "programs": [{"name": "true", "path": "/bin/true"}]}
            restarted = []
            got = harness.run(kit, "true", [], restarted)
            counted = os.path.join(folder, "started-again.txt")
            lines = open(counted, encoding="utf-8").read().splitlines() if os.path.exists(counted) else []
            reasons = {r for _, _, r in restarted}
            if got[2] != final or len(restarted) != starts or len(lines) != starts or \
                    any(not line.startswith("again\t") or line.split("\t")[2] not in reasons for line in lines):
                bad += 1
                print(f"FAIL {name}: status {got[2]}, started again {restarted}, counted {lines}")
            else:
                print(f"ok {name}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
