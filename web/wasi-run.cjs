#!/bin/sh
':' //; for w in $(sed -n 's/^Sig\(Ign\|Blk\):[[:space:]]*//p' /proc/$$/status 2>/dev/null); do signals="$signals:$w"; done
':' //; fds=$(ulimit -n); [ "$fds" = unlimited ] || [ "$fds" -ge 24 ] || ulimit -S -n 24 2>/dev/null || { name=${1##*/}; echo "${name%.wasm}: cannot start: too few descriptors for Node (ulimit -n $fds; it needs 24)" >&2; exit 126; }
':' //; node=$(command -v node || command -v nodejs) || { echo "wasi-run: cannot start: no node" >&2; exit 126; }
':' //; case $("$node" --version) in v2[4-9].*|v[3-9]?.*|v23.[7-9].*|v23.[1-9]?.*|v22.1[4-9].*|v22.[2-9]?.*) guard=--disable-sigusr1;; v2[01].*|v22.*) guard='--experimental-permission --allow-fs-read=* --no-warnings';; esac
':' //; set -f; exec env -i "$node" $guard "$0" "--signals=$signals" "$@"
// SPDX-License-Identifier: MIT
// Runs a program of the WebAssembly build as a command: `web/wasi-run.cjs PROGRAM.wasm ARGS...`
// passes the arguments, standard output and error and the exit status through, as a native
// program has them. The WASI calls are the page's own (wasi.js, beside this file in web/ and
// in the npm package), here over the process's real descriptors. The harness uses it as the
// emulator of that build. It runs on the Node the npm package's engines name: it uses only fs,
// tty, path, os, process signals and Atomics.wait.
//
// The file starts as a shell script (its first lines are a string and a comment to Node): Node
// resets at its start the signals its caller ignores and blocks, so the shell reads them first
// (SigBlk and SigIgn of /proc) and passes them on as the first argument, "--signals=:BLK:IGN" in
// hexadecimal. It starts Node with an empty environment, so that none of Node's own variables
// (NODE_OPTIONS, NODE_DEBUG, ...) reach or change the run, and makes sure of the descriptors
// Node needs to start at all. Node would open its debugger on a SIGUSR1 before the runner's
// first line: Node 22.14 and later are told not to, and from 20 on the permission model (reading
// allowed everywhere; the run writes only to descriptors it was given) keeps the debugger shut
// and SIGUSR1 blocked. Started by Node itself (the npm commands require it), the
// caller's signals are not known and the run has Node's.
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const tty = require('node:tty');

// Node opens its debugger on SIGUSR1, where a native program ends by it. A debugger open to any
// local user is no thing to have a signal start, so the run holds SIGUSR1 back instead, from
// the start under Node 20 and later (the shell lines above), from this line on under Node 18.
const nothing = () => {};
process.on('SIGUSR1', nothing);

// The signals the caller left ignored or blocked, from the shell start's argument: the run holds
// each of them back, as a native program's would (a listener that never runs: the program runs
// to its end before Node would call it). Node ignores SIGPIPE and SIGXFSZ itself: unless the
// caller did, they get their default action back, so that a write to a reader gone or past a
// file-size limit, or a kill, ends the run by the signal. Not SIGFPE, which the native frame
// takes over whatever the caller left; nor SIGSEGV and SIGBUS, which Node's WebAssembly needs.
function keep_caller_signals(masks) {
  const held = masks.split(':').filter((m) => m !== '').reduce((all, m) => all | BigInt('0x' + m), 0n);
  for (const [name, number] of Object.entries(os.constants.signals)) {
    if (['SIGKILL', 'SIGSTOP', 'SIGFPE', 'SIGSEGV', 'SIGBUS', 'SIGUSR1'].includes(name) || number >= 32)
      continue;
    if ((held >> BigInt(number - 1)) & 1n)
      process.on(name, nothing);
    else if (name === 'SIGPIPE' || name === 'SIGXFSZ')
      default_action(name);
  }
}

function default_action(signal) {
  process.on(signal, nothing);
  process.removeAllListeners(signal); // the last listener gone, the default action is back
}

// A native program's fault report holds back SIGFPE, SIGPIPE and SIGXFSZ while it writes its two
// lines, and so does the run from the first line's write on; the write-error line holds nothing.
function hold_for_fault_report() {
  for (const signal of ['SIGFPE', 'SIGPIPE', 'SIGXFSZ'])
    process.on(signal, nothing);
}

function sleep(ms) {
  Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, ms);
}

// The argument texts as the bytes the caller passed, which process.argv would have decoded as
// UTF-8 (and so changed any byte that is not): the last words of /proc/self/cmdline, where
// there is one.
function argument_bytes(args) {
  const fallback = args.map((a) => Buffer.from(a, 'utf8'));
  let line;
  try {
    line = fs.readFileSync('/proc/self/cmdline');
  } catch {
    return fallback;
  }
  const words = [];
  for (let at = 0; at < line.length;) {
    const end = line.indexOf(0, at);
    words.push(line.subarray(at, end < 0 ? line.length : end));
    at = end < 0 ? line.length : end + 1;
  }
  const last = words.slice(words.length - args.length);
  const same = last.length === args.length && last.every((w, i) => w.toString('utf8') === args[i]);
  return same ? last : fallback;
}

// Node puts /dev/null, open for reading and writing, on a standard descriptor that the caller
// closed; a native program finds it closed. A caller's own `1<>/dev/null` looks the same, and
// is taken as closed too: it keeps no output either way.
function closed_by_caller(fd) {
  try {
    const flags = /^flags:\s*([0-7]+)/m.exec(fs.readFileSync(`/proc/self/fdinfo/${fd}`, 'utf8'));
    const stat = fs.fstatSync(fd);
    const dev_null = fs.statSync('/dev/null');
    return flags !== null && (parseInt(flags[1], 8) & 3) === 2 && stat.isCharacterDevice() &&
      stat.rdev === dev_null.rdev;
  } catch {
    return false;
  }
}

// Node puts back a terminal's settings at its exit, and aborts with a stack trace of its own
// when that fails because the terminal has hung up meanwhile, which it may do at any moment. A
// standard descriptor that is closed by then Node leaves alone: so each one that was a terminal
// at the start is closed before the exit (the run has written all it will), and the program's
// status reaches the caller. The last descriptor of a terminal closed, its other end may hang up
// and send SIGHUP, which a native program, already gone, never sees: it is held back too.
const terminals = [0, 1, 2].filter((fd) => tty.isatty(fd));
function exit(status) {
  if (terminals.length > 0)
    process.on('SIGHUP', nothing);
  for (const fd of terminals) {
    try {
      fs.closeSync(fd);
    } catch {
      // closed already
    }
  }
  process.exit(status);
}

async function main() {
  let [file, ...args] = process.argv.slice(2);
  if (file !== undefined && file.startsWith('--signals=')) {
    keep_caller_signals(file.slice('--signals='.length));
    [file, ...args] = args;
  } else {
    keep_caller_signals(''); // not known: as a caller that left every signal as it found it
  }
  if (file === undefined) {
    process.stderr.write('usage: wasi-run PROGRAM.wasm [ARGUMENT...]\n');
    process.exit(2);
  }
  const source = fs.readFileSync(path.join(__dirname, 'wasi.js'));
  // The file is an ES module for the page; the oldest Node loads it as one from its text.
  const wasi = await import('data:text/javascript;base64,' + source.toString('base64'));
  const errno = wasi.wasi_errno;
  // An error by its name, or where Node has no name for it (EDQUOT) by the system's number; on
  // Linux one that WASI does not name either goes by its Linux number (wasi_error).
  const error_of = (e) => {
    const name = Object.keys(os.constants.errno).find((n) => os.constants.errno[n] === -e.errno);
    return wasi.wasi_error(errno[e.code] !== undefined ? e.code : name, process.platform === 'linux' ? -e.errno : 0);
  };

  const closed = {1: closed_by_caller(1), 2: closed_by_caller(2)};
  const fault_line = Buffer.from('Floating point error: ');
  let reporting = false;
  const system = {
    write(fd, bytes) {
      if (closed[fd] !== false)
        return {sent: 0, error: errno.EBADF};
      if (fd === 2 && !reporting && Buffer.from(bytes.subarray(0, fault_line.length)).equals(fault_line)) {
        reporting = true;
        hold_for_fault_report();
      }
      for (;;) {
        try {
          return {sent: fs.writeSync(fd, bytes), error: 0};
        } catch (e) {
          if (e.code === 'EINTR')
            continue;
          return {sent: 0, error: error_of(e)};
        }
      }
    },
    fdstat(fd) {
      if (closed[fd] !== false)
        return errno.EBADF;
      if (tty.isatty(fd))
        return {filetype: wasi.filetype.character_device, rights: wasi.terminal_rights};
      try {
        const stat = fs.fstatSync(fd);
        const type = stat.isFile() ? wasi.filetype.regular_file : stat.isCharacterDevice() ?
          wasi.filetype.character_device : stat.isSocket() ? wasi.filetype.socket_stream : wasi.filetype.unknown;
        return {filetype: type, rights: wasi.all_rights};
      } catch (e) {
        return error_of(e);
      }
    },
    close(fd) {
      if (closed[fd] !== false)
        return errno.EBADF;
      try {
        fs.closeSync(fd);
        return 0;
      } catch (e) {
        return error_of(e);
      }
    },
    wait() {
      sleep(1); // Node has no poll(2): a full descriptor is tried again after a millisecond
    },
  };
  const program = new WebAssembly.Module(fs.readFileSync(file));
  const argv = [Buffer.from(path.basename(file, '.wasm')), ...argument_bytes(args)];
  exit(wasi.run_wasi(program, argv, system));
}

// What Node could not do to start the program (too little memory for its instance under
// `ulimit -v`, no descriptor left, no such file) is no run of the program: one line names the
// cause, and the status is cannot_start, which no program gives.
const cannot_start = 126;
main().catch((e) => {
  const name = path.basename(process.argv[process.argv.length > 2 && process.argv[2].startsWith('--signals=') ? 3 : 2] ?? 'wasi-run', '.wasm');
  fs.writeSync(2, `${name}: cannot start: ${String(e?.message ?? e).split('\n')[0]}\n`);
  exit(cannot_start);
});
