// SPDX-License-Identifier: MIT
// The frame's run as seen from outside, through a probe program that faults on request:
// what each sink keeps before a fault, the fault lines, and the whole output of a run that
// ends normally.
#include "run_tool.h"

#include <gtest/gtest.h>

namespace {

std::string halves(int k)
{
    return lines(repeat(k, "0.500000000000000")); // 18 bytes a line
}

struct probe_case {
    int lines_before;
    const char *what;
    const char *word;  // nullptr: no fault
    const char *first; // a value written before the halves, or nullptr
};

const std::string hundred_million = "100000000.000000000000000\n"; // 26 bytes
// Without a fault the probe's last line is 1e308, read rounded toward zero to a double.
const std::string last_line = "9.999999999999998110000000000000000000000e+307\n";

// 28 lines fill 504 bytes (no whole block), 29 lines one block and 10 bytes, 57 lines two
// blocks and 2 bytes: a fault keeps only the whole blocks of a redirected run. After a first
// line of 26 bytes, 27 halves end exactly at the block's end, which must go out before the
// fault, and 26 halves stop 18 bytes short of it. A run without a fault ends with its last
// line and flushes the partial block, in every sink.
const probe_case probe_cases[] = {
    {0, "overflow", "Overflow", nullptr},   {1, "overflow", "Overflow", nullptr},
    {28, "overflow", "Overflow", nullptr},  {29, "overflow", "Overflow", nullptr},
    {57, "divide", "Divide by 0", nullptr}, {3, "domain", "Domain", nullptr},
    {2, "count", "Domain", nullptr},        {2, "none", nullptr, nullptr},
    {30, "none", nullptr, nullptr},         {27, "none", nullptr, "1e8"},
    {27, "overflow", "Overflow", "1e8"},    {26, "domain", "Domain", "1e8"},
};

TEST(FrameRun, FaultStopsAtTheFaultingOperationAndANormalEndFlushesInEverySink)
{
    for (const probe_case &c : probe_cases) {
        SCOPED_TRACE(std::to_string(c.lines_before) + " " + c.what + " " + (c.first ? c.first : ""));
        std::vector<std::string> args = {std::to_string(c.lines_before), c.what};
        if (c.first != nullptr)
            args.push_back(c.first);
        const int status = c.word != nullptr ? 3 : 0;
        const std::string shown = (c.first != nullptr ? hundred_million : "") + halves(c.lines_before) +
                                  (c.word == nullptr ? last_line : "");
        for (sink where : {sink::terminal, sink::file, sink::pipe}) {
            SCOPED_TRACE(sink_name(where));
            run_result r = run_tool("fault_probe", args, where);
            EXPECT_EQ(r.status, status);
            EXPECT_EQ(r.err, c.word != nullptr ? fault_text(c.word) : "");
            EXPECT_EQ(r.out, where == sink::terminal ? shown : redirected(shown, status));
        }
    }
}

} // namespace
