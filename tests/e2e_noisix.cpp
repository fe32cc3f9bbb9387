// SPDX-License-Identifier: MIT
// noisix from outside: argument vectors against the exact bytes, status and error text in every
// sink, and whole blocks against the recurrence computed here with the standard library.
#include "tool_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>

namespace {

const std::vector<std::string> wrong_counts[] = {{"0", "1", "3"}, {"0", "1", "3", "1", "9"}};
USAGE_CASES(Noisix, "noisix", wrong_counts)
LARGEST_TABLE(Noisix, "noisix", 32767, "0", "1", "32767", "1")

// From seed 1 the states are 16807, 282475249, 1622650073, 984943658, 1144108930: the draws lie
// below, below, above, below and above one half.
const std::vector<std::string> seed1 = {"-0.999984347261481", "-0.736924423713668", " 0.511210644390066"};

// m = R = 1e308 from seed 3: the 28th draw lands beyond the largest double. 48 bytes a line, so a
// redirected run keeps two whole blocks, 21 lines and a part of the 22nd.
const std::vector<std::string> huge3 = {
    " 4.695821555655365750000000000000000000000e+303", " 7.892267288589972770000000000000000000000e+307",
    " 5.336319331701992540000000000000000000000e+307", " 7.519007915406955940000000000000000000000e+307",
    " 1.196603424473015000000000000000000000000e+308", " 1.313755117968541910000000000000000000000e+308",
    " 2.822676972869166910000000000000000000000e+307", " 7.318830120991369590000000000000000000000e+306",
    " 7.577843501967303880000000000000000000000e+306", " 1.608157375644965460000000000000000000000e+308",
    " 3.010124649391566990000000000000000000000e+307", " 1.116498232407727220000000000000000000000e+308",
    " 9.857920766741929340000000000000000000000e+307", " 2.074326631647686290000000000000000000000e+307",
    " 3.207698102671511610000000000000000000000e+307", " 1.178201160010975260000000000000000000000e+308",
    " 2.689630446345372610000000000000000000000e+306", " 4.618911726688458210000000000000000000000e+306",
    " 3.004939045293693460000000000000000000000e+307", " 4.010534251113670090000000000000000000000e+307",
    " 5.049158467468413190000000000000000000000e+307", " 1.206362741629761870000000000000000000000e+307",
    " 1.533859857140974630000000000000000000000e+308", " 1.582618968366933160000000000000000000000e+308",
    " 1.077001343051437810000000000000000000000e+308", " 1.161572665517019270000000000000000000000e+308",
    " 5.517893445453556190000000000000000000000e+307",
};

// The same lines for m = R = −1e308: the block mirrored about zero.
std::vector<std::string> negated(const std::vector<std::string> &each)
{
    std::vector<std::string> out;
    for (std::string line : each) {
        line[0] = line[0] == '-' ? ' ' : '-';
        out.push_back(line);
    }
    return out;
}

const tool_case cases[] = {
    {{"0", "1", "3", "1"}, seed1, 0, nullptr},
    // The seed takes all 32 bits of its text, wrapped; the length only the low 16.
    {{"0", "1", "3", "4294967297"}, seed1, 0, nullptr},
    {{"0", "1", "65539", "1"}, seed1, 0, nullptr},
    {{"0", "1", "3.9", "1.5"}, seed1, 0, nullptr},
    {{"0", "1", "0", "1"}, {}, 0, nullptr},
    {{"0", "1", "-5", "1"}, {}, 0, nullptr},
    {{"0", "1", "32768", "1"}, {}, 0, nullptr},
    {{"0", "1", "65536", "1"}, {}, 0, nullptr},
    {{"0", "1", "abc", "1"}, {}, 0, nullptr},
    // The fixed state 0, reached at once from the multiples of the modulus: every line is m − R.
    {{"0", "1", "2", "0"}, repeat(2, "-1.000000000000000"), 0, nullptr},
    {{"0", "1", "2", "x"}, repeat(2, "-1.000000000000000"), 0, nullptr},
    {{"0", "1", "2", "2147483647"}, repeat(2, "-1.000000000000000"), 0, nullptr},
    {{"0", "1", "2", "-2147483647"}, repeat(2, "-1.000000000000000"), 0, nullptr},
    {{"0", "1", "2", "-2147483649"}, repeat(2, "-1.000000000000000"), 0, nullptr},
    {{"5", "-2", "2", "0"}, repeat(2, " 7.000000000000000"), 0, nullptr},
    // R = 0 gives m, with the zero's sign decided by the sign of u − 0.5.
    {{"3.5", "0", "3", "1"}, repeat(3, " 3.500000000000000"), 0, nullptr},
    {{"-0", "0", "3", "1"}, {"-0.000000000000000", "-0.000000000000000", " 0.000000000000000"}, 0, nullptr},
    // Infinities: an infinite R gives the sign of (u − 0.5)·R; an infinite m wins over a finite
    // term; opposite infinities meet at the first draw on the other side of one half.
    {{"0", "+INF", "5", "1"}, {"-INF", "-INF", " +INF", "-INF", " +INF"}, 0, nullptr},
    {{"7", "-INF", "5", "1"}, {" +INF", " +INF", "-INF", " +INF", "-INF"}, 0, nullptr},
    {{"0", "+INF", "2", "0"}, repeat(2, "-INF"), 0, nullptr},
    {{"+INF", "5", "3", "1"}, repeat(3, " +INF"), 0, nullptr},
    {{"-INF", "1e308", "3", "1"}, repeat(3, "-INF"), 0, nullptr},
    {{"+INF", "0", "2", "1"}, repeat(2, " +INF"), 0, nullptr},
    {{"+INF", "-INF", "5", "1"}, repeat(2, " +INF"), 3, "Domain"},
    {{"-INF", "+INF", "5", "1"}, repeat(2, "-INF"), 3, "Domain"},
    {{"+INF", "+INF", "5", "1"}, {}, 3, "Domain"},
    {{"+INF", "+INF", "5", "282475249"}, {" +INF"}, 3, "Domain"},
    {{"-INF", "-INF", "5", "1"}, {}, 3, "Domain"},
    {{"+INF", "+INF", "2", "0"}, {}, 3, "Domain"},
    {{"+INF", "-INF", "2", "1"}, repeat(2, " +INF"), 0, nullptr},
    // Not-a-number passes through quietly, even against an infinity.
    {{"+NAN", "1", "2", "1"}, repeat(2, " +NAN"), 0, nullptr},
    {{"0", "-NAN", "2", "1"}, repeat(2, "-NAN"), 0, nullptr},
    {{"+NAN", "+INF", "2", "1"}, repeat(2, " +NAN"), 0, nullptr},
    // Beyond the largest double at the rounding of the sum. 1e308 reads rounded toward zero.
    // State 1930258304 is the last that stays finite with m = R = 1e308, 1930258305 the first
    // that does not; seeds 63362567 and 1471039567 step to them.
    {{"1e308", "1e308", "40", "3"}, huge3, 3, "Overflow"},
    // Longer than a batch: the lines before the faulting sample are still written, where either
    // of m and R is beyond 2^1022 and the other below it.
    {{"1e308", "1e308", "100", "3"}, huge3, 3, "Overflow"},
    {{"1.79e308", "4e307", "100", "4"}, {" 1.390025044381630100000000000000000000000e+308"}, 3, "Overflow"},
    {{"4e307", "1.79e308", "100", "7"}, {"-1.389803871186358810000000000000000000000e+308"}, 3, "Overflow"},
    {{"-1e308", "-1e308", "40", "3"}, negated(huge3), 3, "Overflow"},
    {{"-1e308", "1e308", "5", "1"}, {}, 3, "Overflow"},
    {{"1e308", "1e308", "1", "63362567"}, {" 1.797693134191302820000000000000000000000e+308"}, 0, nullptr},
    {{"1e308", "1e308", "2", "63362567"}, {" 1.797693134191302820000000000000000000000e+308"}, 3, "Overflow"},
    {{"1e308", "1e308", "1", "1471039567"}, {}, 3, "Overflow"},
};

TOOL_CASES(Noisix, "noisix", cases)

std::vector<std::string> block_of(const std::vector<std::string> &args)
{
    run_result r = run_tool("noisix", args, sink::pipe);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    return split_lines(r.out);
}

// The block computed here: the standard library's engine of the same recurrence seeded with the
// seed's residue, the draw as the extended quotient of the state, and the steps in the tool's
// order, each rounded to extended, the sum alone rounded to a double. Below 1000 the library's
// "% .15f" prints the value lines exactly as the tool does.
std::vector<std::string> expected_block(const char *m_text, const char *r_text, int n, std::int64_t seed)
{
    const double m = std::strtod(m_text, nullptr);
    const double R = std::strtod(r_text, nullptr);
    const std::int64_t residue = (seed % 2147483647 + 2147483647) % 2147483647;
    std::minstd_rand0 engine(static_cast<std::minstd_rand0::result_type>(residue));
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        const long double u = static_cast<long double>(engine()) / 2147483647.0L;
        const long double d = u - 0.5L;
        const long double w = 2.0L * R;
        const long double y = d * w;
        const long double z = y + m;
        const double x = static_cast<double>(z);
        EXPECT_LT(std::fabs(x), 1000.0);
        char text[64];
        std::snprintf(text, sizeof text, "% .15f", x);
        out.push_back(text);
    }
    return out;
}

// A few hundred lines of several argument sets, line by line. A draw rounded to a double, the
// steps computed in doubles, or m and R kept unrounded each change the last digit of several
// lines in these blocks.
TEST(Noisix, BlocksFollowTheRecurrenceComputedHere)
{
    struct block_case {
        const char *m, *R;
        std::int64_t seed;
    };
    const block_case blocks[] = {
        {"0", "1", 1},           {"10", "5", 1},         {"700.1", "200.3", 1},
        {"-3.25", "-0.7", 987654321}, {"123.456", "789.012", -5}, {"-0.001", "512", 2147483646},
    };
    const int n = 500;
    for (const block_case &c : blocks) {
        SCOPED_TRACE(std::string(c.m) + " " + c.R + " " + std::to_string(c.seed));
        const std::vector<std::string> got = block_of({c.m, c.R, std::to_string(n), std::to_string(c.seed)});
        const std::vector<std::string> want = expected_block(c.m, c.R, n, c.seed);
        ASSERT_EQ(got.size(), want.size());
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
    }
}

// Lines whose last digit holds only when the draw stays unrounded and steps 2 to 5 stay in
// extended precision.
const line_case last_digit_cases[] = {
    {{"0", "1", "24", "1"}, 24, " 0.860872989455644"},
    {{"10", "5", "14", "1"}, 14, " 5.345721105274614"},
};
LINE_CASES(Noisix, LastDigitNeedsTheExtendedDraw, "noisix", last_digit_cases)

// The largest block: every line is written, a shorter block is its beginning, the last line is
// the 32767th state's, and the bytes are the same in a file and on a terminal.
TEST(Noisix, LargestBlockIsWholeAndTheSameInEverySink)
{
    const std::vector<std::string> args = {"10", "5", "32767", "1"};
    run_result file = run_tool("noisix", args, sink::file);
    run_result term = run_tool("noisix", args, sink::terminal);
    EXPECT_EQ(file.status, 0);
    EXPECT_EQ(file.out, term.out);
    const std::vector<std::string> got = split_lines(file.out);
    ASSERT_EQ(got.size(), 32767u);
    const std::vector<std::string> start = block_of({"10", "5", "14", "1"});
    EXPECT_TRUE(std::equal(start.begin(), start.end(), got.begin()));
    EXPECT_EQ(got.back(), expected_block("10", "5", 32767, 1).back());
}

// The same arguments give the same bytes, and seeds that differ by the modulus give one block.
TEST(Noisix, SeedsOfOneResidueGiveOneBlock)
{
    const std::string first = run_tool("noisix", {"0", "1", "1000", "-1"}, sink::file).out;
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 1000);
    EXPECT_EQ(run_tool("noisix", {"0", "1", "1000", "-1"}, sink::file).out, first);
    EXPECT_EQ(run_tool("noisix", {"0", "1", "1000", "2147483646"}, sink::file).out, first);
    EXPECT_EQ(run_tool("noisix", {"0", "1", "1000", "-2147483648"}, sink::file).out, first);
}

// A negative R negates the term of every line: about m = 0 the lines are exact negatives.
TEST(Noisix, NegativeHalfWidthMirrorsTheBlock)
{
    const std::vector<std::string> up = block_of({"0", "1", "1000", "42"});
    const std::vector<std::string> down = block_of({"0", "-1", "1000", "42"});
    ASSERT_EQ(up.size(), 1000u);
    EXPECT_EQ(down, negated(up));
}

} // namespace
