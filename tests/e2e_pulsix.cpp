// SPDX-License-Identifier: MIT
// pulsix from outside: argument vectors against the exact bytes, status and error text,
// in every sink.
#include "tool_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

namespace {

using text_lines = std::vector<std::string>;

text_lines joined(std::initializer_list<text_lines> parts)
{
    text_lines all;
    for (const text_lines &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

const std::string zero = "0.000000000000000";
const std::string one = "1.000000000000000";
const std::string minus_one = "-1.000000000000000";
// 1e308 lies above 2^1023, where the reader rounds toward zero to a double: the double below
// 1e308, 9.99999999999999981098...e307, written to 18 significant digits and then 0s.
const std::string minus_1e308 = "-9.999999999999998110000000000000000000000e+307";

const text_lines mid8 = {zero, one, one, one, zero, minus_one, minus_one, minus_one};
const text_lines half8 = {"0.500000000000000", one, one, one, "-0.500000000000000", minus_one, minus_one, minus_one};

const std::vector<std::string> wrong_counts[] = {{"1", "-1", "4", "8"}, {"1", "-1", "4", "8", "0", "0"}};
USAGE_CASES(Pulsix, "pulsix", wrong_counts)
LARGEST_TABLE(Pulsix, "pulsix", 98303, "1", "-1", "32767", "32767", "0")

const tool_case cases[] = {
    // The shape t: mid level, none, halfway, swapped, beyond the plateaus.
    {{"1", "-1", "4", "8", "0"}, mid8, 0, nullptr},
    {{"1", "-1", "4", "8", "x"}, mid8, 0, nullptr},
    {{"1", "-1", "4", "8", "1"}, joined({repeat(4, one), repeat(4, minus_one)}), 0, nullptr},
    {{"1", "-1", "4", "8", "0.5"}, half8, 0, nullptr},
    {{"1", "-1", "4", "8", "-1"}, joined({{minus_one}, repeat(4, one), repeat(3, minus_one)}), 0, nullptr},
    {{"1", "-1", "4", "8", "3"},
     {"3.000000000000000", one, one, one, "-3.000000000000000", minus_one, minus_one, minus_one}, 0, nullptr},

    // The line count by D1 and D: the two transition samples are always written.
    {{"5", "1", "1", "4", "0"}, {"3.000000000000000", "3.000000000000000", one, one}, 0, nullptr},
    {{"1", "0", "5", "3", "1"}, joined({repeat(5, one), {zero}}), 0, nullptr},
    {{"1", "0", "0", "4", "1"}, joined({{one}, repeat(4, zero)}), 0, nullptr},
    {{"1", "0", "-2", "2", "1"}, joined({{one}, repeat(4, zero)}), 0, nullptr},
    {{"1", "0", "0", "0", "1"}, {one, zero}, 0, nullptr},
    {{"1", "0", "-3", "-5", "1"}, {one, zero}, 0, nullptr},
    {{"1", "-1", "4", "8.9", "0.5"}, half8, 0, nullptr},
    {{"1", "-1", "4", "40000", "1"}, {one, one, one, one, minus_one}, 0, nullptr},

    // t keeps its 17 digits: g is about 1e-17, not 0, so the first sample is -g, a negative
    // zero on the page; with t = 1 it is +0.
    {{"0", "-2", "2", "4", "0.99999999999999999"}, {"-" + zero, zero, "-2.000000000000000", "-2.000000000000000"},
     0, nullptr},
    {{"0", "-2", "2", "4", "1"}, {zero, zero, "-2.000000000000000", "-2.000000000000000"}, 0, nullptr},
    // g is 1 - 0.9 rounded to a double and h stays extended; an unrounded g or a rounded h
    // each change a last digit here. Worked out in exact rationals rounded to a 64-bit
    // significand at each step, then to a double, then to 18 significant digits.
    {{"8921.2", "2", "2", "4", "0.9"},
     {"8475.239999999999780", "8921.200000000000730", "447.960000000000036", "2.000000000000000"}, 0, nullptr},
    // A1 - A2 lies beyond the double range but within the extended one: no fault.
    {{"1e308", "-1e308", "1", "2", "0"}, {zero, zero}, 0, nullptr},

    // Overflow, only where a transition sample becomes a double: at the first, before any
    // line; at the second, after the first and the A1 plateau were handed to the writer.
    {{"10", "0", "4", "8", "-1e308"}, {}, 3, "Overflow"},
    {{"0", "1e308", "1", "2", "3"}, {minus_1e308}, 3, "Overflow"},
    {{"0", "1e308", "30", "40", "3"}, joined({{minus_1e308}, repeat(29, zero)}), 3, "Overflow"},

    // Infinite levels or t: invalid operations at the first transition sample...
    {{"+INF", "0", "2", "4", "1"}, {}, 3, "Domain"},
    {{"0", "+INF", "2", "4", "1"}, {}, 3, "Domain"},
    {{"+INF", "+INF", "2", "4", "0"}, {}, 3, "Domain"},
    {{"-INF", "-INF", "2", "4", "2"}, {}, 3, "Domain"},
    {{"1", "1", "2", "4", "+INF"}, {}, 3, "Domain"},
    {{"+INF", "0", "2", "4", "0.5"}, {}, 3, "Domain"},
    {{"+INF", "-INF", "1", "2", "0"}, {}, 3, "Domain"},
    // ...or at the second, after the A1 plateau: 707 bytes shown, one 512-byte block kept.
    {{"1", "+INF", "40", "50", "0"}, joined({{"+INF"}, repeat(39, one)}), 3, "Domain"},
    // ...and the cases that run to the end.
    {{"+INF", "0", "3", "6", "2"}, {"+INF", "+INF", "+INF", "-INF", zero, zero}, 0, nullptr},
    {{"0", "+INF", "2", "4", "3"}, {"-INF", zero, "+INF", "+INF"}, 0, nullptr},
    {{"-INF", "+INF", "1", "2", "2"}, {"-INF", "+INF"}, 0, nullptr},
    {{"1", "0", "2", "4", "+INF"}, {"+INF", one, "-INF", zero}, 0, nullptr},
    {{"1", "0", "2", "4", "-INF"}, {"-INF", one, "+INF", zero}, 0, nullptr},

    // A not-a-number t spoils both transition samples, a not-a-number level its plateau too.
    {{"1", "0", "2", "4", "+NAN"}, {"+NAN", one, "+NAN", zero}, 0, nullptr},
    {{"1", "0", "2", "4", "-NAN"}, {"-NAN", one, "-NAN", zero}, 0, nullptr},
    {{"-NAN", "0", "2", "4", "0.5"}, {"-NAN", "-NAN", "-NAN", zero}, 0, nullptr},
    {{"1", "+NAN", "2", "4", "0.5"}, {"+NAN", one, "+NAN", "+NAN"}, 0, nullptr},
};

TOOL_CASES(Pulsix, "pulsix", cases)

// D1 = 32767: the A2 plateau starts at D1 + 1, which wraps to -32768, so it runs D + 32768
// samples: 98303 lines in all for D = 32767, 65536 for D = 0.
TEST(Pulsix, LongestSubPeriodWrapsTheSecondPlateauStart)
{
    for (int D : {32767, 0}) {
        SCOPED_TRACE(D);
        const std::string expected = lines(joined(
            {{"0.500000000000000"}, repeat(32766, one), {"-0.500000000000000"}, repeat(D + 32768, minus_one)}));
        run_result r = run_tool("pulsix", {"1", "-1", "32767", std::to_string(D), "0.5"}, sink::file);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), D + 65536);
        EXPECT_TRUE(r.out == expected);
    }
}

} // namespace
