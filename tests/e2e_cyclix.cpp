// SPDX-License-Identifier: MIT
// cyclix from outside: argument vectors against the exact bytes, status and error text,
// in every sink.
#include "tool_cases.h"

#include <gtest/gtest.h>

namespace {

const std::vector<std::string> usage = {
    "",
    "Sine/Cosine Wavetable",
    "Veltrand - Brenmoor ECE Dept - Dorvanel - Jan 1996",
    "",
    "Usage: cyclix c A D > file.dat",
    "",
    "     c = 0/1 for sine/cosine",
    "     A = amplitude",
    "     D = period",
};

const std::vector<std::string> sine8 = {
    "0.000000000000000",  "0.707106781186547",  "1.000000000000000",  "0.707106781186548",
    "0.000000000000000",  "-0.707106781186547", "-1.000000000000000", "-0.707106781186548",
};
const std::vector<std::string> cosine4 = {"1.000000000000000", "0.000000000000000",
                                          "-1.000000000000000", "-0.000000000000000"};

const tool_case cases[] = {
    {{}, usage, 0, nullptr},
    {{"0", "1"}, usage, 0, nullptr},
    {{"0", "1", "8", "9"}, usage, 0, nullptr},
    {{"0", "1.0", "8"}, sine8, 0, nullptr},
    {{"1", "1", "4"}, cosine4, 0, nullptr},
    // The selector: only 1 (after the 16-bit wrap) picks the cosine.
    {{"65537", "1", "4"}, cosine4, 0, nullptr},
    {{"65536", "1", "8"}, sine8, 0, nullptr},
    {{"2", "1", "8"}, sine8, 0, nullptr},
    {{"-1", "1", "8"}, sine8, 0, nullptr},
    {{"x", "1", "8"}, sine8, 0, nullptr},
    // The period: wraps to 16 bits, reads a real text as its integer prefix.
    {{"0", "1", "8.9"}, sine8, 0, nullptr},
    {{"0", "1", "65536"}, {}, 0, nullptr},
    {{"0", "1", "40000"}, {}, 0, nullptr},
    {{"0", "1", "0"}, {}, 0, nullptr},
    {{"0", "1", "-3"}, {}, 0, nullptr},
    {{"0", "1", "abc"}, {}, 0, nullptr},
    {{"1", "1", "65540"}, cosine4, 0, nullptr},
    // One sample: the cosine gives A, the sine a zero with the sign of A.
    {{"1", "-3", "1"}, {"-3.000000000000000"}, 0, nullptr},
    {{"0", "-3", "1"}, {"-0.000000000000000"}, 0, nullptr},
    {{"0", "-", "1"}, {"-0.000000000000000"}, 0, nullptr},
    // Zero amplitudes carry the sign of the sine; -0 flips it.
    {{"0", "0", "4"},
     {"0.000000000000000", "0.000000000000000", "0.000000000000000", "-0.000000000000000"}, 0, nullptr},
    {{"0", "-0", "4"},
     {"-0.000000000000000", "-0.000000000000000", "-0.000000000000000", "0.000000000000000"}, 0, nullptr},
    // Large amplitudes show the sine's residue near its zero and the 18-digit rule.
    {{"0", "1000", "2"}, {"0.000000000000000", "0.000000000000122"}, 0, nullptr},
    {{"1", "1000.1", "1"}, {"1000.100000000000020"}, 0, nullptr},
    {{"0", "1e400", "4"},
     {"0.000000000000000", "1.797693134862315710000000000000000000000e+308",
      "2.201539143458305890000000000000000000000e+292", "-1.797693134862315710000000000000000000000e+308"},
     0, nullptr},
    // Infinite and not-a-number amplitudes.
    {{"0", "+INF", "4"}, {}, 3, "Domain"},
    {{"0", "-INF", "1"}, {}, 3, "Domain"},
    {{"0", "+INF", "0"}, {}, 0, nullptr},
    {{"1", "+INF", "4"}, {"+INF", "+INF", "-INF", "-INF"}, 0, nullptr},
    {{"1", "-INF", "4"}, {"-INF", "-INF", "+INF", "+INF"}, 0, nullptr},
    {{"1", "+INFINITY", "2"}, {"+INF", "-INF"}, 0, nullptr},
    {{"0", "+NAN", "3"}, {"+NAN", "+NAN", "+NAN"}, 0, nullptr},
    {{"1", "-NAN", "2"}, {"-NAN", "-NAN"}, 0, nullptr},
    {{"1", "INF", "2"}, {"0.000000000000000", "-0.000000000000000"}, 0, nullptr},
};

TOOL_CASES(Cyclix, "cyclix", cases)

// The largest table: every sample is written, the 512-byte blocks add up to the whole
// output, and the run is the same in a file and on a terminal.
TEST(Cyclix, LargestTableIsWholeAndTheSameInEverySink)
{
    run_result file = run_tool("cyclix", {"0", "1", "32767"}, sink::file);
    run_result term = run_tool("cyclix", {"0", "1", "32767"}, sink::terminal);
    run_result pipe = run_tool("cyclix", {"0", "1", "32767"}, sink::pipe);
    EXPECT_EQ(file.status, 0);
    EXPECT_EQ(std::count(file.out.begin(), file.out.end(), '\n'), 32767);
    EXPECT_EQ(file.out.substr(0, 18), "0.000000000000000\n");
    EXPECT_EQ(file.out, term.out);
    EXPECT_EQ(file.out, pipe.out);
}

TEST(Cyclix, SameArgumentsSameBytes)
{
    EXPECT_EQ(run_tool("cyclix", {"1", "3.25", "1000"}, sink::file).out,
              run_tool("cyclix", {"1", "3.25", "1000"}, sink::file).out);
}

} // namespace
