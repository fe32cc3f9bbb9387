// SPDX-License-Identifier: MIT
// format_value on arbitrary 64-bit patterns in both formats: the layout its magnitude gives,
// the sign and the blank, and a value that reads back within the rounding the line shows.
#include "fuzz_check.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

const char tool_name[] = "fuzz_format_value";

namespace {

std::string show(double v, const std::string &line)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "value %a (%.17g) bits %016llx\nline  [", v, v,
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(v)));
    return buf + line + "]";
}

// The number of digits before the point, from the value's exact decimal expansion (no double
// has more than 767 significant digits, so the library's expansion is exact here).
int digits_before_point(double a)
{
    char buf[900];
    std::snprintf(buf, sizeof buf, "%.800e", a);
    return std::atoi(std::strchr(buf, 'e') + 1) + 1;
}

std::string make_line(sign_style style, double v)
{
    char out[value_line_max + 16];
    std::memset(out, 'X', sizeof out);
    traps_on();
    const std::size_t n = format_value(out, style, v);
    if (traps_off())
        fail("a fault flag was raised", show(v, ""));
    if (n == 0 || n > value_line_max || out[n - 1] != '\n' || std::memchr(out, '\n', n - 1) != nullptr)
        fail("a line is at most value_line_max bytes and ends with its one newline",
             show(v, std::string(out, n < sizeof out ? n : sizeof out)));
    return std::string(out, n - 1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    run_environment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, data, size < 8 ? size : 8);
    const double v = std::bit_cast<double>(bits);

    const std::string plain = make_line(sign_style::plain, v);
    const std::string blank = make_line(sign_style::blank, v);
    if (blank != (std::signbit(v) ? plain : " " + plain))
        fail("the blank style adds one space before a text without '-'", show(v, blank));

    value_line shape;
    const char *wrong = line_shape(plain, false, shape);
    if (*wrong != '\0')
        fail(wrong, show(v, plain));
    if (shape.negative != std::signbit(v))
        fail("'-' exactly when the sign bit is set", show(v, plain));
    if (std::isnan(v) || std::isinf(v)) {
        if (shape.kind != (std::isnan(v) ? 'q' : 'i'))
            fail("infinity and not-a-number words", show(v, plain));
        return 0;
    }
    if (shape.kind != 'n')
        fail("a finite value prints as a number", show(v, plain));

    // The rounding place is the 15th decimal or the 18th significant digit, whichever is
    // coarser; a carry may add one digit before the point, and only as 1000...0.
    const double a = std::fabs(v);
    const int e = a == 0 ? 0 : digits_before_point(a);
    const std::size_t first = shape.digits.find_first_not_of('0');
    const bool carried = shape.e == e + 1 && first != std::string::npos &&
                         shape.digits.find_first_not_of('0', first + 1) == std::string::npos;
    if (shape.e != (e > 0 ? e : 0) && !carried && !(first == std::string::npos && e <= 0))
        fail("the digits before the point match the magnitude", show(v, plain) + " E " + std::to_string(e));

    const std::string number = shape.e > 40 ? shape.digits.substr(0, 1) + "." + shape.digits.substr(1) +
                                                  "e" + std::to_string(shape.e - 1)
                                            : plain.substr(shape.negative ? 1 : 0);
    const long double shown = std::strtold(number.c_str(), nullptr);
    const long double unit = std::pow(10.0L, e - 18 > -15 ? e - 18 : -15);
    // strtold itself is off by up to half a unit in its last place.
    const long double slack = std::ldexp(1.0L, std::ilogb(a > 1e-300 ? a : 1e-300) - 62);
    if (std::fabs(shown - static_cast<long double>(a)) > unit / 2 * (1 + 0x1p-60L) + slack)
        fail("the line reads back within half a unit of its rounding place", show(v, plain));
    return 0;
}
