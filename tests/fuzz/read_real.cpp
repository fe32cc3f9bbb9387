// SPDX-License-Identifier: MIT
// read_real on arbitrary bytes: no fault with the traps live, the range rules on every result,
// and agreement with an independent conversion of the same 18 significant digits.
#include "fuzz_check.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// The reader's tolerance, in units in the last place of the extended format.
long double tolerance_ulps = 4;

const long double two_1023 = std::ldexp(1.0L, 1023);
const long double tiniest = std::ldexp(1.0L, -1074);

bool is_blank(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool is_digit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

long double ulp(long double x)
{
    return std::ldexp(1.0L, std::ilogb(x) - 63);
}

std::string show(const std::string &text, long double got, long double want)
{
    char buf[160];
    std::snprintf(buf, sizeof buf, "got  %.21Lg (%La)\nwant %.21Lg (%La)", got, got, want, want);
    std::string shown;
    for (unsigned char c : text.substr(0, 200))
        shown += c >= 32 && c < 127 ? std::string(1, static_cast<char>(c)) : "\\x" + std::to_string(c);
    return "text [" + shown + (text.size() > 200 ? "...]" : "]") + "\n" + buf;
}

// The range rules on a magnitude already rounded to extended.
long double range_rules(long double a)
{
    if (a >= std::ldexp(1.0L, 1024))
        return DBL_MAX;
    if (a >= two_1023)
        return std::trunc(a / std::ldexp(1.0L, 971)) * std::ldexp(1.0L, 971);
    if (a < tiniest)
        return 0;
    return a;
}

// The magnitude the text should give: its first 18 significant digits rebuilt as a text of
// their own and converted by the C library; -1 for an infinity, -2 for a not-a-number.
long double model(const unsigned char *p, bool &negative)
{
    while (is_blank(*p))
        p++;
    negative = *p == '-';
    const bool sign = *p == '+' || *p == '-';
    if (sign)
        p++;
    if (sign && std::strncmp(reinterpret_cast<const char *>(p), "INF", 3) == 0)
        return -1;
    if (sign && std::strncmp(reinterpret_cast<const char *>(p), "NAN", 3) == 0)
        return -2;

    // value = 0.significant × 10^exponent
    std::string significant;
    long long exponent = 0;
    bool any = false, point = false;
    for (;; p++) {
        if (*p == '.' && !point) {
            point = true;
            continue;
        }
        if (!is_digit(*p))
            break;
        any = true;
        if (significant.empty() && *p == '0') {
            if (point)
                exponent--;
            continue;
        }
        if (!point)
            exponent++;
        if (significant.size() < 18)
            significant += static_cast<char>(*p);
    }
    if (any && (*p == 'e' || *p == 'E')) {
        p++;
        const bool down = *p == '-';
        if (*p == '+' || *p == '-')
            p++;
        long long x = 0;
        for (; is_digit(*p); p++)
            x = x < 1000000000000LL ? x * 10 + (*p - '0') : x;
        exponent += down ? -x : x;
    }
    if (significant.empty())
        return 0;
    if (exponent > 400)
        return DBL_MAX;
    if (exponent < -400)
        return 0;
    const std::string rebuilt = "0." + significant + "e" + std::to_string(exponent);
    return range_rules(std::strtold(rebuilt.c_str(), nullptr));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    run_environment();
    if (const char *u = std::getenv("READ_REAL_ULPS"))
        tolerance_ulps = std::strtold(u, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    traps_on();
    const long double r = read_real(text.c_str());
    if (traps_off())
        fail("a fault flag was raised", show(text, r, 0));

    bool negative = false;
    const long double want = model(reinterpret_cast<const unsigned char *>(text.c_str()), negative);
    if (std::signbit(r) != negative)
        fail("sign", show(text, r, want));
    if (want == -1) {
        if (!std::isinf(r))
            fail("a signed INF gives an infinity", show(text, r, want));
        return 0;
    }
    if (want == -2) {
        if (!std::isnan(r))
            fail("a signed NAN gives a not-a-number", show(text, r, want));
        return 0;
    }

    const long double a = std::fabs(r);
    if (std::isnan(r) || std::isinf(r) || a > DBL_MAX)
        fail("digits give a finite magnitude up to the largest double", show(text, r, want));
    if (a >= two_1023 && static_cast<long double>(static_cast<double>(a)) != a)
        fail("a magnitude from 2^1023 on is a double", show(text, r, want));
    if (a != 0 && a < tiniest)
        fail("a non-zero magnitude is at least 2^-1074", show(text, r, want));

    // In the top binade the cut to a double may go either way for a reading a few units off,
    // and at 2^-1074 the cut to zero.
    long double slack = tolerance_ulps * ulp(std::fmax(std::fmax(want, a), tiniest));
    if (want >= two_1023 || a >= two_1023)
        slack = std::ldexp(1.0L, 971);
    if ((want == 0) != (a == 0))
        slack = tiniest * (1 + tolerance_ulps * 0x1p-63L);
    if (std::fabs(a - want) > slack)
        fail("the reading is not the 18-digit value", show(text, r, want));
    return 0;
}
