#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""tests/check before it installs: as root with packages missing, it asks when its standard
input is a terminal, and goes on without asking when it is not or with --yes. Run against
stand-ins on PATH: id says root, dpkg-query finds no package installed, and apt-get gives a
size estimate, records an install and then fails, so that tests/check stops there and never
runs a step of the suite.

    tests/check_asks.py
"""
import os
import pty
import subprocess
import sys
import tempfile

SRC = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

STAND_INS = {
    "id": "#!/bin/sh\necho 0\n",
    "dpkg-query": "#!/bin/sh\nexit 1\n",
    "apt-get": """#!/bin/sh
case "$*" in
  *--assume-no*) echo "0 upgraded, 9 newly installed, 0 to remove and 0 not upgraded."
                 echo "Need to get 5 MB of archives."
                 echo "After this operation, 20 MB of additional disk space will be used." ;;
  *" -y "*) echo install >>"$(dirname "$0")/installs"; exit 42 ;;
esac
""",
}

# (arguments, on a terminal, what is typed, asks, installs)
CASES = [
    ([], True, "n\n", True, False),
    ([], True, "\n", True, False),
    ([], True, "y\n", True, True),
    (["--host"], True, "yes\n", True, True),
    ([], False, "", False, True),
    (["--yes"], True, "", False, True),
    (["--host", "--yes"], False, "", False, True),
]


def run_check(folder, args, terminal, typed):
    """tests/check's output and status with the stand-ins first on PATH."""
    env = dict(os.environ, PATH=f"{folder}:{os.environ['PATH']}")
    command = [os.path.join(SRC, "tests", "check")] + args
    if not terminal:
        p = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                           timeout=60)
        return p.stdout + p.stderr, p.returncode
    controller, child = pty.openpty()
    p = subprocess.Popen(command, env=env, stdin=child, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         text=True)
    os.close(child)
    os.write(controller, typed.encode())
    out, _ = p.communicate(timeout=60)
    os.close(controller)
    return out, p.returncode


def main():
    failed = 0
    with tempfile.TemporaryDirectory() as folder:
        for name, text in STAND_INS.items():
            with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
                f.write(text)
            os.chmod(os.path.join(folder, name), 0o755)
        installs = os.path.join(folder, "installs")
        for args, terminal, typed, asks, installs_wanted in CASES:
            if os.path.exists(installs):
                os.remove(installs)
            out, status = run_check(folder, args, terminal, typed)
            asked = "with apt-get? [y/N]" in out
            installed = os.path.exists(installs)
            says_size = "9 with what they need (5 MB to download, 20 MB on disk)" in out
            ok = asked == asks and installed == installs_wanted and says_size and \
                status == (42 if installs_wanted else 1)
            failed += not ok
            where = "a terminal" if terminal else "no terminal"
            print(f"{'pass' if ok else 'FAIL'}: tests/check {' '.join(args)} on {where}, typed {typed!r}: "
                  f"{'asks' if asked else 'does not ask'}, {'installs' if installed else 'installs nothing'}, "
                  f"status {status}")
            if not ok:
                print("  " + out.replace("\n", "\n  "))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
