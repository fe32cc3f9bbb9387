// SPDX-License-Identifier: MIT
// The WASI calls the programs of the WebAssembly build make, over a "system" that says what
// standard output and standard error are and does their writes. One implementation serves the
// page and the command: run_command runs a program with its output redirected to byte arrays,
// as the page does; wasi-run.cjs runs it as a command on a POSIX system, with a system of
// real descriptors (run_wasi).

// The error numbers of WASI by their POSIX names, and the four its C library adds beyond them
// (ENODATA, ENOSR, ENOSTR, ETIME): the numbers a WebAssembly program's <cerrno> has.
export const wasi_errno = {
  E2BIG: 1, EACCES: 2, EADDRINUSE: 3, EADDRNOTAVAIL: 4, EAFNOSUPPORT: 5, EAGAIN: 6,
  EWOULDBLOCK: 6, EALREADY: 7, EBADF: 8, EBADMSG: 9, EBUSY: 10, ECANCELED: 11, ECHILD: 12,
  ECONNABORTED: 13, ECONNREFUSED: 14, ECONNRESET: 15, EDEADLK: 16, EDESTADDRREQ: 17, EDOM: 18,
  EDQUOT: 19, EEXIST: 20, EFAULT: 21, EFBIG: 22, EHOSTUNREACH: 23, EIDRM: 24, EILSEQ: 25,
  EINPROGRESS: 26, EINTR: 27, EINVAL: 28, EIO: 29, EISCONN: 30, EISDIR: 31, ELOOP: 32, EMFILE: 33,
  EMLINK: 34, EMSGSIZE: 35, EMULTIHOP: 36, ENAMETOOLONG: 37, ENETDOWN: 38, ENETRESET: 39,
  ENETUNREACH: 40, ENFILE: 41, ENOBUFS: 42, ENODEV: 43, ENOENT: 44, ENOEXEC: 45, ENOLCK: 46,
  ENOLINK: 47, ENOMEM: 48, ENOMSG: 49, ENOPROTOOPT: 50, ENOSPC: 51, ENOSYS: 52, ENOTCONN: 53,
  ENOTDIR: 54, ENOTEMPTY: 55, ENOTRECOVERABLE: 56, ENOTSOCK: 57, ENOTSUP: 58, EOPNOTSUPP: 58,
  ENOTTY: 59, ENXIO: 60, EOVERFLOW: 61, EOWNERDEAD: 62, EPERM: 63, EPIPE: 64, EPROTO: 65,
  EPROTONOSUPPORT: 66, EPROTOTYPE: 67, ERANGE: 68, EROFS: 69, ESPIPE: 70, ESRCH: 71, ESTALE: 72,
  ETIMEDOUT: 73, ETXTBSY: 74, EXDEV: 75, ENOTCAPABLE: 76, ENODATA: 9919, ENOSR: 9922,
  ENOSTR: 9924, ETIME: 9935,
};
// The number of an error that neither names, as the frame reads it (its unnamed_error): 256 plus
// the error's number on Linux.
export function wasi_error(name, linux_number) {
  return wasi_errno[name] ?? (linux_number > 0 ? 256 + linux_number : wasi_errno.EIO);
}
// fd_fdstat_get's file types, and the rights of a descriptor: a terminal has no seek or tell.
export const filetype = {unknown: 0, character_device: 2, regular_file: 4, socket_stream: 6};
export const all_rights = 0x1fffffffn;
export const terminal_rights = 0x1fffffffn & ~(1n << 2n) & ~(1n << 5n);
const eventtype_fd_write = 2;

class exit_status {
  constructor(status) {
    this.status = status;
  }
}

// Runs the program (a WebAssembly.Module) with the argument vector argv (Uint8Arrays, the
// program name first, without their terminating zeros) and returns its exit status. The
// system does what the program asks of its descriptors:
//   write(fd, bytes)   sends bytes, returns {sent, error}: at least one byte sent, or a WASI
//                      error (wasi_errno)
//   fdstat(fd)         {filetype, rights}, or a WASI error number
//   close(fd)          0, or a WASI error number
//   wait(fd)           returns once fd may take bytes again (after wasi_errno.EAGAIN)
export function run_wasi(module, argv, system) {
  const texts = argv.map((a) => {
    const t = new Uint8Array(a.length + 1);
    t.set(a);
    return t;
  });
  let memory = null;
  const view = () => new DataView(memory.buffer);
  const bytes = () => new Uint8Array(memory.buffer);

  const calls = {
    args_sizes_get(count_at, size_at) {
      view().setUint32(count_at, texts.length, true);
      view().setUint32(size_at, texts.reduce((n, a) => n + a.length, 0), true);
      return 0;
    },
    args_get(pointers_at, texts_at) {
      for (const a of texts) {
        view().setUint32(pointers_at, texts_at, true);
        bytes().set(a, texts_at);
        pointers_at += 4;
        texts_at += a.length;
      }
      return 0;
    },
    // The iovecs in turn, as one write(2) would take them: stops at the first that is not
    // taken whole; an error after some bytes went out is left for the next call to find.
    fd_write(fd, iovs_at, iovs_count, written_at) {
      let written = 0;
      for (let i = 0; i < iovs_count; i++) {
        const at = view().getUint32(iovs_at + 8 * i, true);
        const n = view().getUint32(iovs_at + 8 * i + 4, true);
        if (n === 0)
          continue;
        const {sent, error} = system.write(fd, bytes().slice(at, at + n));
        if (error !== 0) {
          if (written > 0)
            break;
          return error;
        }
        written += sent;
        if (sent < n)
          break;
      }
      view().setUint32(written_at, written, true);
      return 0;
    },
    fd_fdstat_get(fd, stat_at) {
      const stat = system.fdstat(fd);
      if (typeof stat === 'number')
        return stat;
      const v = view();
      v.setUint8(stat_at, stat.filetype);
      v.setUint16(stat_at + 2, 0, true);
      v.setBigUint64(stat_at + 8, stat.rights, true);
      v.setBigUint64(stat_at + 16, stat.rights, true);
      return 0;
    },
    fd_close(fd) {
      return system.close(fd);
    },
    // Only a write to a full non-blocking descriptor waits: one subscription, fd_write.
    poll_oneoff(subscriptions_at, events_at, count, events_count_at) {
      const v = view();
      if (count < 1 || v.getUint8(subscriptions_at + 8) !== eventtype_fd_write)
        return wasi_errno.ENOSYS;
      system.wait(v.getUint32(subscriptions_at + 16, true));
      v.setBigUint64(events_at, v.getBigUint64(subscriptions_at, true), true);
      v.setUint16(events_at + 8, 0, true);
      v.setUint8(events_at + 10, eventtype_fd_write);
      v.setUint32(events_count_at, 1, true);
      return 0;
    },
    proc_exit(status) {
      throw new exit_status(status);
    },
  };
  const imports = {wasi_snapshot_preview1: {}};
  for (const {module: from, name: call} of WebAssembly.Module.imports(module))
    if (from === 'wasi_snapshot_preview1')
      imports[from][call] = calls[call] ?? (() => wasi_errno.ENOSYS);

  const instance = new WebAssembly.Instance(module, imports);
  memory = instance.exports.memory;
  try {
    instance.exports._start();
  } catch (e) {
    if (!(e instanceof exit_status))
      throw e;
    return e.status;
  }
  return 0;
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

// Runs a program with its standard output redirected to a file, as in
// `cyclix 0 1.0 64 > cyclix.dat`: the program writes it in 512-byte blocks, and a fault leaves
// only the blocks already written, exactly as the file on disk would hold. args are the
// arguments after the program name, texts or Uint8Arrays; they reach the program as its
// argument vector (a text in UTF-8, an array as its bytes), and nowhere else. Returns the bytes of standard output and standard error and the exit
// status.
export function run_command(module, name, args) {
  const encoder = new TextEncoder();
  const sinks = {1: [], 2: []};
  const system = {
    write(fd, bytes) {
      if (!(fd in sinks))
        return {sent: 0, error: wasi_errno.EBADF};
      sinks[fd].push(bytes);
      return {sent: bytes.length, error: 0};
    },
    fdstat(fd) {
      return fd in sinks ? {filetype: filetype.regular_file, rights: all_rights} : wasi_errno.EBADF;
    },
    close(fd) {
      return fd in sinks ? 0 : wasi_errno.EBADF;
    },
    wait() {}, // these never fill
  };
  const status = run_wasi(module, [name, ...args].map((a) => typeof a === 'string' ? encoder.encode(a) : a), system);
  return {stdout: joined(sinks[1]), stderr: joined(sinks[2]), status};
}
