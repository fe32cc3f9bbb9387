// SPDX-License-Identifier: MIT
// The host on a POSIX system: write(2) and poll(2) for the descriptors, isatty and close for
// standard output, and the fault handling with signals: SIGFPE's handler reports a trap, and
// the report holds back SIGFPE, SIGPIPE and SIGXFSZ.
#include "frame_internal.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <ucontext.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/syscall.h>
#endif

namespace {

// The signals a fault report holds back: a second fault, and what a write to a pipe whose
// reader has gone or past a file-size limit raises; the write then fails with EPIPE or EFBIG.
sigset_t report_held()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGFPE);
    sigaddset(&set, SIGPIPE);
    sigaddset(&set, SIGXFSZ);
    return set;
}

// The exceptions of a kernel's classification of the signal, where the saved state shows no
// pending trap. An underflow and an inexact result are masked and never trap.
unsigned exceptions_of_code(int code)
{
    switch (code) {
    case FPE_INTDIV:
    case FPE_FLTDIV:
        return ex_zero_divide;
    case FPE_INTOVF:
    case FPE_FLTOVF:
        return ex_overflow;
    case FPE_FLTUND:
        return ex_underflow;
    case FPE_FLTRES:
        return ex_inexact;
    default:
        return ex_invalid;
    }
}

// A SIGFPE that another process sent (kill, sigqueue, tgkill: a code of 0 or below) is no
// fault: it ends the run as the signal's default action does, by the signal, with no fault
// lines. The blocks already written stay written; the partial one is lost.
[[noreturn]] void die_by_signal(int signal)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    raise(signal); // pending while the handler blocks it, delivered at the unblocking
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    _exit(128 + signal); // not reached: the default action ends the process
}

// Runs on the faulting thread and never returns into the computation.
void fault_handler(int signal, siginfo_t *info, void *context)
{
    if (info == nullptr || info->si_code <= 0)
        die_by_signal(signal);
    const unsigned by_code = exceptions_of_code(info->si_code);
#if VELTRAND_X87
    // Only the x87 form traps; it reads the state the trap saved.
    const auto *uc = static_cast<const ucontext_t *>(context);
    if (uc != nullptr && uc->uc_mcontext.fpregs != nullptr) {
        const auto *fp = uc->uc_mcontext.fpregs;
#if defined(__i386__)
        // 32-bit x86 saves the x87's words alone here; a trap of the SSE unit is named by its
        // signal's code.
        report_trap(static_cast<std::uint16_t>(fp->sw), static_cast<std::uint16_t>(fp->cw), 0, by_code);
#else
        report_trap(fp->swd, fp->cwd, fp->mxcsr, by_code);
#endif
    }
#else
    (void)context;
#endif
    report_exceptions(by_code);
}

} // namespace

std::size_t host_write(int fd, const char *p, std::size_t n, int &error)
{
    for (;;) {
        const ssize_t w = write(fd, p, n);
        if (w > 0)
            return static_cast<std::size_t>(w);
        if (w == 0) {
            error = EIO; // no progress and no error: the bytes would never go out
            return 0;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd wait{fd, POLLOUT, 0};
            poll(&wait, 1, -1);
        } else if (errno != EINTR) {
            error = errno;
            return 0;
        }
    }
}

// The system passes the texts as the caller gave them.
char **host_arguments(int &, char **argv)
{
    return argv;
}

bool host_output_is_terminal()
{
    return isatty(standard_output) != 0;
}

// On Linux the close is the system call itself: a C library may take its EINTR for a success
// (musl's close does), and an interrupted close is a write error like any other.
int host_close_output()
{
#if defined(__linux__)
    return syscall(SYS_close, standard_output) != 0 ? errno : 0;
#else
    return close(standard_output) != 0 ? errno : 0;
#endif
}

void host_fault_setup()
{
    struct sigaction action {};
    action.sa_sigaction = fault_handler;
    action.sa_flags = SA_SIGINFO;
    action.sa_mask = report_held();
    sigaction(SIGFPE, &action, nullptr);

    // A blocked mask survives exec: a caller that blocked SIGFPE would otherwise have a fault
    // end the run by the signal instead of the fault lines.
    sigset_t fpe;
    sigemptyset(&fpe);
    sigaddset(&fpe, SIGFPE);
    sigprocmask(SIG_UNBLOCK, &fpe, nullptr);
}

void host_fault_hold()
{
    const sigset_t held = report_held();
    sigprocmask(SIG_BLOCK, &held, nullptr);
}

void host_end(int status)
{
    _exit(status);
}
