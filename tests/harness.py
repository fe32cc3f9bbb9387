#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""What the test scripts share: a build's programs and how to start them, read from the build's
toolkit.json; the builds the scripts compare; the release build's end-to-end harness; and the
run of a "$ " example block.

As a command, for the shell scripts:

  tests/harness.py programs [--paths] BUILD  the build's programs, one a line (or their paths)
  tests/harness.py version BUILD             the toolkit's version, as the build has it
  tests/harness.py builds ROLE               the presets of that role, in order (builds())
  tests/harness.py cross-builds              the builds tests/cross makes (builds cross)
  tests/harness.py needs SCRIPT              what the script asks for and its Debian package,
                                             "WHAT PACKAGE" a line (needs())
  tests/harness.py e2e-harness               the release build's e2e_tests, built if missing

A BUILD is a build folder, or a preset's name for its folder under build/.
"""
import json
import os
import re
import subprocess
import sys
import tempfile

SRC = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def builds(role):
    """The configure presets of CMakePresets.json that have the role among their vendor field's
    "veltrand/roles", in the file's order. The roles: "check", a workflow of tests/check --host;
    "host" and "cross", the builds tests/corpus compares, the reference first (the host's own,
    then those tests/cross makes, cross compiled and run under an emulator or Node); "debian",
    "zip" and "page", the downloads of cmake/dist.cmake. A new build is its preset."""
    with open(os.path.join(SRC, "CMakePresets.json"), encoding="utf-8") as f:
        presets = json.load(f)["configurePresets"]
    return [p["name"] for p in presets if role in p.get("vendor", {}).get("veltrand/roles", [])]


def packages():
    """The lines of tests/packages, the one list of the Debian packages the tests need, as
    (package, words after it) with the comments gone."""
    found = []
    with open(os.path.join(SRC, "tests", "packages"), encoding="utf-8") as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if words:
                found.append((words[0], words[1:]))
    return found


def needs(script):
    """What the script asks for before it runs, each with its Debian package, as tests/packages
    says with the words SCRIPT:WHAT: [(what, package)], in the list's order."""
    return [(w.split(":", 1)[1], package) for package, words in packages() for w in words
            if w.startswith(script + ":")]


HOST_BUILDS = builds("host")
CROSS_BUILDS = builds("cross")


def build_folder(build):
    return os.path.abspath(build) if os.sep in build else os.path.join(SRC, "build", build)


def toolkit(build):
    """The build's toolkit.json, with each program's path made absolute and the build's folder
    as "folder"."""
    folder = build_folder(build)
    with open(os.path.join(folder, "toolkit.json"), encoding="utf-8") as f:
        kit = json.load(f)
    kit["folder"] = folder
    for p in kit["programs"]:
        p["path"] = os.path.join(folder, p["path"])
    return kit


def source_programs():
    """The programs' names in the order of the toolkit's list in the top CMakeLists.txt, for a
    script that has no build to ask."""
    with open(os.path.join(SRC, "CMakeLists.txt"), encoding="utf-8") as f:
        listing = re.search(r"set\(VELTRAND_TOOLKIT\s(.*?)\)", f.read(), re.S).group(1)
    return [entry.split()[0] for entry in re.findall(r'"([^"]*)"', listing)]


def program_path(kit, name):
    return next(p["path"] for p in kit["programs"] if p["name"] == name)


def command(kit, name, args):
    """The command words that start the build's program with these arguments."""
    return kit["start"]["launcher"] + [program_path(kit, name)] + list(args)


def host_crashes():
    """The signatures of a host's own crashes, tests/host_crashes: one dict a line."""
    fields = ("launcher", "sink", "status", "output", "error", "reason")
    with open(os.path.join(SRC, "tests", "host_crashes"), encoding="utf-8") as f:
        rows = [line.rstrip("\n").split("\t") for line in f if line.strip() and not line.startswith("#")]
    for row in rows:
        if len(row) != len(fields):
            raise ValueError(f"tests/host_crashes: not {len(fields)} fields: {row}")
    return [dict(zip(fields, row)) for row in rows]


HOST_CRASHES = host_crashes()
# A run that ends as its launcher's own crash is started again this many times at most.
STARTS_AGAIN = 2


def launcher_name(kit):
    """The program under a build's programs: the launcher's first word that is neither env nor
    a variable it sets (the Windows build's launcher is env LC_ALL=C.UTF-8 wine)."""
    for word in kit["start"]["launcher"]:
        name = os.path.basename(word)
        if name != "env" and "=" not in name:
            return name
    return ""


def host_crash_reason(kit, out, err, status):
    """The reason a run's end (its output on a pipe) is its launcher's own crash, or None."""
    launcher = launcher_name(kit)

    def matches(field, text):
        return field == "any" or (field == "empty" and not text) or \
            (field.startswith("~") and field[1:].encode() in text)

    for c in HOST_CRASHES:
        if launcher and launcher.startswith(c["launcher"]) and c["sink"] in ("any", "pipe") and \
                c["status"] in ("any", str(status)) and matches(c["output"], out) and matches(c["error"], err):
            return c["reason"]
    return None


def report_start_again(words, reason):
    """Adds a line "again" to CHECK_RESULTS/started-again.txt, which tests/tally counts."""
    results = os.environ.get("CHECK_RESULTS")
    if results:
        line = "again\t" + " ".join(words) + "\t" + reason + "\n"
        fd = os.open(os.path.join(results, "started-again.txt"), os.O_WRONLY | os.O_APPEND | os.O_CREAT, 0o644)
        try:
            os.write(fd, line.encode())
        finally:
            os.close(fd)


def run(kit, name, args, restarted=None):
    """Runs the program with standard input empty; returns its standard output, standard error
    and status. A run that ends as its launcher's own crash (tests/host_crashes) is started again,
    at most twice; each start again is added to the list restarted as (name, args, reason) and
    to tests/check's count."""
    words = command(kit, name, args)
    for attempt in range(STARTS_AGAIN + 1):
        p = subprocess.run(words, stdin=subprocess.DEVNULL, capture_output=True)
        reason = host_crash_reason(kit, p.stdout, p.stderr, p.returncode)
        if reason is None or attempt == STARTS_AGAIN:
            break
        if restarted is not None:
            restarted.append((name, args, reason))
        report_start_again([os.fsdecode(w) for w in words], reason)
    return p.stdout, p.stderr, p.returncode


def e2e_harness():
    """The release build's end-to-end test program, which runs any build's programs (by
    VELTRAND_TOOL_DIR); configured and built here when it is missing."""
    binary = os.path.join(SRC, "build", "release", "tests", "e2e_tests")
    if not os.access(binary, os.X_OK):
        subprocess.run(["cmake", "--preset", "release"], cwd=SRC, check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", build_folder("release"), "--target", "e2e_tests"],
                       check=True, stdout=subprocess.DEVNULL)
    return binary


def example_steps(lines):
    """The steps of a "$ " example block: each "$ " line is a command for bash (a line ending in
    a backslash goes on to the next line), and the lines after it, up to the next "$ " line, are
    what it prints. Returns [(command, expected output)]."""
    steps = []
    continued = False
    for line in lines:
        if continued:
            steps[-1][0].append(line)
        elif line.startswith("$ "):
            steps.append(([line[2:]], []))
        else:
            steps[-1][1].append(line)
            continue
        continued = line.endswith("\\")
    return [("\n".join(cmd), "".join(l + "\n" for l in out)) for cmd, out in steps]


def program_folder(programs, folder):
    """Puts each program, {name: command words}, in the folder under its name: a link to a
    program that runs as it is, a small script for one that runs under a launcher."""
    for name, words in programs.items():
        where = os.path.join(folder, name)
        if len(words) == 1:
            os.symlink(words[0], where)
            continue
        with open(where, "w", encoding="utf-8") as f:
            f.write("#!/bin/sh\nexec " + " ".join("'" + w.replace("'", "'\\''") + "'" for w in words)
                    + ' "$@"\n')
        os.chmod(where, 0o755)


def run_example(steps, bindir, same, window=False, timeout=120):
    """Runs the commands of one example block in order, in one fresh folder, with bindir first on
    PATH, in the C locale; what a command prints on standard output and standard error together
    (a carriage return before a line feed dropped) must be what the block shows, by
    same(expected, actual). In a window block a gnuplot command draws with gnuplot's text
    terminal in place of the window: it must draw something on standard output, print what the
    block shows on standard error and end with status 0. Returns [(command, expected, actual)]
    for the commands that differ."""
    env = dict(os.environ, PATH=bindir + os.pathsep + os.environ.get("PATH", ""), LC_ALL="C")
    bad = []
    with tempfile.TemporaryDirectory(prefix="example-") as cwd:
        for cmd, expected in steps:
            drawn = window and re.search(r"\bgnuplot\b", cmd)
            try:
                proc = subprocess.run(["bash", "-c", cmd], cwd=cwd,
                                      env=dict(env, GNUTERM="dumb") if drawn else env,
                                      stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                      stderr=subprocess.PIPE if drawn else subprocess.STDOUT,
                                      timeout=timeout)
                if drawn:
                    actual = proc.stderr.decode("utf-8", "replace")
                    if proc.returncode != 0:
                        actual += f"(status {proc.returncode})\n"
                    if not proc.stdout.strip():
                        actual += "(nothing drawn)\n"
                else:
                    actual = proc.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
            except subprocess.TimeoutExpired:
                actual = f"(no end after {timeout} seconds)\n"
            if not same(expected, actual):
                bad.append((cmd, expected, actual))
    return bad


def main(argv):
    if argv[:1] == ["programs"] and len(argv) in (2, 3) and argv[1:-1] in ([], ["--paths"]):
        kit = toolkit(argv[-1])
        key = "path" if len(argv) == 3 else "name"
        print("\n".join(p[key] for p in kit["programs"]))
    elif argv[:1] == ["version"] and len(argv) == 2:
        print(toolkit(argv[1])["version"])
    elif argv[:1] == ["builds"] and len(argv) == 2:
        print(" ".join(builds(argv[1])))
    elif argv == ["cross-builds"]:
        print(" ".join(CROSS_BUILDS))
    elif argv[:1] == ["needs"] and len(argv) == 2:
        print("\n".join(f"{what} {package}" for what, package in needs(argv[1])))
    elif argv == ["e2e-harness"]:
        print(e2e_harness())
    else:
        sys.exit(__doc__.split("\n\n", 2)[2].rstrip())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
