// The double-extended format in software, for hosts without the x87: a value type with the
// x87's layout as two integers, a 64-bit significand with its leading bit explicit and the sign
// with a 15-bit exponent biased by 16383, and the arithmetic of the x87 with a 64-bit
// significand and rounding to nearest with ties to even. Every operation is integer arithmetic,
// so the results do not depend on the host's floating point or its byte order.
//
// Each operation exists twice: soft_add and its kin return the result and add the exceptions
// that the x87 would raise (invalid operation, division by zero, overflow) to `raised`; the
// operators end the run with the fault of the lowest-numbered exception raised, as the x87's
// trap does. Underflow, inexact results and denormal operands are quiet and not reported.
#ifndef VELTRAND_SOFT_EXTENDED_H
#define VELTRAND_SOFT_EXTENDED_H

#include <cstdint>
#include <limits>

struct soft_extended {
    std::uint64_t significand = 0;
    std::uint16_t sign_exponent = 0; // sign in bit 15, biased exponent below

    soft_extended() = default;
    constexpr soft_extended(std::uint64_t s, std::uint16_t se, int) : significand(s), sign_exponent(se) {}
    soft_extended(std::int16_t i);
    soft_extended(std::int32_t i);
    soft_extended(std::int64_t i);
    soft_extended(double d);
#if defined(__x86_64__)
    // On x86-64 long double is the x87 format itself: the conversions copy its fields. The tests
    // and the differential check compare with it.
    soft_extended(long double x);
    explicit operator long double() const;
#endif
};

// The exceptions an operation can raise, with the x87's bit numbers.
constexpr unsigned soft_invalid = 0x01, soft_zero_divide = 0x04, soft_overflow = 0x08;

soft_extended soft_add(soft_extended a, soft_extended b, unsigned &raised);
soft_extended soft_sub(soft_extended a, soft_extended b, unsigned &raised);
soft_extended soft_mul(soft_extended a, soft_extended b, unsigned &raised);
soft_extended soft_div(soft_extended a, soft_extended b, unsigned &raised);
soft_extended soft_from_int64(std::int64_t i);
soft_extended soft_from_double(double d, unsigned &raised);
// Rounds to a double, to nearest with ties to even, into the double's own denormals; a
// magnitude that rounds beyond the largest double is an overflow.
double soft_to_double(soft_extended x, unsigned &raised);
// Truncates toward zero to a 64-bit signed integer; outside that range, an infinity or a
// not-a-number is an invalid operation.
std::int64_t soft_trunc_int64(soft_extended x, unsigned &raised);
// -1, 0 or 1 for less, equal and greater, and 2 for unordered. A signalling not-a-number is an
// invalid operation, and so is any not-a-number where signalling is set (the relations other
// than equality raise it on every not-a-number, as the hardware build's comparisons do).
int soft_compare(soft_extended a, soft_extended b, bool signalling, unsigned &raised);

// Ends the run with the fault of the lowest-numbered exception in raised.
[[noreturn]] void soft_fault(unsigned raised);

inline soft_extended soft_checked(soft_extended r, unsigned raised)
{
    if (raised != 0) [[unlikely]]
        soft_fault(raised);
    return r;
}

inline soft_extended operator+(soft_extended a, soft_extended b)
{
    unsigned raised = 0;
    soft_extended r = soft_add(a, b, raised);
    return soft_checked(r, raised);
}
inline soft_extended operator-(soft_extended a, soft_extended b)
{
    unsigned raised = 0;
    soft_extended r = soft_sub(a, b, raised);
    return soft_checked(r, raised);
}
inline soft_extended operator*(soft_extended a, soft_extended b)
{
    unsigned raised = 0;
    soft_extended r = soft_mul(a, b, raised);
    return soft_checked(r, raised);
}
inline soft_extended operator/(soft_extended a, soft_extended b)
{
    unsigned raised = 0;
    soft_extended r = soft_div(a, b, raised);
    return soft_checked(r, raised);
}
// The sign alone changes, of a not-a-number too, and nothing is raised.
inline soft_extended operator-(soft_extended a)
{
    return soft_extended(a.significand, static_cast<std::uint16_t>(a.sign_exponent ^ 0x8000), 0);
}
inline soft_extended &operator+=(soft_extended &a, soft_extended b)
{
    return a = a + b;
}
inline soft_extended &operator-=(soft_extended &a, soft_extended b)
{
    return a = a - b;
}
inline soft_extended &operator*=(soft_extended &a, soft_extended b)
{
    return a = a * b;
}
inline soft_extended &operator/=(soft_extended &a, soft_extended b)
{
    return a = a / b;
}

inline int soft_checked_compare(soft_extended a, soft_extended b, bool signalling)
{
    unsigned raised = 0;
    int c = soft_compare(a, b, signalling, raised);
    if (raised != 0) [[unlikely]]
        soft_fault(raised);
    return c;
}
inline bool operator==(soft_extended a, soft_extended b)
{
    return soft_checked_compare(a, b, false) == 0;
}
inline bool operator!=(soft_extended a, soft_extended b)
{
    return soft_checked_compare(a, b, false) != 0;
}
inline bool operator<(soft_extended a, soft_extended b)
{
    return soft_checked_compare(a, b, true) == -1;
}
inline bool operator>(soft_extended a, soft_extended b)
{
    return soft_checked_compare(a, b, true) == 1;
}
inline bool operator<=(soft_extended a, soft_extended b)
{
    const int c = soft_checked_compare(a, b, true);
    return c == -1 || c == 0;
}
inline bool operator>=(soft_extended a, soft_extended b)
{
    const int c = soft_checked_compare(a, b, true);
    return c == 1 || c == 0;
}

inline soft_extended::soft_extended(std::int16_t i) : soft_extended(soft_from_int64(i)) {}
inline soft_extended::soft_extended(std::int32_t i) : soft_extended(soft_from_int64(i)) {}
inline soft_extended::soft_extended(std::int64_t i) : soft_extended(soft_from_int64(i)) {}
inline soft_extended::soft_extended(double d)
{
    unsigned raised = 0;
    *this = soft_checked(soft_from_double(d, raised), raised);
}

template <> struct std::numeric_limits<soft_extended> {
    static constexpr bool is_specialized = true;
    static constexpr bool is_signed = true;
    static constexpr bool has_infinity = true;
    static constexpr bool has_quiet_NaN = true;
    static constexpr int digits = 64;
    static constexpr int radix = 2;
    static constexpr int min_exponent = -16381;
    static constexpr int max_exponent = 16384;
    static constexpr soft_extended infinity() { return {std::uint64_t(1) << 63, 0x7fff, 0}; }
    static constexpr soft_extended quiet_NaN() { return {std::uint64_t(3) << 62, 0x7fff, 0}; }
    static constexpr soft_extended max() { return {~std::uint64_t(0), 0x7ffe, 0}; }
    static constexpr soft_extended lowest() { return {~std::uint64_t(0), 0xfffe, 0}; }
    static constexpr soft_extended min() { return {std::uint64_t(1) << 63, 1, 0}; }
    static constexpr soft_extended denorm_min() { return {1, 0, 0}; }
};

#endif
