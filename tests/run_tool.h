// SPDX-License-Identifier: MIT
// Runs a built program as a user would and captures what it did.
#ifndef VELTRAND_RUN_TOOL_H
#define VELTRAND_RUN_TOOL_H

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

// Where standard output goes: a pipe, a regular file, a pseudo-terminal in raw mode,
// /dev/full, a closed descriptor, a pipe whose reader has already gone, or a loopback TCP
// connection with small buffers, non-blocking on the program's side, which takes a few bytes
// of a write at a time when it is read slowly.
enum class sink { pipe, file, terminal, full, closed, broken_pipe, socket };

std::string sink_name(sink where);

// How a run is set up: the sink; in the child, the signals it inherits blocked or ignored, its
// resource limits and any other preparation, just before the exec; in the parent, how it takes
// a pipe's or a socket's bytes.
struct run_options {
    sink where = sink::pipe;
    std::vector<int> blocked;            // signals blocked in the mask the program inherits
    std::vector<int> ignored;            // signals set to SIG_IGN (SIGPIPE is SIG_DFL otherwise)
    std::vector<std::pair<int, rlim_t>> limits; // setrlimit(resource, {value, value})
    void (*prepare)() = nullptr;         // runs in the child last
    int err_fd = -1;                     // standard error to this descriptor, not captured
    bool nonblocking = false;            // the program inherits a non-blocking pipe
    bool slow = false;                   // small reads with pauses, through a pipe of one page
    long keep = -1;                      // close the read end after this many bytes (0: before the
                                         // program starts; -1: read on)
    // Runs in the parent before it reads, with the child and the read end: sends a signal
    // while the program is stuck on a full pipe, say.
    void (*meanwhile)(pid_t child, int read_fd) = nullptr;
    // The whole run, from its start to its end whatever the sink: past it the program is
    // killed and the run fails the current test, naming the command line and the sink.
    std::chrono::milliseconds deadline = std::chrono::seconds(120);
};

struct run_result {
    std::string out;
    std::string err;
    int status = -1; // exit status, or -1 when a signal ended the run
    int signal = 0;
    bool hung = false;  // killed after the deadline (the test has failed)
    long peak_kib = 0;  // the program's peak resident memory, sampled during a slow read
};

// The reason a run's end is its launcher's own crash, by the signatures of tests/host_crashes,
// or "" for an end that is the program's result. launcher is the launcher's file name (wine,
// qemu-aarch64, ...; "" for a program run natively). run_tool starts such a run again, at most
// twice, and says so on standard output and in CHECK_RESULTS/started-again.txt.
std::string host_crash_reason(const std::string &launcher, const run_options &how, const run_result &r);

// tool is a program's name (cyclix, ..., fault_probe, windows_pipe) or a path; args exclude the program name.
run_result run_tool(const std::string &tool, const std::vector<std::string> &args, const run_options &how);
run_result run_tool(const std::string &tool, const std::vector<std::string> &args, sink where = sink::pipe,
                    void (*prepare)() = nullptr);

// What a redirected run keeps of the lines a terminal shows: after a fault only the whole
// 512-byte blocks, otherwise everything.
std::string redirected(const std::string &shown, int status);

std::string lines(const std::vector<std::string> &each);
std::vector<std::string> split_lines(const std::string &text);
std::vector<std::string> repeat(int n, const std::string &line);
long count_lines(const std::string &text);

// Every byte a descriptor gives until its end (or EIO once a terminal's last writer has gone).
std::string read_all(int fd);

// The pieces of a run, for a test that must hold a descriptor the options do not offer: the
// path of a tool's program, the exec of a program under the build's launcher, and the wait for a
// child's end (its exit status, or the signal that ended it; status stays as it was then).
std::string tool_path(const std::string &tool);
// The names of the build's programs, in the toolkit's order.
std::vector<std::string> program_names();
[[noreturn]] void exec_program(const std::string &path, const std::vector<std::string> &args);
// In a child before its program: every signal's default action and none blocked, whatever the
// suite's own caller left (a shell's background job ignores SIGINT and SIGQUIT, nohup SIGHUP,
// Python SIGPIPE and SIGXFSZ), so that a case's verdict does not depend on how the suite started.
void default_signals();
void wait_for(pid_t pid, int &status, int &signal);

// The launcher of the programs under test, or nullptr when they run natively: the first word of
// the build's launch command (an emulator).
const char *emulator();

// Whether the programs are WebAssembly ones run by web/wasi-run.cjs, which keeps the caller's
// signals for them, but under Node: the few cases Node cannot do as natively are left out there.
bool wasi_runner();
// Whether they are commands that Node starts itself (the npm package's: "node_started" in the
// build's toolkit.json): Node has reset the signals the caller ignored or blocked, and read its own
// variables from the environment, before the runner's first line.
bool node_started();
// The programs are Windows programs (run under Wine): a reader gone is a write error there,
// since Windows has no SIGPIPE, and the callers' signals and limits reach Wine, not them.
bool windows_programs();

// The fault output of the frame, for a fault word, and the line of a failed write.
std::string fault_text(const std::string &word);
std::string write_error(const std::string &tool, const std::string &reason);

#endif
