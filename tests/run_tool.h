// SPDX-License-Identifier: MIT
// Runs a built program as a user would and captures what it did.
#ifndef VELTRAND_RUN_TOOL_H
#define VELTRAND_RUN_TOOL_H

#include <sys/types.h>

#include <string>
#include <vector>

// Where standard output goes: a pipe, a regular file, a pseudo-terminal in raw mode,
// /dev/full, a closed descriptor, or a pipe whose reader has already gone.
enum class sink { pipe, file, terminal, full, closed, broken_pipe };

struct run_result {
    std::string out;
    std::string err;
    int status = -1; // exit status, or -1 when a signal ended the run
    int signal = 0;
};

// tool is a program's name (cyclix, ...) or a path; args exclude the program name. prepare,
// when given, runs in the child just before the exec: a caller's signal mask, say.
run_result run_tool(const std::string &tool, const std::vector<std::string> &args, sink where,
                    void (*prepare)() = nullptr);

// What a redirected run keeps of the lines a terminal shows: after a fault only the whole
// 512-byte blocks, otherwise everything.
std::string redirected(const std::string &shown, int status);

std::string lines(const std::vector<std::string> &each);
std::vector<std::string> split_lines(const std::string &text);

// The built program of a tool's name, or of fault_probe, the frame's fault fixture.
std::string tool_path(const std::string &tool);

// Replaces the process with the program and its arguments (without the program name), run under
// the emulator that VELTRAND_EMULATOR names when it is set (the programs of a cross build).
[[noreturn]] void exec_program(const std::string &path, const std::vector<std::string> &args);

// Waits for the child and records how it ended: its exit status, or the signal that ended it
// (status stays as it was then).
void wait_for(pid_t pid, int &status, int &signal);

// The emulator that VELTRAND_EMULATOR names, or nullptr when the programs run natively.
const char *emulator();

// The programs are Windows programs (VELTRAND_TOOL_HOST=windows): their files end in .exe, run
// under Wine, and a reader gone is a write error, since Windows has no SIGPIPE.
bool windows_programs();

// The fault output of the frame, for a fault word.
std::string fault_text(const std::string &word);


#endif
