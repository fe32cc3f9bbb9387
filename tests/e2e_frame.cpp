// SPDX-License-Identifier: MIT
// The frame's run as seen from outside, through a probe program that faults on request:
// what each sink keeps before a fault, the fault lines, and write errors.
#include "run_tool.h"

#include <gtest/gtest.h>

namespace {

const std::string half = "0.500000000000000\n"; // 18 bytes a line

std::string halves(int k)
{
    std::string text;
    for (int i = 0; i < k; ++i)
        text += half;
    return text;
}

struct probe_case {
    int lines_before;
    const char *what;
    const char *word;  // nullptr: no fault
    const char *first; // a value written before the halves, or nullptr
};

const std::string hundred_million = "100000000.000000000000000\n"; // 26 bytes

// 28 lines fill 504 bytes (no whole block), 29 lines one block and 10 bytes, 57 lines two
// blocks and 2 bytes: a fault keeps only the whole blocks of a redirected run. After a first
// line of 26 bytes, 27 halves end exactly at the block's end, which must go out before the
// fault, and 26 halves stop 18 bytes short of it.
const probe_case probe_cases[] = {
    {0, "overflow", "Overflow", nullptr},   {1, "overflow", "Overflow", nullptr},
    {28, "overflow", "Overflow", nullptr},  {29, "overflow", "Overflow", nullptr},
    {57, "divide", "Divide by 0", nullptr}, {3, "domain", "Domain", nullptr},
    {2, "count", "Domain", nullptr},        {2, "none", nullptr, nullptr},
    {27, "overflow", "Overflow", "1e8"},    {26, "domain", "Domain", "1e8"},
};

TEST(FrameRun, FaultStopsAtTheFaultingOperationInEverySink)
{
    for (const probe_case &c : probe_cases) {
        SCOPED_TRACE(std::to_string(c.lines_before) + " " + c.what + " " + (c.first ? c.first : ""));
        std::vector<std::string> args = {std::to_string(c.lines_before), c.what};
        if (c.first != nullptr)
            args.push_back(c.first);
        const int status = c.word != nullptr ? 3 : 0;
        const std::string shown = (c.first != nullptr ? hundred_million : "") + halves(c.lines_before);
        for (sink where : {sink::terminal, sink::file, sink::pipe}) {
            SCOPED_TRACE(static_cast<int>(where));
            run_result r = run_tool("fault_probe", args, where);
            EXPECT_EQ(r.status, status);
            EXPECT_EQ(r.err, c.word != nullptr ? fault_text(c.word) : "");
            if (c.word != nullptr) {
                EXPECT_EQ(r.out, where == sink::terminal ? shown : redirected(shown, 3));
            }
        }
    }
}

TEST(FrameRun, NormalEndFlushesThePartialBlock)
{
    for (sink where : {sink::file, sink::pipe, sink::terminal}) {
        run_result r = run_tool("fault_probe", {"30", "none"}, where);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out.substr(0, 30 * 18), halves(30));
        EXPECT_EQ(r.err, "");
    }
}

TEST(FrameRun, WriteErrorsEndWithStatusOneAndOneLine)
{
    struct {
        sink where;
        std::vector<std::string> args;
        const char *reason;
    } cases[] = {
        {sink::full, {"1", "none"}, "No space left on device"},
        {sink::full, {"100", "none"}, "No space left on device"},
        {sink::full, {}, "No space left on device"}, // the usage text
        {sink::closed, {"1", "none"}, "Bad file descriptor"},
    };
    for (const auto &c : cases) {
        run_result r = run_tool("fault_probe", c.args, c.where);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, std::string("fault_probe: write error on standard output: ") + c.reason + "\n");
    }
}

// Windows has no SIGPIPE: there the failed write is the write error.
TEST(FrameRun, ReaderGoneEndsQuietlyBySigpipe)
{
    run_result r = run_tool("fault_probe", {"100", "none"}, sink::broken_pipe);
    if (windows_programs()) {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "fault_probe: write error on standard output: Broken pipe\n");
        return;
    }
    EXPECT_EQ(r.signal, SIGPIPE);
    EXPECT_EQ(r.err, "");
}

} // namespace
