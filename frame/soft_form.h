// SPDX-License-Identifier: MIT
// The software form of the arithmetic, for hosts without the x87 (and x86-64 when the build
// asks for it): extended is soft_extended, a value type with the format's fields as two
// integers (extended_format.h), and the arithmetic of the x87 with a 64-bit significand and
// rounding to nearest with ties to even. Every operation is integer arithmetic, so the results
// do not depend on the host's floating point or its byte order.
//
// Each operation exists twice: soft_add and its kin return the result and add the exceptions
// that the x87 would raise (invalid operation, division by zero, overflow) to `raised`; the
// operators end the run with the fault of the lowest-numbered exception raised
// (report_exceptions), as the x87's trap does. Underflow, inexact results and denormal operands
// are quiet and not reported.
#ifndef VELTRAND_SOFT_FORM_H
#define VELTRAND_SOFT_FORM_H

#include "extended_format.h"
#include "wide.h"

#include <bit>
#include <concepts>
#include <cstdint>
#include <limits>

struct soft_extended {
    std::uint64_t significand = 0;
    std::uint16_t sign_exponent = 0; // sign in bit 15, biased exponent below

    soft_extended() = default;
    // The fields as they are; the third argument tells this constructor from the conversions.
    constexpr soft_extended(std::uint64_t s, std::uint16_t se, int) : significand(s), sign_exponent(se) {}
    soft_extended(std::int16_t i);
    soft_extended(std::int32_t i);
    soft_extended(std::int64_t i);
    soft_extended(double d);
    // Where long double is this format itself (x86), the conversions copy its fields: the
    // tests and the differential check compare with it.
    template <std::same_as<long double> T>
        requires long_double_is_extended
    soft_extended(T x)
    {
        const extended_parts p = extended_of_memory(x);
        significand = p.significand;
        sign_exponent = extended_top(p.negative, p.biased_exponent);
    }
    template <std::same_as<long double> T>
        requires long_double_is_extended
    explicit operator T() const
    {
        return extended_in_memory<T>(extended_fields(sign_exponent, significand));
    }
};
using extended = soft_extended;

// The end of a run whose operation raised these exceptions: the fault report of the
// lowest-numbered one, by the frame (frame_internal.h).
[[noreturn]] void report_exceptions(unsigned exceptions);

// The value of that sign, biased exponent and significand: the fields as they are.
constexpr soft_extended make_extended(bool negative, int biased, std::uint64_t significand)
{
    return {significand, extended_top(negative, biased), 0};
}

constexpr extended_parts split_extended(soft_extended x)
{
    return extended_fields(x.sign_exponent, x.significand);
}

constexpr bool soft_negative(soft_extended x)
{
    return (x.sign_exponent & extended_sign_bit) != 0;
}

constexpr int soft_biased(soft_extended x)
{
    return x.sign_exponent & extended_exponent_mask;
}

inline soft_extended soft_add(soft_extended a, soft_extended b, unsigned &raised);
inline soft_extended soft_sub(soft_extended a, soft_extended b, unsigned &raised);
inline soft_extended soft_mul(soft_extended a, soft_extended b, unsigned &raised);
soft_extended soft_div(soft_extended a, soft_extended b, unsigned &raised);
inline soft_extended soft_from_int64(std::int64_t i);
inline soft_extended soft_from_double(double d, unsigned &raised);
// Rounds to a double, to nearest with ties to even, into the double's own denormals; a
// magnitude that rounds beyond the largest double is an overflow.
inline double soft_to_double(soft_extended x, unsigned &raised);
// Truncates toward zero to a 64-bit signed integer; outside that range, an infinity or a
// not-a-number is an invalid operation.
std::int64_t soft_trunc_int64(soft_extended x, unsigned &raised);
// -1, 0 or 1 for less, equal and greater, and 2 for unordered. A signalling not-a-number is an
// invalid operation, and so is any not-a-number where signalling is set (the relations other
// than equality raise it on every not-a-number, as the hardware build's comparisons do).
int soft_compare(soft_extended a, soft_extended b, bool signalling, unsigned &raised);

// The operations' own paths for every operand: special values, zeros and denormals included.
soft_extended soft_add_general(soft_extended a, soft_extended b, bool b_negative, unsigned &raised);
soft_extended soft_mul_general(soft_extended a, soft_extended b, unsigned &raised);
soft_extended soft_from_double_general(double d, unsigned &raised);
double soft_to_double_general(soft_extended x, unsigned &raised);

// The per-sample path, inline: sums, products and the conversions from and to doubles of normal
// operands, where the tools spend their time. Everything else goes to the paths above.

// Whether x is normal: not zero, not a denormal, not an infinity, not a not-a-number.
constexpr bool soft_is_normal(soft_extended x)
{
    return static_cast<unsigned>(soft_biased(x) - 1) < extended_exponent_mask - 1;
}

constexpr bool soft_is_zero(soft_extended x)
{
    return soft_biased(x) == 0 && x.significand == 0;
}

// Rounds m x 2^(biased - extended_bias - 127), m having its leading bit at 127, to nearest with ties to
// even at 64 bits, or at the fixed place of the denormals below the normal range. sticky says
// that a non-zero remainder lies below m. A result beyond the largest finite value is an overflow.
// The rounding is without a branch: its direction is as good as random from sample to sample.
soft_extended soft_round_pack_denormal(bool negative, int biased, wide m, bool sticky);
inline soft_extended soft_round_pack(bool negative, int biased, wide m, bool sticky, unsigned &raised)
{
    if (biased < 1) [[unlikely]]
        return soft_round_pack_denormal(negative, biased, m, sticky);
    std::uint64_t sig = wide_high(m);
    const std::uint64_t low = wide_low(m);
    const std::uint64_t rest = ((low << 1) != 0) | sticky;
    sig += (low >> 63) & (rest | sig) & 1;
    if (sig == 0) [[unlikely]] {
        sig = extended_leading_bit;
        biased++;
    }
    if (biased >= extended_exponent_mask) [[unlikely]] {
        raised |= ex_overflow;
        return make_extended(negative, extended_exponent_mask, extended_leading_bit);
    }
    return make_extended(negative, biased, sig);
}

// The sum of two finite non-zero values given as sign, exponent and significand, each value
// being significand x 2^(exponent - extended_bias - 63) with exponent at least 1 (a denormal's is 1).
inline soft_extended soft_add_core(bool a_negative, int ea, std::uint64_t sa, bool b_negative, int eb,
                                   std::uint64_t sb, unsigned &raised)
{
    // The larger magnitude goes first, chosen without a branch.
    const bool swap = make_wide(static_cast<unsigned>(ea), sa) < make_wide(static_cast<unsigned>(eb), sb);
    const int e_large = swap ? eb : ea, e_small = swap ? ea : eb;
    const std::uint64_t s_large = swap ? sb : sa, s_small = swap ? sa : sb;
    const bool negative = swap ? b_negative : a_negative;
    // Two bits of headroom for the carry, 62 below the significands: a difference of exponents
    // up to 62 loses nothing, and beyond it the lost bits are jammed into bit 0, which still lies
    // far below the round bit of any result.
    const wide ma = wide(s_large) << 62;
    wide mb = wide(s_small) << 62;
    const int d = e_large - e_small;
    if (d <= 62) [[likely]] {
        mb >>= d; // the 62 zeros below the significand take what is shifted out
    } else if (d >= 128) {
        mb = 1;
    } else {
        const bool lost = (mb & ((wide(1) << d) - 1)) != 0;
        mb = mb >> d | lost;
    }
    const wide m = ma + (a_negative == b_negative ? mb : 0 - mb);
    if (m == 0)
        return {0, 0, 0}; // an exact cancellation gives +0 when rounding to nearest
    const int lz = wide_leading_zeros(m);
    return soft_round_pack(negative, e_large + 2 - lz, m << lz, false, raised);
}

inline soft_extended soft_add(soft_extended a, soft_extended b, unsigned &raised)
{
    if (soft_is_normal(a) && soft_is_normal(b)) [[likely]]
        return soft_add_core(soft_negative(a), soft_biased(a), a.significand, soft_negative(b), soft_biased(b),
                             b.significand, raised);
    if (soft_is_zero(b) && soft_is_normal(a))
        return a;
    return soft_add_general(a, b, soft_negative(b), raised);
}

inline soft_extended soft_sub(soft_extended a, soft_extended b, unsigned &raised)
{
    if (soft_is_normal(a) && soft_is_normal(b)) [[likely]]
        return soft_add_core(soft_negative(a), soft_biased(a), a.significand, !soft_negative(b), soft_biased(b),
                             b.significand, raised);
    if (soft_is_zero(b) && soft_is_normal(a))
        return a;
    return soft_add_general(a, b, !soft_negative(b), raised);
}

inline soft_extended soft_mul(soft_extended a, soft_extended b, unsigned &raised)
{
    if (!soft_is_normal(a) || !soft_is_normal(b)) [[unlikely]]
        return soft_mul_general(a, b, raised);
    // The exact product has its leading bit at 126 or 127, as good as at random: it is brought
    // to 127 without a branch.
    const wide product = wide_product(a.significand, b.significand);
    const int below = static_cast<int>(product >> 127) ^ 1;
    const int biased = soft_biased(a) + soft_biased(b) - extended_bias + 1 - below;
    return soft_round_pack(soft_negative(a) != soft_negative(b), biased, product << below, false, raised);
}

// The quotient of x's significand by y's, both with their top bit set, as soft_div rounds it:
// the numerator is shifted so that the quotient has exactly 64 bits, and the remainder against
// half the divisor gives the round bit and the sticky bit below it. biased is the exponent of
// x over y when x's significand is not the smaller; divide gives the quotient of a double word
// by y's significand and its remainder.
template <class divide>
inline soft_extended soft_quotient(bool negative, int biased, std::uint64_t x, std::uint64_t y, divide by_y,
                                   unsigned &raised)
{
    const bool smaller = x < y;
    std::uint64_t r;
    const std::uint64_t q = by_y(wide(x) << (smaller ? 64 : 63), r);
    // 2r against the divisor, without overflowing 64 bits: r against divisor - r. Above a half,
    // the round bit and a sticky bit; a half, the round bit alone; below, a sticky bit.
    std::uint64_t low = 0;
    if (r > y - r)
        low = extended_leading_bit | 1;
    else if (r == y - r)
        low = extended_leading_bit;
    else if (r != 0)
        low = 1;
    return soft_round_pack(negative, biased - (smaller ? 1 : 0), make_wide(q, low), false, raised);
}

// A count that many quotients share as their divisor (a period, the length of a ramp): its
// value and, where that is not 0, its significand's reciprocal (wide_reciprocal; never 0), with
// which a normal numerator's quotient takes two products instead of a division: the same
// quotient, remainder and so result as soft_div's. Every other quotient is soft_div's own.
struct soft_divisor {
    soft_extended value;
    std::uint64_t reciprocal = 0;
};
using extended_divisor = soft_divisor;

inline soft_divisor make_divisor(std::int16_t count)
{
    const soft_extended d = soft_from_int64(count);
    return {d, soft_is_normal(d) ? wide_reciprocal(d.significand) : 0};
}

inline soft_extended soft_div_by(soft_extended a, const soft_divisor &d, unsigned &raised)
{
    if (d.reciprocal == 0 || !soft_is_normal(a)) [[unlikely]]
        return soft_div(a, d.value, raised);
    const std::uint64_t y = d.value.significand, v = d.reciprocal;
    return soft_quotient(
        soft_negative(a) != soft_negative(d.value), soft_biased(a) - soft_biased(d.value) + extended_bias,
        a.significand, y, [y, v](wide n, std::uint64_t &r) { return wide_divide_by(n, y, v, r); }, raised);
}

// (k·a)/d rounded to a double, each step rounded as soft_mul, soft_div_by and soft_to_double
// round it: a ramp's sample and cyclix's angle. Where a is normal with its exponent within
// 1000 of 0, and neither k nor d is 0, every step's result is normal, the quotient lies inside
// the doubles' normal range, nothing is raised, and the three steps take one path in plain words:
// |k| as a significand, the product rounded to 64 bits, the quotient through d's reciprocal
// rounded by its remainder, then to 53 bits. Everything else takes the three operations.
inline double soft_scaled_quotient(std::int16_t k, soft_extended a, const soft_divisor &d, unsigned &raised)
{
    using u64 = std::uint64_t;
    const int ea = soft_biased(a) - extended_bias;
    if (k == 0 || d.reciprocal == 0 || static_cast<unsigned>(ea + 1000) > 2000) [[unlikely]]
        return soft_to_double(soft_div_by(soft_mul(soft_from_int64(k), a, raised), d, raised), raised);
    const bool negative = ((k < 0) != soft_negative(a)) != soft_negative(d.value);
    // The product: |k| with its leading bit at 63 times a's significand, the exact product
    // brought to a leading bit at 127 and rounded to 64 bits at nearest, ties to even.
    const u64 magnitude = k < 0 ? 0 - static_cast<u64>(k) : static_cast<u64>(k);
    const int lk = std::countl_zero(magnitude);
    const wide exact = wide_product(a.significand, magnitude << lk);
    const u64 below = (wide_high(exact) >> 63) ^ 1;
    const u64 high = wide_high(exact) << below | (wide_low(exact) >> 63 & below);
    const u64 low = wide_low(exact) << below;
    u64 p = high + ((low >> 63) & (((low << 1) != 0) | high) & 1);
    // p x 2^(e - 63): the exponent of the product, then of the quotient.
    int e = ea + 64 - lk - static_cast<int>(below);
    if (p == 0) [[unlikely]] {
        p = extended_leading_bit;
        e++;
    }
    // The quotient of p by d's significand y, with exactly 64 bits, and its remainder r: the
    // round bit and the bits below it are r against y - r. The remainder is never exactly a
    // half. The numerator N is p·2^64 or p·2^63, so 2^64 divides 2N; y is a count's
    // significand, an odd number times 2^s with s at most 63; and 2r = y would make
    // 2N = (2q + 1)·y, which 2^s divides but 2^(s+1) does not. Nor does rounding up carry out of
    // the 64 bits: q is at most 2^64 - 2, or p itself with no remainder where y is 2^63. The
    // carry's test below is never taken; without it GCC lays out cyclix's angle loop so that it
    // runs 1.06x slower (bench/lines.sh).
    const u64 y = d.value.significand;
    const bool smaller = p < y;
    e += extended_bias - soft_biased(d.value) - smaller;
    u64 r;
    u64 q = wide_divide_by(smaller ? make_wide(p, 0) : make_wide(p >> 1, p << 63), y, d.reciprocal, r);
    q += r > y - r;
    if (q == 0) [[unlikely]] {
        q = extended_leading_bit;
        e++;
    }
    // To 53 bits, as soft_to_double rounds.
    u64 kept = q >> 11;
    kept += ((q & 0x7ff) + 0x3ff + (kept & 1)) >> 11;
    const u64 biased = static_cast<u64>(e + 1023) + (kept >> 53);
    return std::bit_cast<double>(u64(negative) << 63 | biased << 52 | (kept & ((u64(1) << 52) - 1)));
}

// A double that many lines share as an operand: converted to extended once.
struct soft_operand {
    soft_extended value;
};
using extended_operand = soft_operand;

inline soft_extended soft_from_int64(std::int64_t i)
{
    if (i == 0)
        return {0, 0, 0};
    const bool negative = i < 0;
    const std::uint64_t m = negative ? 0 - static_cast<std::uint64_t>(i) : static_cast<std::uint64_t>(i);
    const int shift = std::countl_zero(m);
    return make_extended(negative, extended_bias + 63 - shift, m << shift);
}

inline soft_extended soft_from_double(double d, unsigned &raised)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
    const int biased = static_cast<int>(bits >> 52 & 0x7ff);
    if ((bits << 1) == 0)
        return make_extended(bits >> 63, 0, 0);
    if (biased == 0 || biased == 0x7ff) [[unlikely]]
        return soft_from_double_general(d, raised);
    return make_extended(bits >> 63, biased - 1023 + extended_bias, extended_leading_bit | bits << 11);
}

inline double soft_to_double(soft_extended x, unsigned &raised)
{
    // The doubles' normal range below its top binade: 53 bits kept, and a carry out of them
    // cannot overflow.
    const int e = soft_biased(x) - extended_bias;
    if (e < -1022 || e > 1022) [[unlikely]]
        return soft_to_double_general(x, raised);
    // The 11 bits below the kept ones round them up from above a half, or at a half where the
    // kept ones are odd: exactly where the bits, plus a half less one, plus the parity, carry out
    // of the 11. Without a branch, as the digits fall as good as at random from line to line.
    std::uint64_t kept = x.significand >> 11;
    const std::uint64_t below = x.significand & 0x7ff;
    kept += (below + 0x3ff + (kept & 1)) >> 11;
    const std::uint64_t biased = static_cast<std::uint64_t>(e + 1023) + (kept >> 53);
    return std::bit_cast<double>(std::uint64_t(soft_negative(x)) << 63 | biased << 52 |
                                 (kept & ((std::uint64_t(1) << 52) - 1)));
}

inline soft_extended soft_checked(soft_extended r, unsigned raised)
{
    if (raised != 0) [[unlikely]]
        report_exceptions(raised);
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
inline soft_extended operator/(soft_extended a, const soft_divisor &d)
{
    unsigned raised = 0;
    soft_extended r = soft_div_by(a, d, raised);
    return soft_checked(r, raised);
}
inline soft_operand make_operand(double r)
{
    return {soft_extended(r)};
}
// Where the three steps raise anything, only one of them does (the product an invalid
// operation, 0 times an infinity; else the quotient one fault; the rounding of a quotient that
// did not fault then raises nothing), so that the fault is the one the steps taken one by one
// would report.
inline double round_scaled_quotient(std::int16_t k, const soft_operand &a, const soft_divisor &d)
{
    unsigned raised = 0;
    const double r = soft_scaled_quotient(k, a.value, d, raised);
    if (raised != 0) [[unlikely]]
        report_exceptions(raised);
    return r;
}
inline soft_extended operator*(soft_extended x, const soft_operand &r)
{
    return x * r.value;
}
inline soft_extended operator+(soft_extended x, const soft_operand &r)
{
    return x + r.value;
}
// The sign alone changes, of a not-a-number too, and nothing is raised.
inline soft_extended operator-(soft_extended a)
{
    return soft_extended(a.significand, static_cast<std::uint16_t>(a.sign_exponent ^ extended_sign_bit), 0);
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
        report_exceptions(raised);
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
    static constexpr soft_extended infinity() { return make_extended(false, extended_exponent_mask, extended_leading_bit); }
    static constexpr soft_extended quiet_NaN()
    {
        return make_extended(false, extended_exponent_mask, extended_leading_bit | extended_quiet_bit);
    }
    static constexpr soft_extended max() { return make_extended(false, extended_exponent_mask - 1, ~std::uint64_t(0)); }
    static constexpr soft_extended lowest() { return make_extended(true, extended_exponent_mask - 1, ~std::uint64_t(0)); }
    static constexpr soft_extended min() { return make_extended(false, 1, extended_leading_bit); }
    static constexpr soft_extended denorm_min() { return make_extended(false, 0, 1); }
};


// The run's two conversions, as the x87 form has them: a fault ends the run at the conversion.
inline double round_real(extended x)
{
    unsigned raised = 0;
    const double r = soft_to_double(x, raised);
    if (raised != 0) [[unlikely]]
        report_exceptions(raised);
    return r;
}

inline std::int16_t trunc_count(extended x)
{
    unsigned raised = 0;
    const std::int64_t i = soft_trunc_int64(x, raised);
    if (raised != 0) [[unlikely]]
        report_exceptions(raised);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(i)));
}

// Nothing to set up: every operation is integer arithmetic and raises its faults itself. The
// hardware's traps stay masked, on x86-64 as on every other processor, so that any double
// arithmetic of the host gives the same bytes on every software build.
inline void arithmetic_setup() {}

#endif
