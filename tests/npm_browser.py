#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The npm package's run() in a browser bundle, as a web developer makes one: a script that
imports { run } from 'veltrand' is bundled by esbuild for the browser (so the package's
browser loader, which fetches the programs), served with the package's wasm/ folder beside the
bundle, and run in headless Chromium; each case's bytes, standard error and status must be
the native build's.

    tests/npm_browser.py PACKAGE_DIR NATIVE_BUILD

PACKAGE_DIR is the installed package (node_modules/veltrand), NATIVE_BUILD a build folder whose
programs give the expected results. Chromium is the one on PATH or the one VELTRAND_CHROMIUM
names. Exits 1 when a case differs or the page gives no result.
"""
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading

import harness

# A table, the usage text at a wrong count, a fault (the partial block lost), bytes beyond ASCII.
CASES = [("cyclix", ["0", "1", "8"]), ("pulsix", ["1", "-1"]), ("noisix", ["1e308", "1e308", "40", "3"]),
         ("rampix", ["1", "2\u00b2", "3", "8"])]

ENTRY = """import {run} from 'veltrand';
const hex = (bytes) => Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
let results = [];
try {
  for (const [program, args] of %s) {
    const r = await run(program, args);
    results.push({stdout: hex(r.stdout), stderr: r.stderr, status: r.status});
  }
} catch (e) {
  results = {error: String(e)};
}
await fetch('/results', {method: 'POST', body: JSON.stringify(results)});
"""


class page_handler(http.server.SimpleHTTPRequestHandler):
    """Serves the site, and takes the page's results (a POST to /results)."""
    results = []
    posted = threading.Event()

    def do_POST(self):
        body = self.rfile.read(int(self.headers["Content-Length"]))
        self.send_response(204)
        self.end_headers()
        page_handler.results.append(body)
        page_handler.posted.set()

    def log_message(self, *args):
        pass


def main():
    package, native = sys.argv[1:]
    chromium = os.environ.get("VELTRAND_CHROMIUM") or shutil.which("chromium")
    kit = harness.toolkit(native)
    with tempfile.TemporaryDirectory() as tmp:
        os.makedirs(os.path.join(tmp, "node_modules"))
        os.symlink(os.path.abspath(package), os.path.join(tmp, "node_modules", "veltrand"))
        with open(os.path.join(tmp, "main.js"), "w", encoding="utf-8") as f:
            f.write(ENTRY % json.dumps(CASES))
        site = os.path.join(tmp, "site")
        subprocess.run(["esbuild", "main.js", "--bundle", "--format=esm", "--platform=browser",
                        "--log-level=warning", "--outfile=site/bundle/main.js"], cwd=tmp, check=True)
        shutil.copytree(os.path.join(package, "wasm"), os.path.join(site, "wasm"))
        with open(os.path.join(site, "index.html"), "w", encoding="utf-8") as f:
            f.write('<!doctype html><title>run</title><script type="module" src="bundle/main.js"></script>\n')
        handler = functools.partial(page_handler, directory=site)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        browser = subprocess.Popen([chromium, "--headless", "--disable-gpu", "--no-sandbox", "--no-first-run",
                                    f"--user-data-dir={tmp}/profile",
                                    f"http://127.0.0.1:{server.server_address[1]}/"],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            page_handler.posted.wait(120)
        finally:
            browser.kill()
            browser.wait()
            server.shutdown()
    if not page_handler.results:
        print("npm_browser: the page gave no results within two minutes")
        return 1
    got = json.loads(page_handler.results[0])
    if "error" in got:
        print(f"npm_browser: the page failed: {got['error']}")
        return 1
    failed = 0
    for (program, args), result in zip(CASES, got):
        out, err, status = harness.run(kit, program, [a.encode() for a in args])
        want = {"stdout": out.hex(), "stderr": err.decode(), "status": status}
        same = result == want
        failed += not same
        differ = [k for k in want if result.get(k) != want[k]]
        print(f"{'pass' if same else 'FAIL'}: run({program!r}, {args!r}) in the bundle: status {result['status']}, "
              f"{len(result['stdout']) // 2} bytes" + (f"; its {', '.join(differ)} not the native run's" if differ else ""))
    return 1 if failed or len(got) != len(CASES) else 0


if __name__ == "__main__":
    sys.exit(main())
