// SPDX-License-Identifier: MIT
// The largest table of every tool under load: a memory cap, a slow pipe (blocking and not), a
// full disk, a closed descriptor and readers that go early. A write error ends the run with
// status 1 and one line on standard error; a reader that has gone ends it by SIGPIPE, quietly;
// nothing hangs, crashes or depends on how fast the output is taken.
#include "run_tool.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define TOOLS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOOLS_SANITIZED 1
#endif
#endif
#ifndef TOOLS_SANITIZED
#define TOOLS_SANITIZED 0
#endif

namespace {

struct table {
    const char *tool;
    std::vector<std::string> args;
    long lines;
};

const table largest[] = {
    {"cyclix", {"0", "1", "32767"}, 32767},
    {"pulsix", {"1", "-1", "32767", "32767", "0"}, 98303},
    {"rampix", {"1", "100", "100", "32767"}, 32767},
    {"noisix", {"0", "1", "32767", "1"}, 32767},
};

// How the parent takes standard output: all of it as it comes; slowly, 512 bytes at a time
// with pauses, through a pipe of one page; or keep bytes and then close the read end.
struct load {
    bool slow = false;
    bool nonblocking = false; // the tool inherits a non-blocking descriptor
    long keep = -1;           // -1: read to the end
    bool ignore_sigpipe = false;
    rlim_t memory_cap = 0; // bytes of address space, 0: none
};

struct load_result {
    std::string out, err;
    int status = -1;
    int signal = 0;
    bool hung = false;
    long peak_kib = 0; // the tool's own peak resident memory, sampled while it writes
};

constexpr auto deadline = std::chrono::seconds(120);

// VmHWM of a running process. The peak that wait4 reports would include the test's own
// memory, which a forked child holds until its exec.
long peak_resident_kib(pid_t pid)
{
    std::FILE *f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    long kib = 0;
    char line[256];
    while (f != nullptr && std::fgets(line, sizeof line, f) != nullptr)
        if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1)
            break;
    if (f != nullptr)
        std::fclose(f);
    return kib;
}

load_result run_loaded(const std::string &tool, const std::vector<std::string> &args, const load &how)
{
    int fds[2];
    char err_name[] = "/tmp/veltrand-load-err-XXXXXX";
    const int err_fd = mkstemp(err_name);
    if (pipe(fds) != 0 || err_fd < 0)
        throw std::runtime_error("cannot make a pipe");
    if (how.slow)
        fcntl(fds[0], F_SETPIPE_SZ, 4096);
    const std::string path = tool_path(tool);

    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGPIPE, how.ignore_sigpipe ? SIG_IGN : SIG_DFL);
        if (how.memory_cap != 0) {
            rlimit cap{how.memory_cap, how.memory_cap};
            setrlimit(RLIMIT_AS, &cap);
        }
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        dup2(err_fd, STDERR_FILENO);
        if (how.nonblocking)
            fcntl(STDOUT_FILENO, F_SETFL, fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
        exec_program(path, args);
    }
    close(fds[1]);

    load_result r;
    const auto stop = std::chrono::steady_clock::now() + deadline;
    char buf[65536];
    int read_fd = fds[0];
    while (read_fd >= 0) {
        if (how.keep >= 0 && static_cast<long>(r.out.size()) >= how.keep) {
            close(read_fd);
            read_fd = -1;
            break;
        }
        pollfd p{read_fd, POLLIN, 0};
        const int ready = poll(&p, 1, 1000);
        if (std::chrono::steady_clock::now() > stop) {
            r.hung = true;
            kill(pid, SIGKILL);
            break;
        }
        if (ready <= 0)
            continue;
        std::size_t want = how.slow ? 512 : sizeof buf;
        if (how.keep >= 0 && static_cast<long>(want) > how.keep - static_cast<long>(r.out.size()))
            want = static_cast<std::size_t>(how.keep - static_cast<long>(r.out.size()));
        const ssize_t n = read(read_fd, buf, want);
        if (n > 0)
            r.out.append(buf, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
        if (how.slow) {
            // The pipe holds one page, so the last sample comes while the tool is still
            // writing its final blocks.
            const long kib = peak_resident_kib(pid);
            r.peak_kib = kib > r.peak_kib ? kib : r.peak_kib;
            usleep(100);
        }
    }
    if (read_fd >= 0)
        close(read_fd);

    wait_for(pid, r.status, r.signal);

    lseek(err_fd, 0, SEEK_SET);
    for (ssize_t n; (n = read(err_fd, buf, sizeof buf)) > 0;)
        r.err.append(buf, static_cast<std::size_t>(n));
    close(err_fd);
    unlink(err_name);
    return r;
}

long count_lines(const std::string &text)
{
    long n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

std::string write_error(const std::string &tool, const std::string &reason)
{
    return tool + ": write error on standard output: " + reason + "\n";
}

// The whole table, however it is taken, and the same bytes every time; the peak memory of the
// slow run is recorded.
TEST(Load, LargestTablesAreWholeOnEveryPipeAndFile)
{
    for (const table &t : largest) {
        SCOPED_TRACE(t.tool);
        const load_result plain = run_loaded(t.tool, t.args, {});
        ASSERT_FALSE(plain.hung);
        ASSERT_EQ(plain.status, 0);
        EXPECT_EQ(plain.err, "");
        EXPECT_EQ(count_lines(plain.out), t.lines);
        EXPECT_EQ(plain.out.back(), '\n');

        load slow;
        slow.slow = true;
        load nonblocking = slow;
        nonblocking.nonblocking = true;
        for (const load &how : {slow, nonblocking}) {
            SCOPED_TRACE(how.nonblocking ? "slow non-blocking pipe" : "slow pipe");
            const load_result r = run_loaded(t.tool, t.args, how);
            ASSERT_FALSE(r.hung);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.signal, 0);
            EXPECT_EQ(r.err, "");
            EXPECT_TRUE(r.out == plain.out) << r.out.size() << " bytes of " << plain.out.size();
            if (!how.nonblocking) {
                std::printf("peak memory of %s, %ld lines: %ld KiB\n", t.tool, t.lines, r.peak_kib);
                ::testing::Test::RecordProperty(std::string("peak_kib_") + t.tool, static_cast<int>(r.peak_kib));
            }
        }

        const run_result file = run_tool(t.tool, t.args, sink::file);
        EXPECT_EQ(file.status, 0);
        EXPECT_EQ(file.err, "");
        EXPECT_TRUE(file.out == plain.out);
    }
}

// Nothing is buffered beyond the 512-byte block: the largest tables run in a few MiB of
// address space. Sanitized programs reserve terabytes of shadow memory and cannot be capped.
TEST(Load, LargestTablesRunUnderAMemoryCap)
{
    if (TOOLS_SANITIZED)
        GTEST_SKIP() << "an address-space cap does not apply to sanitized programs";
    if (emulator() != nullptr)
        GTEST_SKIP() << "an address-space cap would bind the emulator, not the program";
    load capped;
    capped.memory_cap = 4u << 20;
    for (const table &t : largest) {
        SCOPED_TRACE(t.tool);
        const load_result r = run_loaded(t.tool, t.args, capped);
        ASSERT_FALSE(r.hung);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(count_lines(r.out), t.lines);
    }
}

// A write that fails ends the run at once: status 1, one line naming the reason, and no fault
// lines or other text.
TEST(Load, WriteErrorsEndTheRunWithStatusOneAndOneLine)
{
    for (const table &t : largest) {
        SCOPED_TRACE(t.tool);
        const run_result full = run_tool(t.tool, t.args, sink::full);
        EXPECT_EQ(full.status, 1);
        EXPECT_EQ(full.err, write_error(t.tool, "No space left on device"));

        const run_result closed = run_tool(t.tool, t.args, sink::closed);
        EXPECT_EQ(closed.status, 1);
        EXPECT_EQ(closed.err, write_error(t.tool, "Bad file descriptor"));

        // With SIGPIPE ignored (as some callers leave it), a reader gone is a write error.
        load gone;
        gone.keep = 0;
        gone.ignore_sigpipe = true;
        const load_result r = run_loaded(t.tool, t.args, gone);
        ASSERT_FALSE(r.hung);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, write_error(t.tool, "Broken pipe"));
    }
}

// A reader that has gone, before the first byte or part-way through: SIGPIPE ends the run,
// quietly, and what was read is the start of the table. Windows has no SIGPIPE: there the
// failed write is the write error.
TEST(Load, ReaderGoneEndsTheRunBySigpipeQuietly)
{
    const bool windows = windows_programs();
    for (const table &t : largest) {
        SCOPED_TRACE(t.tool);
        const std::string err = windows ? write_error(t.tool, "Broken pipe") : "";
        const run_result before = run_tool(t.tool, t.args, sink::broken_pipe);
        EXPECT_EQ(before.signal, windows ? 0 : SIGPIPE);
        EXPECT_EQ(before.status, windows ? 1 : -1);
        EXPECT_EQ(before.err, err);

        const std::string whole = run_loaded(t.tool, t.args, {}).out;
        for (long keep : {1L, 4096L, 100000L}) {
            SCOPED_TRACE(keep);
            load early;
            early.keep = keep;
            const load_result r = run_loaded(t.tool, t.args, early);
            ASSERT_FALSE(r.hung);
            EXPECT_EQ(r.signal, windows ? 0 : SIGPIPE);
            EXPECT_EQ(r.status, windows ? 1 : -1);
            EXPECT_EQ(r.err, err);
            EXPECT_EQ(r.out, whole.substr(0, static_cast<std::size_t>(keep)));
        }
    }
}

} // namespace
