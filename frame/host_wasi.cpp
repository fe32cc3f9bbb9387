// SPDX-License-Identifier: MIT
// The host of a WebAssembly command (WASI): the descriptors through the WASI calls themselves.
// WebAssembly has no floating-point traps and no signals: the build computes in the software
// form, whose operations detect a fault and report it, and nothing can arrive while the fault
// lines are written. WASI's error numbers are the C library's errno values.
#include "frame_internal.h"

#include <cerrno>
#include <wasi/api.h>

std::size_t host_write(int fd, const char *p, std::size_t n, int &error)
{
    const __wasi_ciovec_t bytes{reinterpret_cast<const std::uint8_t *>(p), n};
    for (;;) {
        __wasi_size_t sent = 0;
        const __wasi_errno_t e = __wasi_fd_write(static_cast<__wasi_fd_t>(fd), &bytes, 1, &sent);
        if (e == 0 && sent > 0)
            return sent;
        if (e == 0) {
            error = EIO; // no progress and no error: the bytes would never go out
            return 0;
        }
        if (e != __WASI_ERRNO_AGAIN) {
            error = e;
            return 0;
        }
        // A full non-blocking descriptor: wait until it takes bytes again.
        __wasi_subscription_t writable{};
        writable.u.tag = __WASI_EVENTTYPE_FD_WRITE;
        writable.u.u.fd_write.file_descriptor = static_cast<__wasi_fd_t>(fd);
        __wasi_event_t event{};
        __wasi_size_t events = 0;
        (void)__wasi_poll_oneoff(&writable, &event, 1, &events);
    }
}

// The runner passes the texts as UTF-8 already.
char **host_arguments(int &, char **argv)
{
    return argv;
}

// A terminal is a character device that can neither seek nor tell.
bool host_output_is_terminal()
{
    __wasi_fdstat_t stat{};
    if (__wasi_fd_fdstat_get(standard_output, &stat) != 0)
        return false;
    return stat.fs_filetype == __WASI_FILETYPE_CHARACTER_DEVICE &&
           (stat.fs_rights_base & (__WASI_RIGHTS_FD_SEEK | __WASI_RIGHTS_FD_TELL)) == 0;
}

int host_close_output()
{
    return __wasi_fd_close(standard_output);
}

void host_fault_setup()
{
}

void host_fault_hold()
{
}

void host_end(int status)
{
    __wasi_proc_exit(static_cast<__wasi_exitcode_t>(status));
}
