// SPDX-License-Identifier: MIT
// One tool's whole run on an arbitrary argument vector (the input split at its NUL bytes), with
// standard output and standard error captured. The run must end with the usage text or with
// value lines (status 0), or with the two fault lines (status 3); nothing else and no other
// status (a crash is the fuzzer's to report). Built once for each tool (TOOL_NAME, which takes
// TOOL_ARGUMENTS arguments by the toolkit's list), with the tool, the frame and the tool's own
// rules (run_TOOL.cpp: how many lines its arguments ask for, which faults they can raise)
// linked in.
//
// The run happens in this process, through frame_run as a program's main runs it, so that the
// fuzzer sees the tool's and the frame's edges and nothing is started per input:
// - the ends of a run (exit, and the fault handler's _exit) are linked to this file's own
//   (-Wl,--wrap), which jump back here with the status while a run is on;
// - the frame's variables are restored to their state at start-up before each run: the frame is
//   compiled here with its variables in sections of their own (frame_state.cpp);
// - standard output and standard error are memory files for the run (not terminals, like the
//   pipes of a redirected run), and the fuzzer's own messages and the sanitizers' reports go to
//   the real standard error meanwhile;
// - the floating-point environment and the SIGFPE action are put back after the run.
#include "fuzz_check.h"
#include "run_rules.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

// The frame's variables as the program starts, and their restoration (frame_state.cpp).
void frame_state_save();
void frame_state_restore();

extern "C" [[noreturn]] void __real_exit(int status);
extern "C" [[noreturn]] void __real__exit(int status);

namespace {

const std::string tool = TOOL_NAME;
const int argc_wanted = TOOL_ARGUMENTS + 1;
std::string usage_text;

int out_file = -1, err_file = -1;  // the run's standard output and standard error
int real_out = -1, real_err = -1;  // the fuzzer's
sigjmp_buf run_end;
volatile bool running = false;

} // namespace

// A run that ends comes back to run_once with 0x100 | its status.
extern "C" [[noreturn]] void __wrap_exit(int status)
{
    if (running) {
        running = false;
        siglongjmp(run_end, 0x100 | (status & 0xff));
    }
    __real_exit(status);
}

extern "C" [[noreturn]] void __wrap__exit(int status)
{
    if (running) {
        running = false;
        siglongjmp(run_end, 0x100 | (status & 0xff));
    }
    __real__exit(status);
}

namespace {

// What the run wrote to fd, which is then rewound. The file keeps its size and its pages, so that
// the next run writes over them; only what this run wrote, up to the offset, is taken.
std::string take(int fd)
{
    const off_t size = lseek(fd, 0, SEEK_CUR);
    std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = pread(fd, text.data() + got, text.size() - got, static_cast<off_t>(got));
        if (n <= 0)
            fail("cannot read back the run's output", std::strerror(errno));
        got += static_cast<std::size_t>(n);
    }
    lseek(fd, 0, SEEK_SET);
    return text;
}

struct run {
    std::string out, err;
    int status = -1;
};

run run_once(const std::vector<std::string> &args)
{
    std::vector<char *> argv{const_cast<char *>(TOOL_NAME)};
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);

    fenv_t fenv;
    fegetenv(&fenv);
    struct sigaction fpe_action {};
    sigaction(SIGFPE, nullptr, &fpe_action);
    frame_state_restore();
    dup2(out_file, STDOUT_FILENO);
    dup2(err_file, STDERR_FILENO);

    int status = sigsetjmp(run_end, 1); // the signal mask too: a fault ends in the handler
    if (status == 0) {
        running = true;
        status = frame_run(static_cast<int>(argv.size()) - 1, argv.data()) | 0x100;
        running = false;
    }

    dup2(real_out, STDOUT_FILENO);
    dup2(real_err, STDERR_FILENO);
    __asm__ volatile("fninit"); // a fault leaves the x87 stack and flags as they were
    fesetenv(&fenv);
    sigaction(SIGFPE, &fpe_action, nullptr);

    run r;
    r.status = status & 0xff;
    r.out = take(out_file);
    r.err = take(err_file);
    return r;
}

std::string show(const std::vector<std::string> &args, const run &r)
{
    std::string s = tool;
    for (const std::string &a : args)
        s += " '" + a.substr(0, 100) + "'";
    s += "\nstatus " + std::to_string(r.status);
    s += "\nstderr [" + r.err.substr(0, 2000) + "]\nstdout " + std::to_string(r.out.size()) +
         " bytes, starting [" + r.out.substr(0, 300) + "]";
    return s;
}

// Every whole line of out is a value line; returns their number.
long check_lines(const std::string &out, const std::string &context)
{
    long n = 0;
    value_line shape;
    const std::string_view text = out;
    std::size_t start = 0;
    std::string_view last; // a plateau repeats one line: its shape is checked once
    for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1, n++) {
        const std::string_view line = text.substr(start, end - start);
        if (line == last)
            continue;
        last = line;
        const char *wrong = line_shape(line, blank_before_positive, shape);
        if (*wrong != '\0')
            fail(("value line " + std::to_string(n + 1) + ": " + wrong).c_str(),
                 "[" + std::string(line) + "]\n" + context);
    }
    return n;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    frame_state_save();
    out_file = memfd_create("standard output", 0);
    err_file = memfd_create("standard error", 0);
    real_out = dup(STDOUT_FILENO);
    real_err = dup(STDERR_FILENO);
    if (out_file < 0 || err_file < 0 || real_out < 0 || real_err < 0)
        fail("cannot make the run's files", std::strerror(errno));
    // The fuzzer's messages and the sanitizers' reports must reach the real standard error while
    // a run has descriptor 2. The fuzzer's -close_fd_mask=2, put first so that the command line
    // may still override it, sends both to a copy of that descriptor.
    static std::vector<char *> args(*argv, *argv + *argc);
    static char own_standard_error[] = "-close_fd_mask=2";
    args.insert(args.begin() + 1, own_standard_error);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();

    run u = run_once({});
    if (u.status != 0 || u.err != "" || u.out.find("\nVeltrand - ") == std::string::npos)
        fail("the usage run", show({}, u));
    usage_text = u.out;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; i++) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    if (size == 0)
        args.clear();
    if (args.size() > 16)
        return 0;

    const run r = run_once(args);
    const std::string context = show(args, r);
    const bool counted = static_cast<int>(args.size()) + 1 == argc_wanted;
    if (r.status == 0) {
        if (!r.err.empty())
            fail("nothing on standard error after status 0", context);
        if (!counted) {
            if (r.out != usage_text)
                fail("a wrong count gives the usage text", context);
            return 0;
        }
        if (!r.out.empty() && r.out.back() != '\n')
            fail("output ends with a whole line", context);
        if (check_lines(r.out, context) != lines_wanted(args))
            fail("the number of value lines", context + "\nwanted " + std::to_string(lines_wanted(args)));
        return 0;
    }
    if (r.status == 3) {
        if (!counted || !fault_possible(args, r.err))
            fail("a fault these arguments cannot raise, or other fault lines", context);
        if (r.out.size() % output_block != 0)
            fail("a fault keeps only whole 512-byte blocks", context);
        if (check_lines(r.out, context) > lines_wanted(args))
            fail("more lines than the table holds before a fault", context);
        return 0;
    }
    fail("an exit status other than 0 or 3", context);
}
