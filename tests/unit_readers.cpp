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
const extended dbl_max = 0x1.fffffffffffffp1023;

// significand·2^exponent for a significand with its top bit set: the values that decimal texts
// round to, written out in bits, so that the expectations are the same on every host.
extended ext(std::uint64_t significand, int exponent)
{
    return make_extended(false, extended_bias + 63 + exponent, significand);
}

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
        {1.0, false, extended_bias, 0x8000000000000000},
        {-1.5, true, extended_bias, 0xc000000000000000},
        {-0.0, true, 0, 0},
        {std::numeric_limits<extended>::denorm_min(), false, 0, 1}, // the smallest denormal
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
        {"", 0.0},
        {"abc", 0.0},
        {" \t\n\v\f\r12", 12.0},
        {"12abc", 12.0},
        {"1 2", 1.0},
        {"1,5", 1.0},
        {"0x10", 0.0},
        {"00012", 12.0},
        {"+12", 12.0},
        {"-12", -12.0},
        {" -1.25", -1.25},
        {"--1", -0.0},
        {"+-1", 0.0},
        {"- 1", -0.0},
        {"1.2.3", ext(0x999999999999999a, -63)},
        {".5", 0.5},
        {"5.", 5.0},
        {"-.5", -0.5},
        {"0.0012", ext(0x9d495182a9930be1, -73)},
        {"1.5e", 1.5},
        {"1e+", 1.0},
        {"1E-x", 1.0},
        {"1e 5", 1.0},
        {"1e5", 1e5},
        {"1E+5", 1e5},
        {"1.5e-3x", ext(0xc49ba5e353f7ced9, -73)},
        {"2.5e1.5", 25.0},
        {"e5", 0.0},
        {".e5", 0.0},
        // Bytes outside the basic set stop the reading: no locale white space, no other digits.
        {"\x85" "1", 0.0},
        {"\xa0" "1", 0.0},
        {"\x1c" "1", 0.0},
        {"1\xb2", 1.0},
        {"1\xff" "2", 1.0},
        {"1.\x80" "5", 1.0},
    });
}

TEST(ReadReal, NoDigitOrOnlyZerosGiveZeroWithTheSign)
{
    check({
        {"-", -0.0},
        {"-x", -0.0},
        {"-0", -0.0},
        {"-.", -0.0},
        {"-.e5", -0.0},
        {"-0.000e999", -0.0},
        {"+0", 0.0},
        {".", 0.0},
        {"+", 0.0},
        {"0e-99999", 0.0},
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
        {"INF", 0.0},
        {"inf", 0.0},
        {"+inf", 0.0},
        {"+Inf", 0.0},
        {"NAN", 0.0},
        {"-nan", -0.0},
        {"-I", -0.0},
        {"+IN", 0.0},
        {"+NA", 0.0},
        {"-NA1", -0.0},
        {"+ INF", 0.0},
    });
}

TEST(ReadReal, KeepsEighteenSignificantDigits)
{
    // The 19th digit of "1.000000000000000009" would give another extended: it must be dropped.
    ASSERT_NE(ext(0x8000000000000053, -63), 1.0);
    ASSERT_NE(ext(0x891087a3ef4c08a8, -3), ext(0x891087a3ef4c0860, -3));
    check({
        {"0.12345678901234567890", ext(0xfcd6e9ba37b2f85d, -67)},
        {"1.000000000000000009", 1.0},
        {"1234567890123456789", ext(0x891087a3ef4c0860, -3)},
        {"12345678901234567890123", ext(0xa750ad939d9c5039, 10)},
        {"0.000000000000000000123456789012345678999", ext(0x91c08663d6ffdf48, -126)},
        {"123456789012345678999.5e-3", ext(0xdb4da5d31879a700, -7)},
        {".1234567890123456789e1", ext(0x9e06521462cfdb3a, -63)},
        {"1." + rep(5000, '0') + "9", 1.0},
    });
}

TEST(ReadReal, LongDigitStrings)
{
    check({
        {rep(5000, '0') + "1.5", 1.5},
        {"1" + rep(4000, '0'), dbl_max},
        {"1" + rep(4000, '0') + "e-4000", 1.0},
        {"1" + rep(300, '0') + ".5", ext(0xbf21e44003acdd2d, 933)},
        {"0." + rep(4000, '0') + "1", 0.0},
        {"0." + rep(300, '0') + "1", ext(0x892731ac9faf056f, -1063)},
        {"0." + rep(4000, '0') + "1e4010", 1e9},
        {"1e" + rep(5000, '9'), dbl_max},
        {"-1e" + rep(5000, '9'), -dbl_max},
        {"1e-" + rep(5000, '9'), 0.0},
        {"-1e" + rep(3000, '0') + "5", -1e5},
        {"1e-" + rep(3000, '0') + "1", ext(0xcccccccccccccccd, -67)},
        {"1" + rep(4000, '0') + "e-" + rep(3000, '0') + "4000", 1.0},
    });
}

// Each text rounded correctly to extended (by x86-64's compiler, as a long double literal),
// written in bits; the reader must agree bit for bit on every host.

TEST(ReadReal, RoundsToNearestExtended)
{
    EXPECT_LT(read_real("2.9999999999999999"), 3.0);
    check({
        {"0.1", ext(0xcccccccccccccccd, -67)},
        {"0.2", ext(0xcccccccccccccccd, -66)},
        {"0.3", ext(0x999999999999999a, -65)},
        {"0.7", ext(0xb333333333333333, -64)},
        {"1.1", ext(0x8ccccccccccccccd, -63)},
        {"2.9999999999999999", ext(0xbffffffffffffe33, -62)},
        {"3.14159265358979324", ext(0xc90fdaa22168c23c, -62)},
        {"2.71828182845904524", ext(0xadf85458a2bb4ab0, -62)},
        {"0.333333333333333333", ext(0xaaaaaaaaaaaaaa9e, -65)},
        {"123456789012345678", ext(0xdb4da5d31879a700, -7)},
        {"999999999999999999", ext(0xde0b6b3a763ffff0, -4)},
        {"9007199254740993", ext(0x8000000000000400, -10)},
        {"1e18", ext(0xde0b6b3a76400000, -4)},
        {"1e19", ext(0x8ac7230489e80000, 0)},
        {"1e27", ext(0xcecb8f27f4200f3a, 26)},
        {"1e28", ext(0x813f3978f8940984, 30)},
        {"1e100", ext(0x924d692ca61be758, 269)},
        {"6.02214076e23", ext(0xff0c2e52be28b98c, 15)},
        {"1.602176634e-19", ext(0xbd26d14860b29b88, -126)},
        {"1e-5", ext(0xa7c5ac471b478423, -80)},
        {"7e-10", ext(0xc06a1ef4e6301b07, -94)},
        {"1e-300", ext(0xab70fe17c79ac6ca, -1060)},
        {"123.456e-100", ext(0xd805fc41bc907852, -389)},
        {"9.87654321987654321e-200", ext(0xf1eb8fd9b955e520, -725)},
        {"2.2250738585072014e-308", ext(0x8000000000000046, -1085)},
        {"2.2250738585072011e-308", ext(0xfffffffffffff6d5, -1086)},
        {"1e-320", ext(0xfd00b897478238d1, -1127)},
        {"8.98846567431157953e307", ext(0xffffffffffffffee, 959)},
        {"1e-323", ext(0x818995ce7aa0e1b2, -1136)},
        {"5e-324", ext(0x818995ce7aa0e1b2, -1137)},
        {"9.99999999999999999e-324", ext(0x818995ce7aa0e1a9, -1136)},
    });
}

TEST(ReadReal, RoundsHalfwayAndNearHalfwayCases)
{
    // Values at or within a millionth of a unit of the midpoint between two extended numbers,
    // truncated significand odd and even, above and below, from the product and the quotient.
    check({
        {"899644961138240111e2", ext(0x9c10431205afb26c, 3)},
        {"935362587014741329e2", ext(0xa2427176ce0cfe74, 3)},
        {"820299324185525284e124", ext(0xac355a95c83e1c47, 408)},
        {"971039461717859036e73", ext(0x988aa31a078832ee, 239)},
        {"587317434085002530e33", ext(0xc8edf04b96f3bd12, 105)},
        {"775411200041822390e160", ext(0xf4ee75226ebe2fdf, 527)},
        {"622525186778124575e-139", ext(0xa49c0e7ebb0696bb, -466)},
        {"288224469348026526e-302", ext(0xdb70c25a5ca4f42a, -1009)},
        {"157054898849979224e-160", ext(0xc41d46c53ed56488, -538)},
        {"647448227234597591e-159", ext(0xfca5754441ea0d79, -533)},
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
        {"1.7976931348623157e308", 0x1.ffffffffffffep1023},
        {"1e308", ext(0x8e679c2f5e44f800, 960)},
        {"-1e308", -ext(0x8e679c2f5e44f800, 960)},
        {"9.0e307", ext(0x802a0c91080ae000, 960)},
        {"8.98846567431157954e307", 0x1p1023},
        // Below 2^1023 the extended value is kept.
        {"8.98846567431157953e307", ext(0xffffffffffffffee, 959)},
        // 2^-1074 is 4.9406564584124654418e-324: below it the value is zero, with its sign.
        {"4.94065645841246545e-324", ext(0x800000000000000f, -1137)},
        {"4.94065645841246544e-324", 0.0},
        {"4e-324", 0.0},
        {"-4e-324", -0.0},
        {"1e-324", 0.0},
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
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
