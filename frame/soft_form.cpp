// SPDX-License-Identifier: MIT
// The double-extended arithmetic in integers. Special values come first (not-a-numbers,
// infinities, zeros), then one exact path: the operands' significands are combined exactly, or
// with every lost bit kept as a sticky bit, into a double word (wide.h), which soft_round_pack rounds once
// to 64 bits at the place the exponent range allows.
#include "soft_form.h"

#include <bit>

namespace {

using u64 = std::uint64_t;

bool is_nan(soft_extended x)
{
    return soft_biased(x) == extended_exponent_mask && (x.significand << 1) != 0;
}

bool is_signalling(soft_extended x)
{
    return is_nan(x) && (x.significand & extended_quiet_bit) == 0;
}

bool is_infinite(soft_extended x)
{
    return soft_biased(x) == extended_exponent_mask && (x.significand << 1) == 0;
}

// The result of an invalid operation: the negative quiet not-a-number with only the quiet bit.
soft_extended indefinite()
{
    return make_extended(true, extended_exponent_mask, extended_leading_bit | extended_quiet_bit);
}

soft_extended infinity(bool negative)
{
    return make_extended(negative, extended_exponent_mask, extended_leading_bit);
}

soft_extended zero(bool negative)
{
    return make_extended(negative, 0, 0);
}

soft_extended quieted(soft_extended x)
{
    return {x.significand | extended_quiet_bit, x.sign_exponent, 0};
}

// The not-a-number an operation with at least one not-a-number operand gives, as the x87 picks
// it: a signalling one is quieted and raises an invalid operation; of two, a quiet one goes
// before a signalling one, then the larger significand, then the positive sign, in either order.
soft_extended nan_result(soft_extended a, soft_extended b, unsigned &raised)
{
    const bool a_nan = is_nan(a), b_nan = is_nan(b);
    if (is_signalling(a) || is_signalling(b))
        raised |= ex_invalid;
    if (!b_nan)
        return quieted(a);
    if (!a_nan)
        return quieted(b);
    const bool a_quiet = !is_signalling(a), b_quiet = !is_signalling(b);
    if (a_quiet != b_quiet)
        return quieted(a_quiet ? a : b);
    if (a.significand != b.significand)
        return quieted(a.significand > b.significand ? a : b);
    return quieted(soft_negative(a) ? b : a);
}

// A finite non-zero operand as significand and exponent with the leading bit at 63: x equals
// significand x 2^(exponent - extended_bias - 63). Denormals are normalised, their exponent going below 1.
struct unpacked {
    u64 significand;
    int exponent;
};

unpacked unpack(soft_extended x)
{
    const int biased = soft_biased(x);
    if (biased != 0)
        return {x.significand, biased};
    const int shift = std::countl_zero(x.significand);
    return {x.significand << shift, 1 - shift};
}

// The sum of a and b, both finite, with the sign of each given apart.
soft_extended add_finite(soft_extended a, bool a_negative, soft_extended b, bool b_negative, unsigned &raised)
{
    if (soft_is_zero(a) && soft_is_zero(b))
        return zero(a_negative && b_negative);
    if (soft_is_zero(b))
        return make_extended(a_negative, soft_biased(a), a.significand);
    if (soft_is_zero(a))
        return make_extended(b_negative, soft_biased(b), b.significand);

    return soft_add_core(a_negative, soft_biased(a) > 0 ? soft_biased(a) : 1, a.significand, b_negative,
                         soft_biased(b) > 0 ? soft_biased(b) : 1, b.significand, raised);
}

} // namespace

soft_extended soft_add_general(soft_extended a, soft_extended b, bool b_negative, unsigned &raised)
{
    if (is_nan(a) || is_nan(b))
        return nan_result(a, b, raised);
    const bool a_negative = soft_negative(a);
    if (is_infinite(a) || is_infinite(b)) {
        if (is_infinite(a) && is_infinite(b) && a_negative != b_negative) {
            raised |= ex_invalid;
            return indefinite();
        }
        return is_infinite(a) ? infinity(a_negative) : infinity(b_negative);
    }
    return add_finite(a, a_negative, b, b_negative, raised);
}

// The denormal results: their significand is m x 2^(biased - 1) in the same frame, rounded at
// its bit 0.
soft_extended soft_round_pack_denormal(bool negative, int biased, wide m, bool sticky)
{
    const int shift = 1 - biased;
    if (shift >= 128)
        return zero(negative); // m lies wholly below the round bit, bit 63 + shift of m
    sticky = sticky || (m & ((wide(1) << shift) - 1)) != 0;
    m >>= shift;
    u64 sig = wide_high(m);
    const u64 low = wide_low(m);
    const bool round = low >> 63;
    const bool rest = (low << 1) != 0 || sticky;
    if (round && (rest || (sig & 1)))
        sig++;
    // A denormal rounded up to the least normal carries into the leading bit: exponent 1.
    return make_extended(negative, (sig & extended_leading_bit) ? 1 : 0, sig);
}

soft_extended soft_mul_general(soft_extended a, soft_extended b, unsigned &raised)
{
    if (is_nan(a) || is_nan(b))
        return nan_result(a, b, raised);
    const bool negative = soft_negative(a) != soft_negative(b);
    if (is_infinite(a) || is_infinite(b)) {
        if (soft_is_zero(a) || soft_is_zero(b)) {
            raised |= ex_invalid;
            return indefinite();
        }
        return infinity(negative);
    }
    if (soft_is_zero(a) || soft_is_zero(b))
        return zero(negative);
    const unpacked x = unpack(a), y = unpack(b);
    wide m = wide_product(x.significand, y.significand); // leading bit at 126 or 127
    int biased = x.exponent + y.exponent - extended_bias + 1;
    if ((m >> 127) == 0) {
        m <<= 1;
        biased--;
    }
    return soft_round_pack(negative, biased, m, false, raised);
}

soft_extended soft_div(soft_extended a, soft_extended b, unsigned &raised)
{
    if (is_nan(a) || is_nan(b))
        return nan_result(a, b, raised);
    const bool negative = soft_negative(a) != soft_negative(b);
    if (is_infinite(a)) {
        if (is_infinite(b)) {
            raised |= ex_invalid;
            return indefinite();
        }
        return infinity(negative);
    }
    if (is_infinite(b))
        return zero(negative);
    if (soft_is_zero(b)) {
        if (soft_is_zero(a)) {
            raised |= ex_invalid;
            return indefinite();
        }
        raised |= ex_zero_divide;
        return infinity(negative);
    }
    if (soft_is_zero(a))
        return zero(negative);

    const unpacked x = unpack(a), y = unpack(b);
    const u64 d = y.significand;
    return soft_quotient(negative, x.exponent - y.exponent + extended_bias, x.significand, d,
                         [d](wide n, u64 &r) { return wide_divide(n, d, r); }, raised);
}

soft_extended soft_from_double_general(double d, unsigned &raised)
{
    const u64 bits = std::bit_cast<u64>(d);
    const bool negative = bits >> 63;
    const int biased = static_cast<int>(bits >> 52 & 0x7ff);
    const u64 fraction = bits & ((u64(1) << 52) - 1);
    if (biased == 0x7ff) {
        if (fraction == 0)
            return infinity(negative);
        soft_extended nan = make_extended(negative, extended_exponent_mask, extended_leading_bit | fraction << 11);
        if ((fraction >> 51) == 0) {
            raised |= ex_invalid;
            nan = quieted(nan);
        }
        return nan;
    }
    if (biased == 0) {
        if (fraction == 0)
            return zero(negative);
        const int shift = std::countl_zero(fraction);
        return make_extended(negative, extended_bias - 1022 - (shift - 11), fraction << shift);
    }
    return make_extended(negative, biased - 1023 + extended_bias, extended_leading_bit | fraction << 11);
}

double soft_to_double_general(soft_extended x, unsigned &raised)
{
    const bool negative = soft_negative(x);
    const u64 sign = u64(negative) << 63;
    if (is_nan(x)) {
        if (is_signalling(x))
            raised |= ex_invalid;
        return std::bit_cast<double>(sign | u64(0x7ff) << 52 | u64(1) << 51 |
                                     (x.significand >> 11 & ((u64(1) << 52) - 1)));
    }
    if (is_infinite(x))
        return std::bit_cast<double>(sign | u64(0x7ff) << 52);
    if (soft_is_zero(x) || soft_biased(x) == 0)
        return std::bit_cast<double>(sign); // extended denormals lie far below half the least double

    // The value is significand x 2^(e - 63); a double keeps 53 bits from e = -1022 on, fewer below.
    const int e = soft_biased(x) - extended_bias;
    if (e > 1023) {
        raised |= ex_overflow;
        return std::bit_cast<double>(sign | u64(0x7ff) << 52);
    }
    const int shift = e >= -1022 ? 11 : 11 + (-1022 - e);
    if (shift > 64)
        return std::bit_cast<double>(sign); // below half the least double
    const u64 sig = x.significand;
    u64 kept = shift == 64 ? 0 : sig >> shift;
    const u64 below = shift == 64 ? sig : sig & ((u64(1) << shift) - 1);
    const u64 half = u64(1) << (shift - 1);
    if (below > half || (below == half && (kept & 1)))
        kept++;
    if (e < -1022)
        return std::bit_cast<double>(sign | kept); // a carry into bit 52 makes the least normal
    int biased = e + 1023;
    if (kept >> 53) {
        kept >>= 1;
        biased++;
    }
    if (biased >= 0x7ff) {
        raised |= ex_overflow;
        return std::bit_cast<double>(sign | u64(0x7ff) << 52);
    }
    return std::bit_cast<double>(sign | u64(biased) << 52 | (kept & ((u64(1) << 52) - 1)));
}

std::int64_t soft_trunc_int64(soft_extended x, unsigned &raised)
{
    constexpr std::int64_t indefinite_integer = std::int64_t(-0x7fffffffffffffff) - 1;
    if (soft_biased(x) == extended_exponent_mask) {
        raised |= ex_invalid;
        return indefinite_integer;
    }
    const int e = soft_biased(x) - extended_bias;
    if (e < 0)
        return 0;
    const bool negative = soft_negative(x);
    if (e >= 63) {
        // Only -2^63 itself fits; from 2^63 on there is no fraction to cut.
        if (!(e == 63 && negative && x.significand == extended_leading_bit))
            raised |= ex_invalid;
        return indefinite_integer;
    }
    const u64 magnitude = x.significand >> (63 - e);
    return static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
}

int soft_compare(soft_extended a, soft_extended b, bool signalling, unsigned &raised)
{
    if (is_nan(a) || is_nan(b)) {
        if (signalling || is_signalling(a) || is_signalling(b))
            raised |= ex_invalid;
        return 2;
    }
    if (soft_is_zero(a) && soft_is_zero(b))
        return 0;
    const bool a_negative = soft_negative(a), b_negative = soft_negative(b);
    if (a_negative != b_negative)
        return a_negative ? -1 : 1;
    // Same sign: the magnitudes order as (exponent, significand), infinities included.
    const int ea = soft_biased(a), eb = soft_biased(b);
    int c = 0;
    if (ea != eb)
        c = ea < eb ? -1 : 1;
    else if (a.significand != b.significand)
        c = a.significand < b.significand ? -1 : 1;
    return a_negative ? -c : c;
}
