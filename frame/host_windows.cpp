// SPDX-License-Identifier: MIT
// The host on Windows: WriteFile on the standard handles, a console for a terminal, and the
// fault handling with a vectored exception handler, which reports a floating-point exception
// of the processor. Windows has no signals: a pipe whose reader has gone fails the write, with
// the write error "Broken pipe".
//
// The frame writes below the C runtime, on the handles themselves: no text mode adds "\r" to a
// line, and no code page or locale touches a byte. A console shows the bytes in its output
// code page, in which the lines' characters (ASCII) are the same in every one.
#include "frame_internal.h"

#include <cerrno>
#include <cstdlib>
#include <windows.h>

// The C runtime's split of the UTF-16 command line (msvcrt.dll), by the rules of its argv.
struct startup_info {
    int new_mode;
};
extern "C" int __wgetmainargs(int *argc, wchar_t ***argv, wchar_t ***environment, int expand_wildcards,
                              startup_info *info);

namespace {

HANDLE handle_of(int fd)
{
    return GetStdHandle(fd == standard_output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

// The errno value of a Windows error, for the frame's text of it (error_text): the same reason,
// in the same words, as on a POSIX host. A failure the frame has no word for is an I/O error.
int errno_of(DWORD error)
{
    const DWORD disk_quota_exceeded = 1295; // ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers lack
    switch (error) {
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: // the reader has closed its end
    case ERROR_PIPE_NOT_CONNECTED:
        return EPIPE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case disk_quota_exceeded:
        return error_quota;
    case ERROR_INVALID_HANDLE: // no standard output at all
        return EBADF;
    case ERROR_FILE_TOO_LARGE:
        return EFBIG;
    case ERROR_ACCESS_DENIED:
    case ERROR_LOCK_VIOLATION:
    case ERROR_SHARING_VIOLATION:
    case ERROR_NETWORK_ACCESS_DENIED:
        return EACCES;
    case ERROR_WRITE_PROTECT: // a read-only medium
        return EROFS;
    case ERROR_DEV_NOT_EXIST:
    case ERROR_DEVICE_REMOVED:
        return ENODEV;
    case ERROR_NOT_SUPPORTED:
        return EOPNOTSUPP;
    case ERROR_NO_SYSTEM_RESOURCES:
        return ENOBUFS;
    case ERROR_SEM_TIMEOUT:
        return ETIMEDOUT;
    case ERROR_NETWORK_UNREACHABLE:
        return ENETUNREACH;
    case ERROR_CONNECTION_ABORTED:
        return ECONNABORTED;
    case ERROR_INVALID_PARAMETER:
        return EINVAL;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_OPERATION_ABORTED:
        return EINTR;
    case ERROR_NETNAME_DELETED: // a connection reset by its peer
        return ECONNRESET;
    default:
        return EIO;
    }
}

// Set by host_fault_hold: a second exception during the report ends the run as the first did.
volatile bool reporting = false;

// The exceptions of an exception code. Windows builds compute in the software form
// (frame/CMakeLists.txt), which reports its own faults and leaves the processor's traps masked:
// only code outside the arithmetic can raise what arrives here, and a denormal operand, an
// underflow or an inexact result never does.
unsigned exceptions_of_code(DWORD code)
{
    switch (code) {
    case EXCEPTION_FLT_DENORMAL_OPERAND:
        return ex_denormal;
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
        return ex_zero_divide;
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_INT_OVERFLOW:
        return ex_overflow;
    case EXCEPTION_FLT_UNDERFLOW:
        return ex_underflow;
    case EXCEPTION_FLT_INEXACT_RESULT:
        return ex_inexact;
    case EXCEPTION_FLT_STACK_CHECK:
        return ex_invalid | ex_stack_fault;
    default:
        return ex_invalid;
    }
}

bool is_arithmetic(DWORD code)
{
    switch (code) {
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_STACK_CHECK:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case STATUS_FLOAT_MULTIPLE_FAULTS:
    case STATUS_FLOAT_MULTIPLE_TRAPS:
        return true;
    default:
        return false;
    }
}

// Runs on the faulting thread, first of all handlers, and never returns into the computation.
// Any other exception goes on to the handlers after it.
LONG CALLBACK fault_handler(EXCEPTION_POINTERS *exception)
{
    const DWORD code = exception->ExceptionRecord->ExceptionCode;
    if (!is_arithmetic(code))
        return EXCEPTION_CONTINUE_SEARCH;
    if (reporting)
        host_end(3);
    report_exceptions(exceptions_of_code(code));
}

} // namespace

std::size_t host_write(int fd, const char *p, std::size_t n, int &error)
{
    // WriteFile counts in a DWORD: a write of more than 2^30 bytes goes in several.
    constexpr DWORD most_at_once = DWORD(1) << 30;
    const DWORD want = n < most_at_once ? static_cast<DWORD>(n) : most_at_once;
    for (;;) {
        DWORD sent = 0;
        if (!WriteFile(handle_of(fd), p, want, &sent, nullptr)) {
            error = errno_of(GetLastError());
            return 0;
        }
        if (sent > 0)
            return sent;
        Sleep(1); // a full pipe in no-wait mode takes nothing and reports success
    }
}

// The C runtime's own argv holds the command line in the ANSI code page, where a character
// the code page lacks becomes a look-alike ("10\u2074" becomes "104", a fullwidth digit a digit,
// a fullwidth quote a quote that splits the line anew). So the runtime splits the UTF-16
// command line again by the same rules, and each text goes to the tool as UTF-8, the bytes a
// POSIX system would pass: a reader then stops at the first byte above 127, as it does there.
char **host_arguments(int &argc, char **argv)
{
    int wide_count = 0;
    wchar_t **wide = nullptr, **environment = nullptr;
    startup_info info{};
    if (__wgetmainargs(&wide_count, &wide, &environment, 0, &info) != 0 || wide == nullptr)
        return argv;
    char **utf8 = static_cast<char **>(std::calloc(static_cast<std::size_t>(wide_count) + 1, sizeof *utf8));
    if (utf8 == nullptr)
        return argv;
    for (int i = 0; i < wide_count; ++i) {
        const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        utf8[i] = static_cast<char *>(std::malloc(size > 0 ? static_cast<std::size_t>(size) : 1));
        if (utf8[i] == nullptr)
            return argv;
        utf8[i][0] = '\0';
        if (size > 0)
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, utf8[i], size, nullptr, nullptr);
    }
    argc = wide_count;
    return utf8;
}

bool host_output_is_terminal()
{
    DWORD mode = 0;
    return GetConsoleMode(handle_of(standard_output), &mode) != 0;
}

// Windows reports a failed write at the write itself, not at CloseHandle: the handle is left
// for the end of the process to close.
int host_close_output()
{
    return 0;
}

void host_fault_setup()
{
    AddVectoredExceptionHandler(1, fault_handler);
}

void host_fault_hold()
{
    reporting = true;
}

void host_end(int status)
{
    ExitProcess(static_cast<UINT>(status));
}
