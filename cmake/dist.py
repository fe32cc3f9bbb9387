#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Makes every download of a release into one folder (the dist preset's build, cmake/dist.cmake).

Each download's preset is built afresh in a folder of its own under the work folder, with the
programs alone and the compiler told to keep the folders' paths out of its output. The archives
made here list their members sorted by name, with fixed owners, modes and times, so that the
same commit gives the same bytes wherever and whenever it is built. Their time is the
commit's (SOURCE_DATE_EPOCH where it is set, else the time of the source's last git commit),
and the builds and cpack get the same SOURCE_DATE_EPOCH. The same bytes come from the same
toolchain: the buildinfo file written last records it, the Debian packages and their versions
that each download was made with, so that a rebuild that differs can tell which of them moved.
"""
import argparse
import datetime
import glob
import gzip
import hashlib
import io
import json
import os
import platform
import shutil
import subprocess
import sys
import tarfile
import zipfile


def fail(message):
    sys.exit(f"dist: {message}")


def source_date_epoch(source):
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    try:
        out = subprocess.run(["git", "-C", source, "log", "-1", "--format=%ct"],
                             check=True, capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError):
        fail("no SOURCE_DATE_EPOCH and no git history to take the release's time from")
    return int(out)


def run(command, **kwargs):
    print("dist:", " ".join(command), flush=True)
    subprocess.run(command, check=True, **kwargs)


def build(opts, preset):
    """A fresh build of the preset's programs in WORK/PRESET."""
    folder = os.path.join(opts.work, preset)
    shutil.rmtree(folder, ignore_errors=True)
    run([opts.cmake, "--preset", preset, "-B", folder, "-DVELTRAND_TESTS=OFF",
         "-DVELTRAND_REPRODUCIBLE=ON"], cwd=opts.source, stdout=subprocess.DEVNULL)
    run([opts.cmake, "--build", folder], stdout=subprocess.DEVNULL)
    return folder


def cpack(opts, folder, pattern):
    """cpack's package of a build folder: the one file that matches the pattern."""
    cpack_program = os.path.join(os.path.dirname(opts.cmake), "cpack")
    run([cpack_program if os.path.exists(cpack_program) else "cpack"], cwd=folder,
        stdout=subprocess.DEVNULL)
    found = glob.glob(os.path.join(folder, pattern))
    if len(found) != 1:
        fail(f"cpack in {folder} wrote {len(found)} files named {pattern}")
    return found[0]


def tree_members(root):
    """The folders and files under root, as (path relative to root, is a folder), sorted."""
    members = []
    for top, dirs, files in os.walk(root):
        for name in dirs + files:
            path = os.path.join(top, name)
            members.append((os.path.relpath(path, root).replace(os.sep, "/"), os.path.isdir(path)))
    return sorted(members)


def write_zip(path, entries, epoch):
    """A ZIP of (name, bytes or None for a folder), sorted, with one time and fixed modes."""
    stamp = datetime.datetime.fromtimestamp(max(epoch, 315532800), datetime.timezone.utc)
    with zipfile.ZipFile(path, "w") as z:
        for name, data in sorted(entries, key=lambda e: e[0]):
            info = zipfile.ZipInfo(name, stamp.timetuple()[:6])
            info.create_system = 3
            if data is None:
                info.external_attr = (0o40755 << 16) | 0x10
                z.writestr(info, b"")
            else:
                info.external_attr = 0o100644 << 16
                info.compress_type = zipfile.ZIP_DEFLATED
                z.writestr(info, data, compresslevel=9)


def repack_zip(source_zip, path, epoch):
    """cpack's ZIP with its members sorted: cpack lists them in the folder's order on disk."""
    with zipfile.ZipFile(source_zip) as z:
        entries = [(i.filename, None if i.is_dir() else z.read(i)) for i in z.infolist()]
    write_zip(path, entries, epoch)


def write_tar_gz(path, root, top, epoch):
    """A gzip-compressed tar of the folder root, as the folder top, sorted, owned by root, its
    files readable by all (a web server's files, none of them run here)."""
    def add(archive, name, full, is_dir):
        info = tarfile.TarInfo(name)
        info.mtime = epoch
        info.uid = info.gid = 0
        info.uname = info.gname = "root"
        if is_dir:
            info.type = tarfile.DIRTYPE
            info.mode = 0o755
            archive.addfile(info)
        else:
            with open(full, "rb") as f:
                data = f.read()
            info.size = len(data)
            info.mode = 0o644
            archive.addfile(info, io.BytesIO(data))

    with open(path, "wb") as out, \
            gzip.GzipFile(filename="", mode="wb", fileobj=out, mtime=epoch, compresslevel=9) as gz, \
            tarfile.open(fileobj=gz, mode="w", format=tarfile.USTAR_FORMAT) as archive:
        add(archive, top, root, True)
        for name, is_dir in tree_members(root):
            add(archive, f"{top}/{name}", os.path.join(root, name), is_dir)


def npm_package(opts, folder, out):
    """The npm package of the WebAssembly build in folder: its programs (wasm/), each run by a
    bin command of its name through the copied launcher (lib/wasi-run.cjs), the command veltrand
    that runs any of them, the JavaScript interface (lib/veltrand.js) and the manual pages as the
    build writes them, with the version (man/), packed by npm pack. The programs, their
    arguments and what they do come from the build's toolkit.json, copied without the build's
    paths as lib/toolkit.json; the other files from npm/ (package.json.in and README.md.in with
    the version filled in)."""
    stage = os.path.join(opts.work, "npm", "veltrand")
    shutil.rmtree(os.path.dirname(stage), ignore_errors=True)
    for sub in ("bin", "lib", "man", "wasm"):
        os.makedirs(os.path.join(stage, sub))
    here = os.path.join(opts.source, "npm")
    with open(os.path.join(folder, "toolkit.json"), encoding="utf-8") as f:
        kit = json.load(f)
    programs = [p["name"] for p in kit["programs"]]
    page = os.path.join(folder, "playground")
    for program in programs:
        shutil.copyfile(os.path.join(page, program + ".wasm"), os.path.join(stage, "wasm", program + ".wasm"))
        shutil.copyfile(os.path.join(folder, "man", program + ".1"), os.path.join(stage, "man", program + ".1"))
    listing = {"name": kit["name"], "version": kit["version"],
               "programs": [{k: p[k] for k in ("name", "arguments", "summary")} for p in kit["programs"]]}
    with open(os.path.join(stage, "lib", "toolkit.json"), "w", encoding="utf-8") as f:
        json.dump(listing, f, indent=2)
        f.write("\n")
    # The launcher: the same file as the WebAssembly build's own.
    for source, copy in LAUNCHER_FILES:
        shutil.copyfile(os.path.join(opts.source, source), os.path.join(stage, copy))
    for name in ("veltrand.js", "load-node.js", "load-browser.js"):
        shutil.copyfile(os.path.join(here, name), os.path.join(stage, "lib", name))
    with open(os.path.join(stage, "lib", "programs.js"), "w", encoding="utf-8") as f:
        f.write("// The package's programs, each by its file's address (written by cmake/dist.py from the\n"
                "// toolkit's list); a bundler that follows new URL(..., import.meta.url) copies them.\n"
                "export const programs = {\n")
        for program in programs:
            f.write(f"  {program}: new URL('../wasm/{program}.wasm', import.meta.url),\n")
        f.write("};\n")
    with open(os.path.join(here, "veltrand.d.ts.in"), encoding="utf-8") as f:
        declarations = f.read().replace("@PROGRAMS@", " | ".join(f"'{p}'" for p in programs))
    with open(os.path.join(stage, "lib", "veltrand.d.ts"), "w", encoding="utf-8") as f:
        f.write(declarations)
    with open(os.path.join(here, "bin.cjs.in"), encoding="utf-8") as f:
        bin_template = f.read()
    for program in programs:
        with open(os.path.join(stage, "bin", program + ".cjs"), "w", encoding="utf-8") as f:
            f.write(bin_template.replace("@PROGRAM@", program))
    shutil.copyfile(os.path.join(here, "veltrand.cjs"), os.path.join(stage, "bin", "veltrand.cjs"))
    with open(os.path.join(here, "package.json.in"), encoding="utf-8") as f:
        manifest = json.loads(f.read().replace("@VERSION@", opts.version))
    manifest["bin"] = {p: f"bin/{p}.cjs" for p in programs + ["veltrand"]}
    manifest["man"] = [f"man/{p}.1" for p in programs]
    with open(os.path.join(stage, "package.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=2)
        f.write("\n")
    with open(os.path.join(here, "README.md.in"), encoding="utf-8") as f:
        readme = f.read().replace("@VERSION@", opts.version)
    with open(os.path.join(stage, "README.md"), "w", encoding="utf-8") as f:
        f.write(readme)
    shutil.copyfile(os.path.join(opts.source, "LICENSE"), os.path.join(stage, "LICENSE"))
    for name, is_dir in tree_members(stage):
        full = os.path.join(stage, name)
        os.chmod(full, 0o755 if is_dir or name.startswith("bin/") else 0o644)
    environment = dict(os.environ, npm_config_update_notifier="false", npm_config_fund="false",
                       npm_config_audit="false", npm_config_cache=os.path.join(opts.work, "npm", "cache"))
    listing = subprocess.run([opts.npm, "pack", "--offline", "--json", "--pack-destination", out],
                             cwd=stage, env=environment, check=True, capture_output=True, text=True).stdout
    return json.loads(listing)[0]["filename"]


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def cache_entries(folder):
    """A build folder's CMake cache, as {name: value}."""
    entries = {}
    with open(os.path.join(folder, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            if ":" in line and "=" in line and not line.startswith(("#", "//")):
                key, value = line.rstrip("\n").split("=", 1)
                entries[key] = value
    return entries


def owners(paths):
    """The Debian packages that hold these files (each as given and with its links resolved),
    as {package: version}; a file that no package holds (the source's own) is left out."""
    files = set()
    for path in paths:
        path = os.path.normpath(path)
        files.update((path, os.path.realpath(path)))
    found = subprocess.run(["dpkg-query", "-S"] + sorted(files), capture_output=True, text=True).stdout
    packages = set()
    for line in found.splitlines():
        if ": " in line and not line.startswith("diversion "):
            packages.update(p.strip().split(":")[0] for p in line.split(": ", 1)[0].split(","))
    if not packages:
        return {}
    versions = subprocess.run(["dpkg-query", "-W", "-f", "${Package} ${Version}\n"] + sorted(packages),
                              check=True, capture_output=True, text=True).stdout
    return dict(line.split(" ", 1) for line in versions.splitlines())


def packaged(path):
    """Whether a Debian package holds the file, by its path as given or with its links resolved."""
    return any(subprocess.run(["dpkg-query", "-S", p], capture_output=True).returncode == 0
               for p in (os.path.normpath(path), os.path.realpath(path)))


def loaded_here():
    """The shared libraries and modules this Python has loaded (zlib among them, which
    compresses the archives)."""
    with open("/proc/self/maps", encoding="utf-8") as f:
        return sorted({line.split()[-1] for line in f if "/" in line and ".so" in line})


def shared_libraries(program):
    """The shared libraries a program loads, by ldd."""
    out = subprocess.run(["ldd", program], capture_output=True, text=True).stdout
    return [w for line in out.splitlines() for w in line.split() if w.startswith("/")]


# The libraries a program of the toolkit is linked with, whichever of them the compiler has:
# the C library, the C++ library and the compiler's runtime on each kind of toolchain.
LINKED_LIBRARIES = ["libc.a", "libm.a", "libstdc++.a", "libc++.a", "libc++abi.a", "libmsvcrt.a",
                    "libkernel32.a", "libgcc.a", "libgcc_eh.a"]


def toolchain_files(folder):
    """The files a build's programs are made with: the compiler of its first program's link
    (with the target and system root it links for), the libraries that compiler links there,
    the tools the configure step found (linker, archiver, strip, mandoc, ...) and the resource
    compiler, where the build has one."""
    with open(os.path.join(folder, "toolkit.json"), encoding="utf-8") as f:
        first = json.load(f)["programs"][0]["name"]
    with open(os.path.join(folder, first, "CMakeFiles", f"{first}.dir", "link.txt"), encoding="utf-8") as f:
        link = [line.split() for line in f if line.strip()][-1]
    ask = [link[0]] + [w for w in link if w.startswith(("--target=", "--sysroot="))]
    files = [link[0]]
    for name in LINKED_LIBRARIES:
        path = subprocess.run(ask + [f"-print-file-name={name}"], capture_output=True, text=True).stdout.strip()
        files.append(path)
    files.append(subprocess.run(ask + ["-print-libgcc-file-name"], capture_output=True, text=True).stdout.strip())
    # A specs file on the link line brings another C library (musl's for the Linux programs):
    # the file itself, and the C library beside it.
    for word in link:
        if word.startswith("-specs="):
            specs = word[len("-specs="):]
            files += [specs, os.path.join(os.path.dirname(specs), "libc.a")]
    for key, value in cache_entries(folder).items():
        if key.endswith(":FILEPATH"):
            files.append(value)
    for found in glob.glob(os.path.join(folder, "CMakeFiles", "*", "CMakeRCCompiler.cmake")):
        with open(found, encoding="utf-8") as f:
            for line in f:
                if line.startswith("set(CMAKE_RC_COMPILER "):
                    files.append(shutil.which(line.split('"')[1]) or "")
    return [f for f in files if os.path.isabs(f) and os.path.isfile(f)]


def package_lines(packages):
    return "".join(f"\n {p} (= {v})," for p, v in sorted(packages.items())).rstrip(",")


def buildinfo(opts, epoch, made):
    """The record of what made the downloads, in the form of a Debian .buildinfo file: the
    commit, the tools every download passed through (cmake and cpack, this Python, with their
    libraries: they write the archives), and for each download its checksum and the Debian
    packages of its toolchain with their exact versions. A rebuild on the same packages gives
    the same bytes; where a download differs, the packages whose versions differ say why."""
    if not shutil.which("dpkg-query"):
        fail("the buildinfo file names Debian packages: it needs dpkg-query (Debian's dpkg)")
    commit = subprocess.run(["git", "-C", opts.source, "rev-parse", "HEAD"], capture_output=True, text=True)
    changed = subprocess.run(["git", "-C", opts.source, "status", "--porcelain", "--untracked-files=no"],
                             capture_output=True, text=True).stdout.strip()
    cpack_program = os.path.join(os.path.dirname(opts.cmake), "cpack")
    tools = [opts.cmake, cpack_program]
    for program in list(tools):
        tools += shared_libraries(program)
    python = [sys.executable] + shared_libraries(sys.executable) + loaded_here()
    arch = subprocess.run(["dpkg", "--print-architecture"], check=True, capture_output=True, text=True).stdout.strip()
    text = (f"Format: 1.0\nSource: veltrand\nVersion: {opts.version}\n"
            f"Commit: {commit.stdout.strip() if commit.returncode == 0 else 'unknown'}"
            f"{' (with uncommitted changes)' if changed else ''}\n"
            f"Source-Date-Epoch: {epoch}\nBuild-Architecture: {arch}\n"
            f"Build-Tools:{package_lines(owners(tools + python))}\n"
            f"Python: {platform.python_version()}"
            f"{'' if packaged(sys.executable) else f' ({os.path.realpath(sys.executable)}, in no package)'}\n")
    toolchains = {}
    for name, (preset, folder) in sorted(made.items()):
        if folder not in toolchains:
            toolchains[folder] = owners(toolchain_files(folder))
        packages = dict(toolchains[folder])
        if name.endswith(".tgz"):
            npm_program = shutil.which(opts.npm) or opts.npm
            packages.update(owners([npm_program, shutil.which("node") or "/usr/bin/node"]))
        text += (f"\nDownload: {name}\nPreset: {preset}\nSHA256: {sha256(os.path.join(opts.out, name))}\n"
                 f"Toolchain:{package_lines(packages)}\n")
    return text


# The files of the launcher the package carries, from the source, and where it keeps them.
LAUNCHER_FILES = [("web/wasi-run.cjs", "lib/wasi-run.cjs"), ("web/wasi.js", "lib/wasi.js")]


def main():
    parser = argparse.ArgumentParser()
    for option in ("source", "work", "out", "version", "cmake", "npm", "windows", "wasm"):
        parser.add_argument("--" + option, required=True)
    parser.add_argument("--debian", nargs="+", required=True)
    opts = parser.parse_args()

    epoch = source_date_epoch(opts.source)
    os.environ.update(SOURCE_DATE_EPOCH=str(epoch), TZ="UTC", LC_ALL="C")
    # Each build runs its own make with the jobs CMAKE_BUILD_PARALLEL_LEVEL says, not as a part
    # of the make that runs this script.
    for name in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL"):
        os.environ.pop(name, None)
    os.umask(0o022)
    shutil.rmtree(opts.out, ignore_errors=True)
    os.makedirs(opts.out)
    made = {}  # each download's name: the preset and the build folder it comes from

    for preset in opts.debian:
        folder = build(opts, preset)
        package = cpack(opts, folder, f"veltrand_{opts.version}_*.deb")
        name = os.path.basename(package)
        if name in made:
            fail(f"two presets make {name}")
        shutil.copyfile(package, os.path.join(opts.out, name))
        made[name] = (preset, folder)

    folder = build(opts, opts.windows)
    package = cpack(opts, folder, f"veltrand-{opts.version}-*.zip")
    name = os.path.basename(package)
    repack_zip(package, os.path.join(opts.out, name), epoch)
    made[name] = (opts.windows, folder)

    folder = build(opts, opts.wasm)
    name = f"veltrand-{opts.version}-page.tar.gz"
    write_tar_gz(os.path.join(opts.out, name), os.path.join(folder, "playground"),
                 f"veltrand-{opts.version}-page", epoch)
    made[name] = (opts.wasm, folder)
    made[npm_package(opts, folder, opts.out)] = (opts.wasm, folder)

    name = f"veltrand_{opts.version}.buildinfo"
    with open(os.path.join(opts.out, name), "w", encoding="utf-8") as f:
        f.write(buildinfo(opts, epoch, made))
    names = sorted(made) + [name]
    with open(os.path.join(opts.out, "SHA256SUMS"), "w", encoding="utf-8") as sums:
        for name in names:
            sums.write(f"{sha256(os.path.join(opts.out, name))}  {name}\n")
    for name in names + ["SHA256SUMS"]:
        print(f"dist: {os.path.getsize(os.path.join(opts.out, name)):>9}  {opts.out}/{name}")


if __name__ == "__main__":
    main()
