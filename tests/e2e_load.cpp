// SPDX-License-Identifier: MIT
// The largest table of every tool under load: a memory cap, a slow pipe (blocking and not), a
// connection that takes a few bytes of a write at a time, a full disk, a closed descriptor and
// readers that go early. A write error ends the run with status 1 and one line on standard
// error; a reader that has gone ends it by SIGPIPE, quietly; nothing hangs, crashes or depends
// on how fast the output is taken.
#include "tool_cases.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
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

// In the child on a terminal, which leads its session: the program becomes a job of it, as of a
// shell in the terminal, so that a hang-up sends SIGHUP to the leader alone and the program
// finds it at its next write. The leader outlives the hang-up and ends as the program did.
void run_as_a_job()
{
    const pid_t job = fork();
    if (job < 0)
        _exit(125);
    if (job == 0)
        return;
    signal(SIGHUP, SIG_IGN);
    int how = 0;
    while (waitpid(job, &how, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(how)) {
        signal(WTERMSIG(how), SIG_DFL);
        raise(WTERMSIG(how));
    }
    _exit(WIFEXITED(how) ? WEXITSTATUS(how) : 125);
}

// The whole table, however it is taken, and the same bytes every time: on a slow pipe, blocking
// and not, and on a connection whose writes go out in pieces, so that each block is continued
// where the last write stopped. The peak memory of the slow run is recorded.
TEST(Load, LargestTablesAreWholeOnEveryPipeFileAndConnection)
{
    run_options slow;
    slow.slow = true;
    run_options nonblocking = slow;
    nonblocking.nonblocking = true;
    run_options socket;
    socket.where = sink::socket;
    run_options file;
    file.where = sink::file;
    const struct {
        const char *name;
        run_options how;
    } loads[] = {{"slow pipe", slow}, {"slow non-blocking pipe", nonblocking}, {"socket", socket}, {"file", file}};

    for (const table &t : largest_tables()) {
        SCOPED_TRACE(t.tool);
        const run_result plain = run_tool(t.tool, t.args);
        ASSERT_FALSE(plain.hung);
        ASSERT_EQ(plain.status, 0);
        EXPECT_EQ(plain.err, "");
        EXPECT_EQ(count_lines(plain.out), t.lines);
        EXPECT_EQ(plain.out.back(), '\n');

        for (const auto &load : loads) {
            SCOPED_TRACE(load.name);
            const run_result r = run_tool(t.tool, t.args, load.how);
            ASSERT_FALSE(r.hung);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.signal, 0);
            EXPECT_EQ(r.err, "");
            EXPECT_TRUE(r.out == plain.out) << r.out.size() << " bytes of " << plain.out.size();
            if (load.how.slow && !load.how.nonblocking) {
                std::printf("peak memory of %s, %ld lines: %ld KiB\n", t.tool, t.lines, r.peak_kib);
                ::testing::Test::RecordProperty(std::string("peak_kib_") + t.tool, static_cast<int>(r.peak_kib));
            }
        }
    }
}

// Every program of the build has its largest table, for the tests that run each one's.
TEST(Load, EveryProgramHasOneLargestTable)
{
    for (const std::string &name : program_names()) {
        const auto mine = [&name](const table &t) { return t.tool == name; };
        EXPECT_EQ(std::count_if(largest_tables().begin(), largest_tables().end(), mine), 1) << name;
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
    run_options capped;
    capped.limits = {{RLIMIT_AS, 4u << 20}};
    for (const table &t : largest_tables()) {
        SCOPED_TRACE(t.tool);
        const run_result r = run_tool(t.tool, t.args, capped);
        ASSERT_FALSE(r.hung);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(count_lines(r.out), t.lines);
    }
}

// A write that fails ends the run at once: status 1, one line naming the reason, and no fault
// lines or other text. A reader that has gone ends it by SIGPIPE, quietly, unless the caller
// ignores SIGPIPE; what was read is the start of the output. Every tool's largest table, and
// the frame's probe with one line, many lines and its usage text.
TEST(WriteErrors, EndTheRunWithOneLineOrQuietlyBySigpipe)
{
    std::vector<table> runs = largest_tables();
    runs.push_back({"fault_probe", {"1", "none"}, 1});
    runs.push_back({"fault_probe", {"100", "none"}, 100});
    runs.push_back({"fault_probe", {}, 0});

    auto kept = [](long keep, bool ignore) {
        run_options how;
        how.keep = keep;
        if (ignore)
            how.ignored = {SIGPIPE};
        return how;
    };
    auto to = [](sink where) {
        run_options how;
        how.where = where;
        return how;
    };
    run_options hung_up = to(sink::terminal);
    hung_up.keep = 4096;
    hung_up.prepare = run_as_a_job;
    const struct {
        const char *name;
        run_options how;
        const char *reason; // the write error, or nullptr: ended by SIGPIPE
    } ends[] = {
        {"full", to(sink::full), "No space left on device"},
        {"closed", to(sink::closed), "Bad file descriptor"},
        {"reader gone before the start", to(sink::broken_pipe), nullptr},
        {"reader gone, SIGPIPE ignored", kept(0, true), "Broken pipe"},
        {"reader gone after 1 byte", kept(1, false), nullptr},
        {"reader gone after 4096 bytes", kept(4096, false), nullptr},
        {"reader gone after 100000 bytes", kept(100000, false), nullptr},
        {"terminal hung up after 4096 bytes", hung_up, "Input/output error"},
    };
    for (const table &t : runs) {
        const std::string whole = run_tool(t.tool, t.args).out;
        for (const auto &end : ends) {
            // A reader that goes after some bytes finds the program still writing only when
            // the rest does not fit in the pipe.
            if (end.how.keep > 0 && whole.size() <= static_cast<std::size_t>(end.how.keep) + 65536)
                continue;
            // Node, starting a command itself, resets the caller's ignored SIGPIPE; and Wine's
            // console stands between a Windows program and the terminal.
            if (node_started() && !end.how.ignored.empty())
                continue;
            if (windows_programs() && end.how.where == sink::terminal)
                continue;
            SCOPED_TRACE(std::string(t.tool) + " " + ::testing::PrintToString(t.args) + ", " + end.name);
            const run_result r = run_tool(t.tool, t.args, end.how);
            ASSERT_FALSE(r.hung);
            // Windows has no SIGPIPE: there a reader gone is the write error.
            const bool gone = end.reason == nullptr;
            const char *reason = gone && windows_programs() ? "Broken pipe" : end.reason;
            if (reason != nullptr) {
                EXPECT_EQ(r.status, 1);
                EXPECT_EQ(r.signal, 0);
                EXPECT_EQ(r.err, write_error(t.tool, reason));
            } else {
                EXPECT_EQ(r.signal, SIGPIPE);
                EXPECT_EQ(r.status, -1);
                EXPECT_EQ(r.err, "");
            }
            if (gone && end.how.keep >= 0) {
                EXPECT_EQ(r.out, whole.substr(0, static_cast<std::size_t>(end.how.keep)));
            }
        }
    }
}

// A terminal that hangs up the moment the last line arrives finds the run done: its status is
// the program's, 0, and nothing reaches standard error (no runner may fail to put the
// terminal's settings back and abort). The hang-up races the run's end, so a few runs.
TEST(WriteErrors, TerminalThatHangsUpAtTheLastLineLeavesTheRunsStatus)
{
    if (windows_programs())
        GTEST_SKIP() << "Wine's console stands between a Windows program and the terminal";
    const table t{"cyclix", {"0", "1", "8"}};
    const std::string whole = run_tool(t.tool, t.args, sink::terminal).out;
    run_options how;
    how.where = sink::terminal;
    how.keep = static_cast<long>(whole.size());
    how.prepare = run_as_a_job;
    for (int run = 0; run < 8; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        const run_result r = run_tool(t.tool, t.args, how);
        expect_whole_run(r, whole);
    }
}

// The harness's deadline holds for the whole run, whatever the sink: a program that stops itself
// as it starts never ends, and the run is killed at its deadline and fails the test with the command
// line and the sink named, where a sink with nothing to read once waited for ever.
TEST(Harness, DeadlineEndsARunThatNeverEndsInEverySink)
{
    run_options how;
    how.deadline = std::chrono::milliseconds(300);
    how.prepare = [] { raise(SIGSTOP); };
    for (sink where : {sink::pipe, sink::file, sink::terminal, sink::full, sink::closed, sink::broken_pipe,
                       sink::socket}) {
        SCOPED_TRACE(sink_name(where));
        how.where = where;
        ::testing::TestPartResultArray failures;
        run_result r;
        {
            ::testing::ScopedFakeTestPartResultReporter catcher(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            r = run_tool("cyclix", {"0", "1", "32767"}, how);
        }
        EXPECT_TRUE(r.hung);
        EXPECT_EQ(r.signal, SIGKILL);
        ASSERT_EQ(failures.size(), 1);
        const std::string message = failures.GetTestPartResult(0).message();
        const std::string command = std::string(1, '\'').append(tool_path("cyclix")).append("' '0' '1' '32767'");
        EXPECT_NE(message.find(command), std::string::npos) << message;
        EXPECT_NE(message.find("on the sink \"" + sink_name(where) + "\""), std::string::npos) << message;
    }
}

// Only an end that tests/host_crashes lists, under the launcher it names, is a host's own
// crash: a program's fault, a wrong status, output where a crash writes none, the same text
// natively or under another launcher, a signature not on the list are the program's results.
TEST(Harness, TellsAHostsOwnCrashFromTheProgramsResult)
{
    const std::string loader = "Inconsistency detected by ld.so: dl-fini.c: 87: _dl_fini: Assertion `ns != "
                               "LM_ID_BASE || i == nloaded' failed!\n";
    const std::string bad_descriptor = write_error("cyclix", "Bad file descriptor");
    const struct {
        const char *name;
        const char *launcher;
        sink where;
        int status;
        std::string out, err;
        bool crashed;
    } cases[] = {
        {"Wine's loader at the end", "wine", sink::pipe, 127, "0\n", loader, true},
        {"Wine's status 1, nothing written", "wine", sink::file, 1, "", "", true},
        {"Wine's console not ready", "wine", sink::terminal, 1, "", bad_descriptor, true},
        {"Wine's server gone", "wine", sink::pipe, 1, "", "wine client error:0: write: Bad file descriptor\n", true},
        {"qemu's own signal", "qemu-aarch64", sink::pipe, -1, "",
         "qemu: uncaught target signal 11 (Segmentation fault) - core dumped\n", true},
        {"a fault under Wine", "wine", sink::pipe, 3, "0\n", fault_text("Domain"), false},
        {"a write error on a pipe under Wine", "wine", sink::pipe, 1, "", bad_descriptor, false},
        {"status 1 with output under Wine", "wine", sink::pipe, 1, "0\n", "", false},
        {"another status after the loader's text", "wine", sink::pipe, 1, "", loader, false},
        {"the loader's text natively", "", sink::pipe, 127, "", loader, false},
        {"the loader's text under qemu", "qemu-arm", sink::pipe, 127, "", loader, false},
        {"a crash not on the list", "wine", sink::pipe, 127, "", "wine: something new\n", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        run_options how;
        how.where = c.where;
        run_result r;
        r.status = c.status;
        r.signal = c.status < 0 ? SIGSEGV : 0;
        r.out = c.out;
        r.err = c.err;
        EXPECT_EQ(!host_crash_reason(c.launcher, how, r).empty(), c.crashed);
        // Standard error not captured: nothing tells the host's crash.
        how.err_fd = STDERR_FILENO;
        EXPECT_EQ(host_crash_reason(c.launcher, how, r), "");
    }
}

// On a pipe that Windows makes itself (tests/windows_pipe), which the harness's pipes under
// Wine are not: a reader gone before the start fails every write with ERROR_NO_DATA, which is
// the write error of a reader gone; a pipe of 64 bytes in no-wait mode, read slowly, takes part
// of a write or none and reports success, and the run is the one a plain pipe gets, byte for
// byte, a fault's included. (Tables of 2000 lines: Wine takes a second for each.)
TEST(WindowsPipes, ReaderGoneIsAWriteErrorAndANoWaitPipeGetsEveryByte)
{
    if (!windows_programs())
        GTEST_SKIP() << "a pipe made by Windows exists on the Windows build only";
    const auto through = [](const char *how, const std::string &tool, const std::vector<std::string> &args) {
        std::vector<std::string> words = {how, "Z:" + tool_path(tool)};
        words.insert(words.end(), args.begin(), args.end());
        return run_tool("windows_pipe", words);
    };
    for (const table &t : largest_tables()) {
        SCOPED_TRACE(t.tool);
        const run_result gone = through("gone", t.tool, t.args);
        EXPECT_EQ(gone.status, 1);
        EXPECT_EQ(gone.err, write_error(t.tool, "Broken pipe"));
        EXPECT_EQ(gone.out, "");
    }
    const table slow_runs[] = {
        {"cyclix", {"0", "1", "2000"}, 2000},
        {"noisix", {"0", "1", "2000", "1"}, 2000},
        {"fault_probe", {"2000", "overflow"}, 1991}, // the whole blocks before the fault
    };
    for (const table &t : slow_runs) {
        SCOPED_TRACE(t.tool);
        const run_result plain = run_tool(t.tool, t.args);
        const run_result slow = through("slow", t.tool, t.args);
        EXPECT_EQ(slow.status, plain.status);
        EXPECT_EQ(slow.err, plain.err);
        EXPECT_EQ(count_lines(slow.out), t.lines);
        EXPECT_TRUE(slow.out == plain.out) << slow.out.size() << " bytes of " << plain.out.size();
    }
}

} // namespace
