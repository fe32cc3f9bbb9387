// SPDX-License-Identifier: MIT
// The argument readers: lenient syntax, exact rounding to extended, the range rules and the
// integer wrapping, each checked against bit patterns.
#include "frame.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

// The ten value bytes of an extended as "sign+exponent:significand", so that a failure shows
// the pattern and -0, NaN payloads and the last significand bit all count.
std::string bits(extended x)
{
    const extended_parts e = split_extended(x);
    char s[32];
    std::snprintf(s, sizeof s, "%04x:%016llx", (e.negative ? 0x8000 : 0) | e.biased_exponent,
                  static_cast<unsigned long long>(e.significand));
    return s;
}

struct real_case {
    std::string text;
    extended expected;
};

void check(const std::vector<real_case> &cases)
{
    for (const real_case &c : cases)
        EXPECT_EQ(bits(read_real(c.text.c_str())), bits(c.expected)) << "text \"" << c.text << "\"";
}

const extended infinity = std::numeric_limits<extended>::infinity();
const extended quiet_nan = std::numeric_limits<extended>::quiet_NaN();
const extended dbl_max = 0x1.fffffffffffffp1023L;

std::string rep(int n, char c)
{
    return std::string(n, c);
}

} // namespace

// The layout both ways, on values the compiler builds: the fields, and the value built back.
TEST(ExtendedLayout, SplitsAndBuildsTheFields)
{
    const struct {
        extended x;
        bool negative;
        int biased_exponent;
        std::uint64_t significand;
    } cases[] = {
        {1.0L, false, 16383, 0x8000000000000000},
        {-1.5L, true, 16383, 0xc000000000000000},
        {-0.0L, true, 0, 0},
        {0x1p-16445L, false, 0, 1}, // the smallest denormal
        {std::numeric_limits<extended>::max(), false, 0x7ffe, ~std::uint64_t(0)},
        {-std::numeric_limits<extended>::infinity(), true, 0x7fff, 0x8000000000000000},
        {std::numeric_limits<extended>::quiet_NaN(), false, 0x7fff, 0xc000000000000000},
    };
    for (const auto &c : cases) {
        const extended_parts e = split_extended(c.x);
        EXPECT_EQ(e.negative, c.negative) << bits(c.x);
        EXPECT_EQ(e.biased_exponent, c.biased_exponent) << bits(c.x);
        EXPECT_EQ(e.significand, c.significand) << bits(c.x);
        EXPECT_EQ(bits(make_extended(c.negative, c.biased_exponent, c.significand)), bits(c.x));
    }
}

TEST(ReadReal, TakesTheLongestNumberPrefix)
{
    check({
        {"", 0.0L},
        {"abc", 0.0L},
        {" \t\n\v\f\r12", 12.0L},
        {"12abc", 12.0L},
        {"1 2", 1.0L},
        {"1,5", 1.0L},
        {"0x10", 0.0L},
        {"00012", 12.0L},
        {"+12", 12.0L},
        {"-12", -12.0L},
        {" -1.25", -1.25L},
        {"--1", -0.0L},
        {"+-1", 0.0L},
        {"- 1", -0.0L},
        {"1.2.3", 1.2L},
        {".5", 0.5L},
        {"5.", 5.0L},
        {"-.5", -0.5L},
        {"0.0012", 0.0012L},
        {"1.5e", 1.5L},
        {"1e+", 1.0L},
        {"1E-x", 1.0L},
        {"1e 5", 1.0L},
        {"1e5", 1e5L},
        {"1E+5", 1e5L},
        {"1.5e-3x", 1.5e-3L},
        {"2.5e1.5", 25.0L},
        {"e5", 0.0L},
        {".e5", 0.0L},
        // Bytes outside the basic set stop the reading: no locale white space, no other digits.
        {"\x85" "1", 0.0L},
        {"\xa0" "1", 0.0L},
        {"\x1c" "1", 0.0L},
        {"1\xb2", 1.0L},
        {"1\xff" "2", 1.0L},
        {"1.\x80" "5", 1.0L},
    });
}

TEST(ReadReal, NoDigitOrOnlyZerosGiveZeroWithTheSign)
{
    check({
        {"-", -0.0L},
        {"-x", -0.0L},
        {"-0", -0.0L},
        {"-.", -0.0L},
        {"-.e5", -0.0L},
        {"-0.000e999", -0.0L},
        {"+0", 0.0L},
        {".", 0.0L},
        {"+", 0.0L},
        {"0e-99999", 0.0L},
    });
}

TEST(ReadReal, InfinityAndNanOnlyAsUpperCaseWordsBehindASign)
{
    check({
        {"+INF", infinity},
        {"-INF", -infinity},
        {" -INF", -infinity},
        {"+INFINITY", infinity},
        {"-INF5", -infinity},
        {"+NAN", quiet_nan},
        {"-NAN", -quiet_nan},
        {"+NANx", quiet_nan},
        {"INF", 0.0L},
        {"inf", 0.0L},
        {"+inf", 0.0L},
        {"+Inf", 0.0L},
        {"NAN", 0.0L},
        {"-nan", -0.0L},
        {"-I", -0.0L},
        {"+IN", 0.0L},
        {"+NA", 0.0L},
        {"-NA1", -0.0L},
        {"+ INF", 0.0L},
    });
}

TEST(ReadReal, KeepsEighteenSignificantDigits)
{
    // The 19th digit of "1.000000000000000009" would give another extended: it must be dropped.
    ASSERT_NE(1.000000000000000009L, 1.0L);
    ASSERT_NE(1234567890123456789.0L, 1234567890123456780.0L);
    check({
        {"0.12345678901234567890", 0.123456789012345678L},
        {"1.000000000000000009", 1.0L},
        {"1234567890123456789", 1234567890123456780.0L},
        {"12345678901234567890123", 1.23456789012345678e22L},
        {"0.000000000000000000123456789012345678999", 1.23456789012345678e-19L},
        {"123456789012345678999.5e-3", 123456789012345678.0L},
        {".1234567890123456789e1", 1.23456789012345678L},
        {"1." + rep(5000, '0') + "9", 1.0L},
    });
}

TEST(ReadReal, LongDigitStrings)
{
    check({
        {rep(5000, '0') + "1.5", 1.5L},
        {"1" + rep(4000, '0'), dbl_max},
        {"1" + rep(4000, '0') + "e-4000", 1.0L},
        {"1" + rep(300, '0') + ".5", 1e300L},
        {"0." + rep(4000, '0') + "1", 0.0L},
        {"0." + rep(300, '0') + "1", 1e-301L},
        {"0." + rep(4000, '0') + "1e4010", 1e9L},
        {"1e" + rep(5000, '9'), dbl_max},
        {"-1e" + rep(5000, '9'), -dbl_max},
        {"1e-" + rep(5000, '9'), 0.0L},
        {"-1e" + rep(3000, '0') + "5", -1e5L},
        {"1e-" + rep(3000, '0') + "1", 0.1L},
        {"1" + rep(4000, '0') + "e-" + rep(3000, '0') + "4000", 1.0L},
    });
}

// The compiler rounds these literals correctly to extended; the reader must agree bit for bit.
#define LIT(x) {#x, x##L}

TEST(ReadReal, RoundsToNearestExtended)
{
    EXPECT_LT(read_real("2.9999999999999999"), 3.0L);
    check({
        LIT(0.1), LIT(0.2), LIT(0.3), LIT(0.7), LIT(1.1), LIT(2.9999999999999999),
        LIT(3.14159265358979324), LIT(2.71828182845904524), LIT(0.333333333333333333),
        LIT(123456789012345678), LIT(999999999999999999), LIT(9007199254740993),
        LIT(1e18), LIT(1e19), LIT(1e27), LIT(1e28), LIT(1e100), LIT(6.02214076e23),
        LIT(1.602176634e-19), LIT(1e-5), LIT(7e-10), LIT(1e-300), LIT(123.456e-100),
        LIT(9.87654321987654321e-200), LIT(2.2250738585072014e-308),
        LIT(2.2250738585072011e-308), LIT(1e-320), LIT(8.98846567431157953e307),
        LIT(1e-323), LIT(5e-324), LIT(9.99999999999999999e-324),
    });
}

TEST(ReadReal, RoundsHalfwayAndNearHalfwayCases)
{
    // Values at or within a millionth of a unit of the midpoint between two extended numbers,
    // truncated significand odd and even, above and below, from the product and the quotient.
    check({
        {"899644961138240111e2", 0x9C10431205AFB26Cp+3L},
        {"935362587014741329e2", 0xA2427176CE0CFE74p+3L},
        {"820299324185525284e124", 0xAC355A95C83E1C47p+408L},
        {"971039461717859036e73", 0x988AA31A078832EEp+239L},
        {"587317434085002530e33", 0xC8EDF04B96F3BD12p+105L},
        {"775411200041822390e160", 0xF4EE75226EBE2FDFp+527L},
        {"622525186778124575e-139", 0xA49C0E7EBB0696BBp-466L},
        {"288224469348026526e-302", 0xDB70C25A5CA4F42Ap-1009L},
        {"157054898849979224e-160", 0xC41D46C53ED56488p-538L},
        {"647448227234597591e-159", 0xFCA5754441EA0D79p-533L},
    });
}

TEST(ReadReal, RangeRules)
{
    check({
        // From 2^1024 on: the largest double, never an infinity.
        {"1e400", dbl_max},
        {"5e4932", dbl_max},
        {"1e5000", dbl_max},
        {"-1e400", -dbl_max},
        {"1e309", dbl_max},
        {"9.99999999999999999e308", dbl_max},
        {"1.79769313486231591e308", dbl_max},
        // [2^1023, 2^1024): cut toward zero to a double, where nearest would round up.
        {"1.79769313486231590e308", dbl_max},
        {"1.7976931348623157e308", 0x1.ffffffffffffep1023L},
        {"1e308", 0x8E679C2F5E44F800p+960L},
        {"-1e308", -0x8E679C2F5E44F800p+960L},
        {"9.0e307", 0x802A0C91080AE000p+960L},
        {"8.98846567431157954e307", 0x1p1023L},
        // Below 2^1023 the extended value is kept.
        {"8.98846567431157953e307", 8.98846567431157953e307L},
        // 2^-1074 is 4.9406564584124654418e-324: below it the value is zero, with its sign.
        {"4.94065645841246545e-324", 4.94065645841246545e-324L},
        {"4.94065645841246544e-324", 0.0L},
        {"4e-324", 0.0L},
        {"-4e-324", -0.0L},
        {"1e-324", 0.0L},
        {"1e-400", 0.0L},
        {"-1e-400", -0.0L},
    });
}

TEST(ReadReal, RaisesNoFloatingPointFlag)
{
    const std::string texts[] = {
        "1e400", "1e5000", "-1e400", "1e-400", "4e-324", "5e-324", "1.7976931348623157e308",
        "1.79769313486231591e308", "8.98846567431157954e307", "2.9999999999999999", "0.1",
        "+INF", "-INF", "+NAN", "-NAN", "-0", "1e" + rep(3000, '9'), "1e-" + rep(3000, '9'),
        "1" + rep(4000, '0'), "0." + rep(4000, '0') + "1", "622525186778124575e-139",
    };
    for (const std::string &t : texts) {
        std::feclearexcept(FE_ALL_EXCEPT);
        volatile extended r = read_real(t.c_str());
        int raised = std::fetestexcept(FE_ALL_EXCEPT);
        (void)r;
        EXPECT_EQ(raised, 0) << "text \"" << t << "\"";
    }
}

TEST(ReadLong, WrapsModulo2To32)
{
    const struct {
        const char *text;
        std::int32_t expected;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {" \t\n\v\f\r42", 42},
        {"+7", 7},
        {"-7", -7},
        {"007", 7},
        {"12abc", 12},
        {"2.5", 2},
        {"1e3", 1},
        {"0x1F", 0},
        {"+INF", 0},
        {"-", 0},
        {"--5", 0},
        {"- 5", 0},
        {"\x85" "5", 0},
        {"5\xb2", 5},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", -2147483647 - 1},
        {"-2147483649", 2147483647},
        {"4294967296", 0},
        {"4294967297", 1},
        {"-4294967295", 1},
        {"99999999999999999999", 1661992959},
        {"-123456789012345678901234567890", -1312754386},
    };
    for (const auto &c : cases)
        EXPECT_EQ(read_long(c.text), c.expected) << "text \"" << c.text << "\"";
    // 10^40 is a multiple of 2^32, whatever follows the digits.
    EXPECT_EQ(read_long(("1" + rep(40, '0') + "7").c_str()), 7);
}

TEST(ReadCount, KeepsTheLow16BitsAsSigned)
{
    const struct {
        const char *text;
        count expected;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {" +8.9", 8},
        {"32767", 32767},
        {"32768", -32768},
        {"65535", -1},
        {"65536", 0},
        {"70000", 4464},
        {"100000", -31072},
        {"-1", -1},
        {"-32769", 32767},
        {"4294967297", 1},
        {"2147483648", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(read_count(c.text), c.expected) << "text \"" << c.text << "\"";
}
