// SPDX-License-Identifier: MIT
// A Windows test fixture: runs a program with its standard output on a pipe that Windows makes
// itself (a named pipe), which the harness's pipes under Wine are not:
//
//   windows_pipe gone PROGRAM [ARGUMENT...]   the reader has closed its end before the program
//                                             starts: every write fails with ERROR_NO_DATA
//   windows_pipe slow PROGRAM [ARGUMENT...]   the program's end is in no-wait mode and holds a
//                                             few bytes, read slowly: a write to the full pipe
//                                             takes nothing and reports success
//
// What the pipe gives is copied to this program's standard output; the program's standard
// error is this one's, and its exit status is this one's.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// An argument as the C runtime's parser takes it back: in quotes, with the backslashes before
// a quote doubled and the quote escaped.
std::string quoted(const char *argument)
{
    std::string text = "\"";
    std::size_t backslashes = 0;
    for (const char *p = argument;; p++) {
        if (*p == '\\') {
            backslashes++;
            continue;
        }
        if (*p == '\0' || *p == '"')
            text.append(2 * backslashes + (*p == '"'), '\\');
        else
            text.append(backslashes, '\\');
        backslashes = 0;
        if (*p == '\0')
            break;
        text += *p;
    }
    text += '"';
    return text;
}

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "windows_pipe: %s (error %lu)\n", what, GetLastError());
    std::exit(125);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3 || (std::strcmp(argv[1], "gone") != 0 && std::strcmp(argv[1], "slow") != 0)) {
        std::fputs("usage: windows_pipe gone|slow PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    const bool slow = std::strcmp(argv[1], "slow") == 0;

    // The pipe: this program reads the server's end; the program writes the client's end,
    // inherited. The buffers are as small as Windows takes them.
    char name[64];
    std::snprintf(name, sizeof name, "\\\\.\\pipe\\veltrand-%lu", GetCurrentProcessId());
    const HANDLE reader = CreateNamedPipeA(name, PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT,
                                           1, 64, 64, 0, nullptr);
    if (reader == INVALID_HANDLE_VALUE)
        fail("cannot make a named pipe");
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const HANDLE writer = CreateFileA(name, GENERIC_WRITE | FILE_WRITE_ATTRIBUTES, 0, &inherited, OPEN_EXISTING, 0,
                                      nullptr);
    if (writer == INVALID_HANDLE_VALUE)
        fail("cannot open the named pipe's client end");
    if (!ConnectNamedPipe(reader, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED)
        fail("cannot connect the named pipe");
    if (slow) {
        DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
        if (!SetNamedPipeHandleState(writer, &mode, nullptr, nullptr))
            fail("cannot put the pipe in no-wait mode");
    } else {
        CloseHandle(reader);
    }

    std::string command = quoted(argv[2]);
    for (int i = 3; i < argc; i++)
        command.append(" ").append(quoted(argv[i]));
    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = writer;
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process))
        fail("cannot start the program");
    CloseHandle(writer);

    // A few bytes at a time, with pauses, until the program's end closes the pipe.
    if (slow) {
        const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
        char bytes[61];
        for (DWORD got = 0; ReadFile(reader, bytes, sizeof bytes, &got, nullptr); Sleep(0)) {
            DWORD sent = 0;
            for (DWORD at = 0; at < got; at += sent)
                if (!WriteFile(out, bytes + at, got - at, &sent, nullptr))
                    fail("cannot copy the pipe's bytes");
        }
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 125;
    GetExitCodeProcess(process.hProcess, &status);
    return static_cast<int>(status);
}
