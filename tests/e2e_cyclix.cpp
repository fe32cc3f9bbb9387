// SPDX-License-Identifier: MIT
// cyclix from outside: argument vectors against the exact bytes, status and error text,
// in every sink.
#include "tool_cases.h"

#include <gtest/gtest.h>

namespace {

const std::vector<std::string> wrong_counts[] = {{"0", "1"}, {"0", "1", "8", "9"}};
USAGE_CASES(Cyclix, "cyclix", wrong_counts)
LARGEST_TABLE(Cyclix, "cyclix", 32767, "0", "1", "32767")

const std::vector<std::string> sine8 = {
    "0.000000000000000",  "0.707106781186547",  "1.000000000000000",  "0.707106781186548",
    "0.000000000000000",  "-0.707106781186547", "-1.000000000000000", "-0.707106781186548",
};
const std::vector<std::string> cosine4 = {"1.000000000000000", "0.000000000000000",
                                          "-1.000000000000000", "-0.000000000000000"};

const tool_case cases[] = {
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

// Every rounding of a sample in its place: one line for each step that another order or
// precision would change. Each was found by computing the other order beside the tool's.
const line_case order_cases[] = {
    // π rounded to a double before it is doubled (π kept in extended gives ...438).
    {{"0", "1", "3"}, 2, "0.866025403784439"},
    // (2π·n)/D, the product first (2π·(n/D) gives ...901).
    {{"0", "1", "224"}, 140, "-0.686996926034902"},
    // (2π·n)/D, not (2π/D)·n (...529).
    {{"0", "1", "672"}, 394, "-0.508075345246530"},
    // The angle's steps in extended (in doubles: ...155).
    {{"1", "1", "13"}, 12, "0.568064746731156"},
    // The cosine kept in extended through the product with A (rounded first: ...998).
    {{"1", "7", "3"}, 2, "-3.499999999999999"},
    // A rounded to a double as it is read (kept in extended: ...784).
    {{"1", "1000.1", "3"}, 2, "-500.049999999999841"},
    // One line for the sine and one for the cosine that every other grouping of the angle
    // changes: 2π·(n/D), (2π/D)·n, the three that take 2/D first, four of these orders in
    // doubles and π kept in extended all give ...755 for n = 4163, D = 4486 and ...167 for
    // n = 3343, D = 4294. tests/grouping_search (built on x86-64) computes every alternative
    // beside the tool's in the x87's arithmetic and lists them.
    {{"0", "1", "4486"}, 4164, "-0.437125844429756"},
    {{"1", "1", "4294"}, 3344, "0.178289509291166"},
};
LINE_CASES(Cyclix, EachRoundingOfASampleInItsPlace, "cyclix", order_cases)

// The same arguments give the same bytes, run after run and sink after sink; the tables are
// whole and differ from each other, so that equal outputs are not equally empty.
TEST(Cyclix, SameArgumentsSameBytes)
{
    const std::vector<std::vector<std::string>> runs = {
        {"1", "3.25", "1000"}, {"0", "-7.5", "999"}, {"0", "1e400", "300"}, {"1", "+NAN", "10"}};
    std::vector<std::string> first;
    for (const auto &args : runs)
        first.push_back(run_tool("cyclix", args, sink::file).out);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(::testing::PrintToString(runs[i]));
        EXPECT_EQ(count_lines(first[i]), std::stol(runs[i][2]));
        for (std::size_t j = i + 1; j < runs.size(); ++j)
            EXPECT_NE(first[i], first[j]);
        for (sink where : {sink::file, sink::pipe, sink::terminal})
            EXPECT_TRUE(run_tool("cyclix", runs[i], where).out == first[i]) << sink_name(where);
    }
}

} // namespace
