// SPDX-License-Identifier: MIT
// rampix from outside: argument vectors against the exact bytes, status and error text,
// in every sink.
#include "tool_cases.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using text_lines = std::vector<std::string>;

const std::vector<std::string> wrong_counts[] = {{"1", "2", "3"}, {"1", "2", "3", "8", "9"}};
USAGE_CASES(Rampix, "rampix", wrong_counts)
LARGEST_TABLE(Rampix, "rampix", 32767, "1", "100", "100", "32767")

const std::string zero = "0.000000000000000";
const std::string one = "1.000000000000000";
const std::string half = "0.500000000000000";
const std::string third = "0.333333333333333";
const std::string two_thirds = "0.666666666666667";

// 1 2 0 4: rising 0, A/2; falling from exactly A with L = 2.
const text_lines ramp_2_0_4 = {zero, half, one, half};
// 1 -2 3 4: E = 1 covers index 0 only; falling from index 1 with L = 3.
const text_lines ramp_m2_3_4 = {one, one, two_thirds, third};

const tool_case cases[] = {
    // The three segments and the rules that drop or overlap them.
    {{"1", "2", "3", "8"}, {zero, half, one, one, one, one, two_thirds, third}, 0, nullptr},
    {{"2", "0", "0", "4"}, {"2.000000000000000", "1.500000000000000", one, half}, 0, nullptr},
    {{"2", "4", "0", "4"}, {zero, half, one, "1.500000000000000"}, 0, nullptr},
    {{"3", "8", "0", "4"}, {zero, "0.375000000000000", "0.750000000000000", "1.125000000000000"}, 0, nullptr},
    {{"1", "2", "5", "4"}, {zero, half, one, one}, 0, nullptr},
    {{"1", "-3", "5", "8"},
     {one, one, one, "0.833333333333333", two_thirds, half, third, "0.166666666666667"}, 0, nullptr},
    {{"1", "3", "-5", "8"},
     {zero, third, two_thirds, half, "0.400000000000000", "0.300000000000000", "0.200000000000000",
      "0.100000000000000"},
     0, nullptr},
    // D1 + D2 = -60000 wraps to E = 5536: every sample is flat.
    {{"1", "-30000", "-30000", "8"}, repeat(8, one), 0, nullptr},
    // E = -32768 needs no wrap, but L = 4 + 32768 does: -32764, so the ramp turns negative.
    {{"1", "-16384", "-16384", "4"},
     {"-0.000122085215480", "-0.000091563911610", "-0.000061042607740", "-0.000030521303870"}, 0, nullptr},
    {{"1", "2", "3", "0"}, {}, 0, nullptr},
    {{"1", "2", "3", "-5"}, {}, 0, nullptr},
    {{"1", "2", "3", "40000"}, {}, 0, nullptr},
    {{"x", "2", "1", "4"}, repeat(4, zero), 0, nullptr},
    // A negative A: the first rising sample is 0 times A, a negative zero.
    {{"-3", "2", "0", "4"}, {"-0.000000000000000", "-1.500000000000000", "-3.000000000000000", "-1.500000000000000"},
     0, nullptr},

    // D1 is a real text truncated toward zero, as read, and wrapped from 64 bits to 16; D2 and
    // D take the integer prefix.
    {{"1", "2.7", "0", "4"}, ramp_2_0_4, 0, nullptr},
    {{"1", "2.9999999999999999", "0", "4"}, ramp_2_0_4, 0, nullptr},
    {{"1", "65538", "0", "4"}, ramp_2_0_4, 0, nullptr},
    {{"1", "4294967298.5", "0", "4"}, ramp_2_0_4, 0, nullptr},
    {{"1", "-2.7", "3", "4"}, ramp_m2_3_4, 0, nullptr},
    {{"1", "-4294967298.5", "3", "4"}, ramp_m2_3_4, 0, nullptr},
    {{"1", "1e2", "0", "4"}, {zero, "0.010000000000000", "0.020000000000000", "0.030000000000000"}, 0, nullptr},
    {{"1", "0", "1e2", "4"}, {one, one, two_thirds, third}, 0, nullptr},
    {{"1", "0", "0", "1e2"}, {one}, 0, nullptr},
    // D1 = -25536: no rising or flat sample, and L = 25540.
    {{"1", "40000", "0", "4"}, {"0.000156617071261", "0.000117462803446", "0.000078308535630", "0.000039154267815"},
     0, nullptr},

    // A D1 that no 64-bit integer holds faults before the loop, even when D gives no sample.
    {{"1", "1e19", "0", "4"}, {}, 3, "Domain"},
    {{"1", "1e19", "0", "0"}, {}, 3, "Domain"},
    {{"1", "9.3e18", "0", "4"}, {}, 3, "Domain"},
    {{"1", "-9.3e18", "0", "4"}, {}, 3, "Domain"},
    {{"1", "1e400", "0", "4"}, {}, 3, "Domain"},
    {{"1", "+INF", "0", "4"}, {}, 3, "Domain"},
    {{"1", "-INF", "0", "4"}, {}, 3, "Domain"},
    {{"1", "+NAN", "0", "4"}, {}, 3, "Domain"},
    {{"1", "-NAN", "0", "4"}, {}, 3, "Domain"},

    // An infinite A: the first rising sample is 0 times infinity; without a rising ramp the
    // samples are infinities.
    {{"+INF", "2", "0", "4"}, {}, 3, "Domain"},
    {{"-INF", "1", "0", "1"}, {}, 3, "Domain"},
    {{"+INF", "0", "1", "3"}, {"+INF", "+INF", "+INF"}, 0, nullptr},
    {{"-INF", "0", "0", "2"}, {"-INF", "-INF"}, 0, nullptr},
    {{"+INF", "2", "0", "0"}, {}, 0, nullptr},
    {{"+NAN", "2", "1", "4"}, {"+NAN", "+NAN", "+NAN", "+NAN"}, 0, nullptr},

    // E = 12 + 32767 wraps negative and L = (32767 - 12) - 32767 = -12, so the first falling
    // sample is -(32755/12)·A, beyond the double range. The twelve rising samples (535 bytes)
    // reach a terminal; a file keeps one 512-byte block. The texts are n·A/12 worked out in
    // exact rationals (A the double nearest 1e306, product and quotient rounded to a 64-bit
    // significand, then to a double) and rounded to 18 significant digits.
    {{"1e306", "12", "32767", "32767"},
     {zero,
      "8.333333333333333480000000000000000000000e+304",
      "1.666666666666666700000000000000000000000e+305",
      "2.500000000000000040000000000000000000000e+305",
      "3.333333333333333390000000000000000000000e+305",
      "4.166666666666667130000000000000000000000e+305",
      "5.000000000000000090000000000000000000000e+305",
      "5.833333333333333040000000000000000000000e+305",
      "6.666666666666666780000000000000000000000e+305",
      "7.500000000000000520000000000000000000000e+305",
      "8.333333333333334260000000000000000000000e+305",
      "9.166666666666666430000000000000000000000e+305"},
     3, "Overflow"},
    // E wraps to -32768 and L is -1: the first falling sample, 32766·A, is beyond the double
    // range, after the one rising sample. With A from 2^1008 up, a sample can fault, and each
    // is formed as its line is written.
    {{"1e305", "1", "32767", "32767"}, {zero}, 3, "Overflow"},
    {{"1e304", "1", "32767", "32767"}, {zero}, 3, "Overflow"},
};

TOOL_CASES(Rampix, "rampix", cases)

// Ramp samples are (index·A)/divisor with A a double, the product and the quotient in
// extended and one rounding to a double; one line for each step that another order or precision
// would change, on the rising ramp and on the falling one, whose index counts down from D. Each
// was found by computing the other order beside the tool's.
const line_case order_cases[] = {
    // 8191·A is 2^65 − 1 for A = 2^52 + 2^39 + 2^26 + 2^13 + 1, and its rounding to 64 bits
    // carries out of the significand: 2^65, over 10000.
    {{"4504149450301441", "10000", "0", "10001"}, 8192, "3689348814741910.500000000000000"},
    // 13·A/24, not A·(13/24) (...333350).
    {{"3366.2", "24", "0", "48"}, 14, "1823.358333333333120"},
    {{"3366.2", "0", "0", "24"}, 12, "1823.358333333333120"},
    // 41·A/47 with the product unrounded (rounded to a double first, or all in doubles: ...192).
    {{"0.1", "47", "0", "48"}, 42, "0.087234042553191"},
    {{"0.1", "0", "0", "47"}, 7, "0.087234042553191"},
    // A rounded to a double as it is read (kept in extended: ...063).
    {{"0.1", "63", "0", "64"}, 41, "0.063492063492064"},
    // One line on each ramp that every other grouping of index, A and divisor changes:
    // m·(A/d), (m/d)·A, each of the three in doubles, and A kept in extended all give ...776
    // for 1745·A/5078 and ...022 for 5281·A/5381. tests/grouping_search (built on x86-64)
    // computes every alternative beside the tool's in the x87's arithmetic and lists them.
    {{"0.7", "5078", "0", "5078"}, 1746, "0.240547459629775"},
    {{"0.7", "0", "0", "5381"}, 101, "0.686991265564021"},
};
LINE_CASES(Rampix, EachRoundingOfASampleInItsPlace, "rampix", order_cases)

// D1 = D2 = 30000 in a period of 32767: E wraps to -5536, so no sample is flat, and L wraps
// to -27233, so the falling samples take the opposite sign: -2767/27233 down to -1/27233.
TEST(Rampix, WrappedSumsTurnTheFallingRampOver)
{
    run_result r = run_tool("rampix", {"1", "30000", "30000", "32767"}, sink::file);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const text_lines out = split_lines(r.out);
    ASSERT_EQ(out.size(), 32767u);
    EXPECT_EQ(out[0], zero);
    EXPECT_EQ(out[1], "0.000033333333333");
    EXPECT_EQ(out[29999], "0.999966666666667");
    EXPECT_EQ(out[30000], "-0.101604670803804");
    EXPECT_EQ(out[32766], "-0.000036720155693");
    EXPECT_EQ(std::count(out.begin(), out.end(), one), 0);
}

} // namespace
