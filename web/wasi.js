// SPDX-License-Identifier: MIT
// Runs a program of the WebAssembly build as a command with its standard output redirected to a
// file: the WASI calls the programs make, over byte arrays. Standard output is a regular file,
// as in `cyclix 0 1.0 64 > cyclix.dat`, so the program writes it in 512-byte blocks and a fault
// leaves only the blocks already written, exactly as the file on disk would hold.

const errno_badf = 8, errno_nosys = 52;
const filetype_regular_file = 4;
const all_rights = 0x1fffffffn;

class exit_status {
  constructor(status) {
    this.status = status;
  }
}

function joined(chunks) {
  const bytes = new Uint8Array(chunks.reduce((n, c) => n + c.length, 0));
  let at = 0;
  for (const c of chunks) {
    bytes.set(c, at);
    at += c.length;
  }
  return bytes;
}

// args are the argument texts after the program name; they reach the program as its argument
// vector, in UTF-8, and nowhere else. Returns the bytes of standard output and standard error
// and the exit status.
export function run_command(module, name, args) {
  const encoder = new TextEncoder();
  const argv = [name, ...args].map((a) => encoder.encode(a + '\0'));
  const out = [], err = [];
  let memory = null;
  const view = () => new DataView(memory.buffer);
  const bytes = () => new Uint8Array(memory.buffer);

  const calls = {
    args_sizes_get(count_at, size_at) {
      view().setUint32(count_at, argv.length, true);
      view().setUint32(size_at, argv.reduce((n, a) => n + a.length, 0), true);
      return 0;
    },
    args_get(pointers_at, texts_at) {
      for (const a of argv) {
        view().setUint32(pointers_at, texts_at, true);
        bytes().set(a, texts_at);
        pointers_at += 4;
        texts_at += a.length;
      }
      return 0;
    },
    fd_write(fd, iovs_at, iovs_count, written_at) {
      const sink = fd === 1 ? out : fd === 2 ? err : null;
      if (sink === null)
        return errno_badf;
      let written = 0;
      for (let i = 0; i < iovs_count; i++) {
        const at = view().getUint32(iovs_at + 8 * i, true);
        const n = view().getUint32(iovs_at + 8 * i + 4, true);
        sink.push(bytes().slice(at, at + n));
        written += n;
      }
      view().setUint32(written_at, written, true);
      return 0;
    },
    fd_fdstat_get(fd, stat_at) {
      if (fd !== 1 && fd !== 2)
        return errno_badf;
      const v = view();
      v.setUint8(stat_at, filetype_regular_file);
      v.setUint16(stat_at + 2, 0, true);
      v.setBigUint64(stat_at + 8, all_rights, true);
      v.setBigUint64(stat_at + 16, all_rights, true);
      return 0;
    },
    fd_close(fd) {
      return fd === 1 || fd === 2 ? 0 : errno_badf;
    },
    poll_oneoff() {
      return errno_nosys; // only a full non-blocking descriptor waits, and these never fill
    },
    proc_exit(status) {
      throw new exit_status(status);
    },
  };
  const imports = {wasi_snapshot_preview1: {}};
  for (const {module: from, name: call} of WebAssembly.Module.imports(module))
    if (from === 'wasi_snapshot_preview1')
      imports[from][call] = calls[call] ?? (() => errno_nosys);

  const instance = new WebAssembly.Instance(module, imports);
  memory = instance.exports.memory;
  let status = 0;
  try {
    instance.exports._start();
  } catch (e) {
    if (!(e instanceof exit_status))
      throw e;
    status = e.status;
  }
  return {stdout: joined(out), stderr: joined(err), status};
}
