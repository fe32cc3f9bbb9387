// SPDX-License-Identifier: MIT
// What the caller hands down and does from outside: a blocked or ignored SIGFPE, a signal sent
// by another process while a table is written, the signals it ignores or blocks, its
// environment, a file-size limit, a standard output whose close fails, and a standard error
// that cannot take the fault lines.
#include "tool_cases.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The faults of each tool, run from a parent that blocked or ignored SIGFPE: both survive the
// exec, and neither may change how a fault ends the run.
TEST(Caller, FaultsEndTheRunWithTheFaultLinesWhateverTheInheritedSigfpe)
{
    struct {
        const char *tool;
        std::vector<std::string> args;
        const char *word;
        std::size_t kept; // bytes of whole blocks written before the fault
    } cases[] = {
        {"pulsix", {"0", "1e308", "100", "200", "3"}, "Overflow", 1536},
        {"cyclix", {"0", "+INF", "4"}, "Domain", 0},
        {"rampix", {"1", "1e19", "1", "4"}, "Domain", 0},
        {"noisix", {"+INF", "+INF", "9", "1"}, "Domain", 0},
        {"fault_probe", {"29", "divide"}, "Divide by 0", 512},
    };
    run_options blocked, ignored;
    blocked.blocked = {SIGFPE};
    ignored.ignored = {SIGFPE};
    for (const auto &c : cases) {
        for (const run_options &how : {blocked, ignored}) {
            SCOPED_TRACE(std::string(c.tool) + (how.blocked.empty() ? " ignored" : " blocked"));
            const run_result r = run_tool(c.tool, c.args, how);
            EXPECT_EQ(r.signal, 0);
            EXPECT_EQ(r.status, 3);
            EXPECT_EQ(r.err, fault_text(c.word));
            EXPECT_EQ(r.out.size(), c.kept);
        }
    }
}

int send_by_kill(pid_t pid)
{
    return kill(pid, SIGFPE);
}

int send_by_sigqueue(pid_t pid)
{
    return sigqueue(pid, SIGFPE, sigval{});
}

template <int signal> int send_signal(pid_t pid)
{
    return kill(pid, signal);
}

// Waits until the pipe that nobody reads yet is full (the tool is then stuck in the middle of
// its table) and sends the signal the given way; the run then takes what arrived. A pipe that is
// not full within a minute fails the test, and the run goes on to its end.
template <int (*send)(pid_t)> void send_when_stuck(pid_t pid, int read_fd)
{
    const int capacity = fcntl(read_fd, F_GETPIPE_SZ);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int queued = 0;
    for (; queued < capacity && std::chrono::steady_clock::now() < give_up; usleep(1000))
        ioctl(read_fd, FIONREAD, &queued);
    ASSERT_GE(queued, capacity) << "the pipe never filled";
    EXPECT_EQ(send(pid), 0);
}

// A SIGFPE that no operation raised is no fault: the run ends by the signal as its default
// action would, with nothing on standard error, keeping the whole blocks already written. So
// does SIGUSR1, which no runner may take for a call to open a debugger (Node's holds it back
// for the whole run instead), and so do SIGPIPE and SIGXFSZ sent by kill, which no runner may
// ignore where the caller did not.
TEST(Caller, SignalSentByAnotherProcessEndsTheRunByTheSignal)
{
    if (emulator() != nullptr && !wasi_runner())
        GTEST_SKIP() << "a signal sent to the emulator is the emulator's to handle";
    struct {
        const char *name;
        void (*send)(pid_t, int);
        int signal;
    } senders[] = {{"kill", send_when_stuck<send_by_kill>, SIGFPE},
                   {"sigqueue", send_when_stuck<send_by_sigqueue>, SIGFPE},
                   {"SIGUSR1", send_when_stuck<send_signal<SIGUSR1>>, SIGUSR1},
                   {"SIGPIPE", send_when_stuck<send_signal<SIGPIPE>>, SIGPIPE},
                   {"SIGXFSZ", send_when_stuck<send_signal<SIGXFSZ>>, SIGXFSZ}};
    for (const table &t : largest_tables()) {
        const std::string whole = run_tool(t.tool, t.args).out;
        for (const auto &sender : senders) {
            SCOPED_TRACE(std::string(t.tool) + " " + sender.name);
            run_options how;
            how.meanwhile = sender.send;
            how.limits = {{RLIMIT_CORE, 0}}; // SIGFPE's default action dumps core
            const run_result r = run_tool(t.tool, t.args, how);
            EXPECT_EQ(r.err, "");
            if (wasi_runner() && sender.signal == SIGUSR1) {
                EXPECT_EQ(r.status, 0);
                EXPECT_EQ(r.out, whole);
                continue;
            }
            EXPECT_EQ(r.signal, sender.signal);
            EXPECT_GT(r.out.size(), 0u);
            EXPECT_EQ(r.out.size() % 512, 0u);
            EXPECT_LT(r.out.size(), whole.size());
            EXPECT_EQ(r.out, whole.substr(0, r.out.size()));
        }
    }
}

// The major version of the Node that runs a WebAssembly build's programs, or 0.
int node_major()
{
    std::FILE *version = popen("node --version 2>/dev/null", "r");
    if (version == nullptr)
        return 0;
    int major = 0;
    if (std::fscanf(version, "v%d", &major) != 1)
        major = 0;
    pclose(version);
    return major;
}

// Delays of SIGUSR1 after the start, through a runner's whole start (a shell, Node's own
// start), so that some land wherever a runner could still take the signal for a call to open
// its debugger: the run ends by it, or a runner holds it back, and nothing reaches standard
// error.
int sigusr1_delay_us = 0;

void sigusr1_after_delay(pid_t child, int)
{
    usleep(static_cast<useconds_t>(sigusr1_delay_us));
    kill(child, SIGUSR1);
}

TEST(Caller, Sigusr1AtAnyMomentOpensNoDebugger)
{
    if (emulator() != nullptr && !wasi_runner())
        GTEST_SKIP() << "a signal sent to the emulator is the emulator's to handle";
    if (node_started())
        GTEST_SKIP() << "Node starts the command itself, its debugger armed until the runner's first line";
    if (wasi_runner() && node_major() < 20)
        GTEST_SKIP() << "Node before 20 opens its debugger on a SIGUSR1 during its own start";
    const table &t = largest_tables().at(0);
    const std::string whole = run_tool(t.tool, t.args).out;
    for (int delay_ms : {0, 1, 2, 4, 6, 8, 10, 12, 15, 20, 25, 30, 40, 60}) {
        SCOPED_TRACE(std::to_string(delay_ms) + " ms");
        sigusr1_delay_us = delay_ms * 1000;
        run_options how;
        how.meanwhile = sigusr1_after_delay;
        const run_result r = run_tool(t.tool, t.args, how);
        EXPECT_EQ(r.err, "");
        if (r.signal != SIGUSR1) {
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.out, whole);
        }
    }
}

// A signal the caller left ignored (nohup, a shell's background job) or blocked stays so for the
// whole run: sent while the table is written it changes nothing, and the run ends as it would.
TEST(Caller, SignalTheCallerIgnoresOrBlocksChangesNothing)
{
    if (emulator() != nullptr && !wasi_runner())
        GTEST_SKIP() << "a signal sent to the emulator is the emulator's to handle";
    if (node_started())
        GTEST_SKIP() << "Node has reset the caller's signals before the command's first line";
    struct {
        const char *name;
        void (*send)(pid_t, int);
        int signal;
        bool blocked;
    } cases[] = {
        {"ignored SIGHUP", send_when_stuck<send_signal<SIGHUP>>, SIGHUP, false},
        {"ignored SIGINT", send_when_stuck<send_signal<SIGINT>>, SIGINT, false},
        {"ignored SIGUSR1", send_when_stuck<send_signal<SIGUSR1>>, SIGUSR1, false},
        {"ignored SIGPIPE", send_when_stuck<send_signal<SIGPIPE>>, SIGPIPE, false},
        {"blocked SIGTERM", send_when_stuck<send_signal<SIGTERM>>, SIGTERM, true},
        {"blocked SIGQUIT", send_when_stuck<send_signal<SIGQUIT>>, SIGQUIT, true},
    };
    const table &t = largest_tables().at(0);
    const std::string whole = run_tool(t.tool, t.args).out;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        run_options how;
        how.meanwhile = c.send;
        (c.blocked ? how.blocked : how.ignored) = {c.signal};
        const run_result r = run_tool(t.tool, t.args, how);
        expect_whole_run(r, whole);
    }
}

// The programs read no environment, and nothing in it reaches a run: not a runner's own
// variables either (Node's options, its debug output, its certificates).
TEST(Caller, EnvironmentChangesNothing)
{
    if (node_started())
        GTEST_SKIP() << "Node reads its own variables before the command's first line";
    const table &t = largest_tables().at(0);
    const std::string whole = run_tool(t.tool, t.args).out;
    run_options how;
    how.prepare = [] {
        setenv("NODE_OPTIONS", "--inspect --trace-warnings", 1);
        setenv("NODE_DEBUG", "module,fs", 1);
        setenv("NODE_EXTRA_CA_CERTS", "/nonexistent", 1);
        setenv("NODE_PENDING_DEPRECATION", "1", 1);
    };
    const run_result r = run_tool(t.tool, t.args, how);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, whole);
}

// At the limit the run ends quietly by SIGXFSZ, as at a reader gone by SIGPIPE; a caller that
// ignores the signal gets the write error. The file keeps the whole blocks up to the limit.
TEST(Caller, FileSizeLimitEndsTheRunBySigxfszOrAsAWriteError)
{
    if (windows_programs())
        GTEST_SKIP() << "a file-size limit binds Wine, not a Windows program, which has none";
    run_options limited;
    limited.where = sink::file;
    limited.limits = {{RLIMIT_FSIZE, 4096}};
    run_options ignored = limited;
    ignored.ignored = {SIGXFSZ};
    for (const table &t : largest_tables()) {
        SCOPED_TRACE(t.tool);
        const std::string whole = run_tool(t.tool, t.args).out;
        const run_result quiet = run_tool(t.tool, t.args, limited);
        EXPECT_EQ(quiet.signal, SIGXFSZ);
        EXPECT_EQ(quiet.err, "");
        EXPECT_EQ(quiet.out, whole.substr(0, 4096));
        if (node_started())
            continue; // Node has reset the caller's ignored SIGXFSZ
        const run_result written = run_tool(t.tool, t.args, ignored);
        EXPECT_EQ(written.status, 1);
        EXPECT_EQ(written.err, write_error(t.tool, "File too large"));
        EXPECT_EQ(written.out, whole.substr(0, 4096));
    }
}

// Makes close(1) fail with the error without closing it, as a file system that reports a lost
// write only at the close does (EDQUOT), or a close that a signal interrupted (EINTR). The call is an x86-64 one (also when an emulator makes it for
// its program), or a 32-bit x86 one from a program of the i386 build, whose close is call 6.
template <int error> void close_fails()
{
    constexpr unsigned i386_close = 6;
    sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_I386, 4, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_close, 4, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, i386_close, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, STDOUT_FILENO, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | error),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        _exit(125);
}

// The close at the end, after the table or the usage text, reports what the file system
// reported; a terminal is not closed, nor a standard output never written, nor one after a fault.
TEST(Caller, FailedCloseOfStandardOutputIsAWriteError)
{
    if (windows_programs())
        GTEST_SKIP() << "a Windows program leaves standard output to its end: no close can fail";
    const std::string quota = "write error on standard output: Disk quota exceeded\n";
    struct {
        const char *tool;
        std::vector<std::string> args;
        sink where;
        void (*prepare)();
        int status;
        std::string err;
        std::size_t lines;
    } cases[] = {
        {"cyclix", {"0", "1", "8"}, sink::pipe, close_fails<EDQUOT>, 1, "cyclix: " + quota, 8},
        {"pulsix", {"1", "-1", "30", "60", "0"}, sink::file, close_fails<EDQUOT>, 1, "pulsix: " + quota, 60},
        {"noisix", {}, sink::file, close_fails<EDQUOT>, 1, "noisix: " + quota, 8}, // the usage text
        {"rampix", {"1", "2", "2", "0"}, sink::pipe, close_fails<EDQUOT>, 0, "", 0},
        {"rampix", {"1", "2", "2", "8"}, sink::terminal, close_fails<EDQUOT>, 0, "", 8},
        {"fault_probe", {"40", "overflow"}, sink::pipe, close_fails<EDQUOT>, 3, fault_text("Overflow"), 28},
        {"cyclix", {"0", "1", "8"}, sink::file, close_fails<EINTR>, 1,
         "cyclix: write error on standard output: Interrupted system call\n", 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " " + std::to_string(c.args.size()) + " arguments, sink " +
                     std::to_string(static_cast<int>(c.where)));
        // Node's close takes EINTR for a success and says nothing of it.
        if (wasi_runner() && c.prepare == close_fails<EINTR>)
            continue;
        const run_result r = run_tool(c.tool, c.args, c.where, c.prepare);
        if (r.status == 125)
            GTEST_SKIP() << "this machine does not let a process install a seccomp filter";
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(split_lines(r.out).size(), c.lines);
    }
}

// Standard error as the fault report finds it. The first three replace the harness's capture.
void stderr_reader_gone()
{
    int fds[2];
    if (pipe(fds) != 0)
        _exit(125);
    dup2(fds[1], STDERR_FILENO);
    close(fds[0]);
    close(fds[1]);
}

void stderr_file_size_limit()
{
    char name[] = "/tmp/veltrand-limit-XXXXXX";
    const int fd = mkstemp(name);
    unlink(name);
    dup2(fd, STDERR_FILENO);
    close(fd);
    signal(SIGXFSZ, SIG_DFL);
    const rlimit none{0, 0};
    setrlimit(RLIMIT_FSIZE, &none);
}

void stderr_closed()
{
    close(STDERR_FILENO);
}

bool sleeping(pid_t pid)
{
    std::FILE *f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    char state = '?';
    if (f != nullptr) {
        // pid (comm) state ...: the state follows the last ')'.
        std::string line(512, '\0');
        line.resize(std::fread(line.data(), 1, line.size(), f));
        std::fclose(f);
        const std::size_t close_paren = line.rfind(')');
        if (close_paren != std::string::npos && close_paren + 2 < line.size())
            state = line[close_paren + 2];
    }
    return state == 'S';
}

// A number from one of the program's /proc files: the first field after the label (or of the
// first line, with no label); -1 where there is none (the program is running, say).
long proc_number(pid_t pid, const char *file, const char *label, int base)
{
    std::FILE *f = std::fopen(("/proc/" + std::to_string(pid) + "/" + file).c_str(), "r");
    if (f == nullptr)
        return -1;
    std::string text(4096, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), f));
    std::fclose(f);
    std::size_t at = 0;
    if (*label != '\0') {
        at = text.find(label);
        if (at == std::string::npos)
            return -1;
        at += std::strlen(label);
    }
    char *end = nullptr;
    const long value = std::strtol(text.c_str() + at, &end, base);
    return end == text.c_str() + at ? -1 : value;
}

// Whether the program is a 32-bit x86 one: its file's ELF class and machine.
bool is_i386_program(pid_t pid)
{
    std::FILE *f = std::fopen(("/proc/" + std::to_string(pid) + "/exe").c_str(), "rb");
    if (f == nullptr)
        return false;
    unsigned char header[20] = {};
    const std::size_t n = std::fread(header, 1, sizeof header, f);
    std::fclose(f);
    const int elf_class_32 = 1, machine_386 = 3; // EI_CLASS at 4; e_machine, little-endian, at 18
    return n == sizeof header && std::memcmp(header, "\177ELF", 4) == 0 && header[4] == elf_class_32 &&
           header[18] == machine_386 && header[19] == 0;
}

// Whether the program waits to write its fault lines to the full standard error: blocked in a
// write to it, or in a poll for it to drain, or (a runner with no poll) asleep between writes
// that keep failing: its main thread's write calls go up while the bytes it wrote do not. Asleep
// alone is not enough, nor asleep between writes: a runner also sleeps while it starts, and the
// shell that starts Node's runner writes and waits.
bool waiting_on_stderr(pid_t pid)
{
    // /proc gives a call by the program's own numbers: a 32-bit x86 program (the i386 build, run
    // natively) has the i386 ones.
    struct calls {
        long write, poll, ppoll;
    };
#ifdef SYS_poll
    constexpr calls native{SYS_write, SYS_poll, SYS_ppoll};
#else
    constexpr calls native{SYS_write, -1, SYS_ppoll};
#endif
    constexpr calls i386{4, 168, 309};
    const calls &own = is_i386_program(pid) ? i386 : native;
    const long call = proc_number(pid, "syscall", "", 10);
    if (call == own.write) {
        const std::string line = std::to_string(own.write) + " 0x";
        return proc_number(pid, "syscall", line.c_str(), 16) == STDERR_FILENO;
    }
    if (call == own.poll || call == own.ppoll)
        return true;
    const std::string own_io = "task/" + std::to_string(pid) + "/io";
    const long writes = proc_number(pid, own_io.c_str(), "syscw:", 10);
    const long written = proc_number(pid, own_io.c_str(), "wchar:", 10);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return sleeping(pid) && writes >= 0 && proc_number(pid, own_io.c_str(), "syscw:", 10) > writes + 2 &&
           proc_number(pid, own_io.c_str(), "wchar:", 10) == written;
}

// Runs the tool with standard error a full pipe that nobody reads (the tool holds its read
// end, so a write waits and never fails), blocking or not; once the tool waits to write its
// fault lines, sends the signal. If the run has not ended within `settle`, the pipe is drained
// so that it can, and `waited` says so.
run_result signalled_on_full_stderr(const table &t, bool nonblocking, int sent, std::chrono::milliseconds settle,
                                    bool &waited)
{
    int err[2];
    if (pipe(err) != 0)
        ADD_FAILURE() << "cannot make a pipe";
    fcntl(err[1], F_SETPIPE_SZ, 4096);
    fcntl(err[1], F_SETFL, O_NONBLOCK);
    const std::string fill(4096, 'x');
    while (write(err[1], fill.data(), fill.size()) > 0) {
    }
    if (!nonblocking)
        fcntl(err[1], F_SETFL, 0);
    const std::string path = tool_path(t.tool);
    const pid_t pid = fork();
    if (pid == 0) {
        default_signals();
        const rlimit no_core{0, 0}; // SIGQUIT's default action dumps core
        setrlimit(RLIMIT_CORE, &no_core);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        close(null);
        close(err[1]);
        exec_program(path, t.args);
    }
    close(err[1]);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!waiting_on_stderr(pid) && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(kill(pid, sent), 0);

    run_result r;
    int how = 0;
    const auto stop = std::chrono::steady_clock::now() + settle;
    pid_t ended = 0;
    while ((ended = waitpid(pid, &how, WNOHANG)) == 0 && std::chrono::steady_clock::now() < stop)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    waited = ended == 0;
    if (ended == 0) {
        r.err = read_all(err[0]);
        wait_for(pid, r.status, r.signal);
    } else if (WIFEXITED(how)) {
        r.status = WEXITSTATUS(how);
    } else if (WIFSIGNALED(how)) {
        r.signal = WTERMSIG(how);
    }
    close(err[0]);
    return r;
}

// A fault ends the run with status 3 whatever standard error does with its two lines: a reader
// that has gone or a file-size limit is no death by SIGPIPE or SIGXFSZ. A run that waits to
// write them still ends at once by a signal that ends a run, as that signal does; a SIGFPE sent
// meanwhile is held back, and the lines go out once the pipe is read. The trap's handler and the
// software form's report must agree in each case.
TEST(Caller, FaultReportEndsTheSameWayWhateverStandardErrorDoes)
{
    const table fault{"cyclix", {"0", "+INF", "8"}};
    struct {
        const char *name;
        void (*prepare)(); // for a run that ends by itself
        int sent;          // else the signal sent while it waits on a full standard error
        bool nonblocking;
        int status;
        int signal;
    } cases[] = {
        {"reader gone", stderr_reader_gone, 0, false, 3, 0},
        {"file-size limit", stderr_file_size_limit, 0, false, 3, 0},
        {"closed", stderr_closed, 0, false, 3, 0},
        {"full, SIGTERM", nullptr, SIGTERM, false, -1, SIGTERM},
        {"full, SIGINT", nullptr, SIGINT, false, -1, SIGINT},
        {"full, SIGHUP", nullptr, SIGHUP, false, -1, SIGHUP},
        {"full, SIGQUIT", nullptr, SIGQUIT, false, -1, SIGQUIT},
        {"full, SIGUSR1", nullptr, SIGUSR1, false, -1, SIGUSR1},
        {"full non-blocking, SIGTERM", nullptr, SIGTERM, true, -1, SIGTERM},
        {"full, SIGFPE", nullptr, SIGFPE, false, 3, 0},
        {"full non-blocking, SIGFPE", nullptr, SIGFPE, true, 3, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Windows has neither signals nor a file-size limit: under Wine they reach Wine.
        if (windows_programs() && (c.sent != 0 || c.prepare == stderr_file_size_limit))
            continue;
        if (c.sent == 0) {
            const run_result r = run_tool(fault.tool, fault.args, sink::pipe, c.prepare);
            EXPECT_EQ(r.signal, c.signal);
            EXPECT_EQ(r.status, c.status);
            EXPECT_EQ(r.out, "");
            continue;
        }
        // A SIGFPE sent to a processor's emulator is the emulator's to handle; and the emulator
        // reports a signal that dumps core on standard error, the very pipe that is full.
        if ((c.sent == SIGFPE || c.sent == SIGQUIT) && emulator() != nullptr && !wasi_runner())
            continue;
        // Node's runner holds SIGUSR1 back for the whole run, as the report holds SIGFPE.
        const bool held = c.sent == SIGFPE || (c.sent == SIGUSR1 && wasi_runner());
        bool waited = false;
        const run_result r = signalled_on_full_stderr(fault, c.nonblocking, c.sent,
                                                      std::chrono::milliseconds(held ? 300 : 20000), waited);
        EXPECT_EQ(waited, held);
        EXPECT_EQ(r.signal, held ? 0 : c.signal);
        EXPECT_EQ(r.status, held ? 3 : c.status);
        if (held) {
            // After the 4096 bytes that filled the pipe.
            EXPECT_EQ(r.err.substr(r.err.size() < 4096 ? 0 : 4096), fault_text("Domain"));
        }
    }
}

// The write-error line holds nothing back, unlike the fault report: when it cannot be written
// either, the run ends as the write to standard error ends it, by SIGPIPE or SIGXFSZ.
TEST(Caller, WriteErrorLineThatCannotBeWrittenEndsTheRunByItsSignal)
{
    if (windows_programs())
        GTEST_SKIP() << "Windows has neither signals nor a file-size limit";
    const struct {
        const char *name;
        void (*prepare)();
        int signal;
    } cases[] = {{"reader gone", stderr_reader_gone, SIGPIPE}, {"file-size limit", stderr_file_size_limit, SIGXFSZ}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const run_result r = run_tool("cyclix", {"0", "1", "8"}, sink::full, c.prepare);
        EXPECT_EQ(r.signal, c.signal);
        EXPECT_EQ(r.status, -1);
    }
}

} // namespace
