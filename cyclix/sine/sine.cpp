// SPDX-License-Identifier: MIT
// sine and cosine in fixed point, two ways. Both split an angle as i/256 + h, |h| ≤ 1/512, and
//     sin(r_i + h) = sin r_i·cos h + cos r_i·sin h,   cos(r_i + h) = cos r_i·cos h − sin r_i·sin h,
// with sin r_i and cos r_i from a table and sin h = h·S(h²), cos h = C(h²) from their Taylor
// series. The quick way splits x itself, over a table of all of [0, 8], and evaluates short
// series in 64-bit words: within 2^-79 absolute. Where that cannot decide the rounding to 64
// bits, or |x| < 1/512, the exact way reduces the angle by quarter turns, exactly: x − k·π/2
// against a 256-bit π/2, which keeps the relative precision of a remainder as small as the
// 6·10^-17 at the double nearest π/2; it splits the remainder r, |r| ≤ π/4, and evaluates longer
// series in 128-bit words: within 2^-121. For i = 0 its sine is h·S(h²) with h normalised, so
// that a tiny result keeps its relative precision. The bounds are derived beside their test,
// unit_sine.cpp; the constants that need π or a sine come from sine_tables.h, which
// sine_tables.cpp writes, and the series' coefficients are reciprocals of factorials,
// formed below.
#include "sine.h"
#include "sine_tables.h"

#include <algorithm>
#include <bit>

namespace {

using u64 = std::uint64_t;
using i64 = std::int64_t;

using sine_tables::quarter_turns;
using sine_tables::octant_edges;
using sine_tables::table;

// Fixed point with 127 fraction bits: one is 2^127. The product is truncated; it lies below
// the exact one by less than 4·2^-127. Signed values are double words in two's complement.
constexpr wide one = wide(1) << 127;
inline wide mul(wide a, wide b)
{
    const u64 a1 = wide_high(a), a0 = wide_low(a), b1 = wide_high(b), b0 = wide_low(b);
    return (wide_product(a1, b1) << 1) + (wide_product(a1, b0) >> 63) + (wide_product(a0, b1) >> 63);
}

// The high word of a signed double word.
inline i64 high_word(wide v) { return static_cast<i64>(wide_high(v)); }

// A reduced angle: which function of r gives the result and its sign, the table
// index i, h = |r| − i/256 as a magnitude with 127 fraction bits and its sign, and |r| itself
// in units of 2^-253 (for the sine at i = 0).
struct reduced {
    bool negative;
    bool use_cosine;
    bool h_negative;
    unsigned i;
    wide h;
    u64 r[4];
};

// The nearest multiple of π/2 to a non-negative double, from its bits.
int nearest_quarter(u64 magnitude)
{
    return (magnitude > octant_edges[0]) + (magnitude > octant_edges[1]) +
           (magnitude > octant_edges[2]) + (magnitude > octant_edges[3]) +
           (magnitude > octant_edges[4]);
}

// sin(|x|) = sin(r + k·π/2) and cos(|x|) = sin(r + (k+1)·π/2): a sine of r when k (or k+1
// for the cosine) is even, else a cosine, with a sign from the quarter, from r for the sine,
// and from x for the sine of −x.
bool result_negative(int k, bool want_cosine, bool r_negative, bool x_negative)
{
    const int quarter = (k + want_cosine) & 3;
    return (quarter >> 1) ^ (!(quarter & 1) & r_negative) ^ (!want_cosine & x_negative);
}

// The exact reduction, for 2^-60 ≤ |x| < 8.
reduced reduce(real x, bool want_cosine)
{
    const u64 bits = std::bit_cast<u64>(x);
    const bool x_negative = bits >> 63;
    const u64 magnitude = bits & ~(u64(1) << 63);

    // |x| = m·2^(e−52) as an integer in units of 2^-253: exact, since 2^-60 ≤ |x| < 8.
    const u64 m = (magnitude & ((u64(1) << 52) - 1)) | u64(1) << 52;
    const int shift = static_cast<int>(magnitude >> 52) - 1023 + 201;
    reduced v{};
    v.r[shift / 64] = m << (shift % 64);
    if (shift % 64 != 0 && shift / 64 < 3)
        v.r[shift / 64 + 1] = m >> (64 - shift % 64);

    // r = |x| − k·π/2 with k the nearest multiple, |r| ≤ π/4; the subtraction is exact, so r
    // carries the table's error alone, 2^-254 against |r| ≥ 2^-60.
    const int k = nearest_quarter(magnitude);
    u64 borrow = 0;
    for (int j = 0; j < 4; j++) {
        const u64 a = v.r[j], b = quarter_turns[k][j];
        v.r[j] = a - b - borrow;
        borrow = (a < b) | ((a == b) & borrow);
    }
    const bool r_negative = borrow;
    if (r_negative) {
        u64 carry = 1;
        for (int j = 0; j < 4; j++) {
            v.r[j] = ~v.r[j] + carry;
            carry = carry & (v.r[j] == 0);
        }
    }

    v.use_cosine = (k + want_cosine) & 1;
    v.negative = result_negative(k, want_cosine, r_negative, x_negative);

    // i = |r|·256 rounded, h = |r| − i/256; bit 53 of the top word is 1/256.
    v.i = static_cast<unsigned>((v.r[3] + (u64(1) << 52)) >> 53);
    const auto h_top = static_cast<std::int64_t>(v.r[3] - (u64(v.i) << 53));
    const wide h = (wide(h_top) << 66) + (wide(v.r[2]) << 2) + (v.r[1] >> 62);
    v.h_negative = wide_negative(h);
    v.h = v.h_negative ? -h : h;
    return v;
}

// The top 128 bits of a non-zero 256-bit w (least significant word first) and the count of
// zero bits above them.
wide top_bits(const u64 (&w)[4], int &lz)
{
    int j = 3;
    while (w[j] == 0)
        j--;
    const int z = std::countl_zero(w[j]);
    const wide top = make_wide(w[j], j >= 1 ? w[j - 1] : 0);
    const u64 after = j >= 2 ? w[j - 2] : 0;
    lz = 64 * (3 - j) + z;
    return z == 0 ? top : top << z | after >> (64 - z);
}

// Below 2^-60, sin x is x and cos x is 1 within 2^-120 relative (x²/6 and x²/2): far less than
// half a unit in the last place. That covers zero and the denormals.
bool tiny(real x, bool want_cosine, sine_value &v)
{
    const u64 bits = std::bit_cast<u64>(x);
    const u64 magnitude = bits & ~(u64(1) << 63);
    const int biased = static_cast<int>(magnitude >> 52);
    if (biased >= 1023 - 60)
        return false;
    const u64 fraction = magnitude & ((u64(1) << 52) - 1);
    const u64 m = biased == 0 ? fraction : fraction | u64(1) << 52;
    if (want_cosine)
        v = {false, one, -127, 64};
    else if (magnitude == 0)
        v = {bool(bits >> 63), 0, 0, 0};
    else // m·2^(e−52) with m moved up by 75 bits, within 2^8 units
        v = {bool(bits >> 63), wide(m) << 75, (biased == 0 ? 1 : biased) - 1075 - 75, 256};
    return true;
}

// round(2^bits/d), exactly: the series' coefficients are reciprocals of integers.
// (By one word at a time, as wide_divide takes it: the quotient here may need two.)
constexpr wide reciprocal(int bits, u64 d)
{
    const wide n = (wide(1) << bits) + d / 2;
    u64 r;
    const u64 high = wide_divide(wide_high(n), d, r);
    return make_wide(high, wide_divide(make_wide(r, wide_low(n)), d, r));
}
constexpr u64 factorial(int n) { return n <= 1 ? 1 : n * factorial(n - 1); }

// 1/(2j+1)! and 1/(2j)! for j = 1 … 5 with 127 fraction bits: S and C without their leading 1.
constexpr wide sine_coefficients[5] = {reciprocal(127, factorial(3)), reciprocal(127, factorial(5)),
                                       reciprocal(127, factorial(7)), reciprocal(127, factorial(9)),
                                       reciprocal(127, factorial(11))};
constexpr wide cosine_coefficients[5] = {reciprocal(127, factorial(2)), reciprocal(127, factorial(4)),
                                         reciprocal(127, factorial(6)), reciprocal(127, factorial(8)),
                                         reciprocal(127, factorial(10))};

// 1 − z·(c1 − z·(c2 − … z·c5)): the terms fall by more than 2^18 each, so every bracket is
// positive and the evaluation stays unsigned.
wide even_series(const wide (&c)[5], wide z)
{
    wide t = c[4];
    for (int j = 3; j >= 0; j--)
        t = c[j] - mul(z, t);
    return one - mul(z, t);
}

// The quick way's coefficients of 1 − S(z) and 1 − C(z), each in the units that make the top
// word of its product with z (units of 2^-80) or z² (the same) the term in the units wanted.
constexpr u64 quick_sine_3 = wide_low(reciprocal(58, 6));      // 1/3!, units of 2^-58: z/6 in 2^-74
constexpr u64 quick_sine_5 = wide_low(reciprocal(58, 120));    // 1/5!, units of 2^-58
constexpr u64 quick_sine_7 = wide_low(reciprocal(42, 5040));   // 1/7!, units of 2^-42: z/7! in 2^-58
constexpr u64 quick_cosine_4 = wide_low(reciprocal(66, 24));   // 1/4!, units of 2^-66
constexpr u64 quick_cosine_6 = wide_low(reciprocal(50, 720));  // 1/6!, units of 2^-50: z/6! in 2^-66

// The top word of the product of two words, signed or not.
inline u64 high_product(u64 a, u64 b) { return wide_high(wide_product(a, b)); }
inline i64 high_product(i64 a, i64 b) { return high_word(wide_signed_product(a, b)); }

// A signed double word as high·2^64 + low with both words signed, |low| ≤ 2^63: the high
// word alone is then within 2^63 units of the value.
struct balanced {
    i64 high, low;
};
inline balanced balance(wide v)
{
    const auto low = static_cast<i64>(wide_low(v));
    return {high_word(v) - (low >> 63), low};
}

// The quick way: x itself split as i/256 + h, 1/512 ≤ |x| < 8, with sin and cos of i/256 from
// a table that covers all of [0, 8], so that no multiple of π/2 is taken off. h is exact, and
//     sin x = s + c·h − s·(1 − C) − c·h·(1 − S),   cos x = c − s·h − c·(1 − C) + s·h·(1 − S)
// with s, c the table's signed sine and cosine of i/256 in units of 2^-126. The result is
// within 2^-79 of the exact one (2^47 units); the comment at the end of a line bounds what its
// cut adds, and the sum is derived in unit_sine.cpp. Each product's units are chosen so
// that its top word, or the whole, is what the next step takes: no product is shifted across
// its two words but the last. Not normalised.
constexpr u64 quick_error = u64(1) << 47;
template <bool want_cosine> inline sine_value quick_table_way(real x)
{
    // |x| in units of 2^-61, exact below 8 (its last bit is at least 2^-61), i = |x|·256
    // rounded (half up), and h = |x| − i/256 in the same units, |h| ≤ 2^52.
    const u64 bits = std::bit_cast<u64>(x);
    const u64 fraction = (bits & ((u64(1) << 52) - 1)) | u64(1) << 52;
    const u64 ax = fraction << (((bits >> 52) & 0x7ff) - 1014);
    const u64 i = ((ax >> 52) + 1) >> 1;
    const auto h = static_cast<i64>(ax - (i << 53));

    // z = h² in units of 2^-80 from h in units of 2^-72 (at most 2^63), and z² the same. Then
    // 1 − C(z) = z/2 − z²·(1/24 − z/720) in units of 2^-82 and 1 − S(z) = z/6 − z²·(1/120 −
    // z/5040) in units of 2^-74 (it is taken times b·h ≤ 2^-9), with z² beside the brackets
    // rather than after them: two products deep, not three.
    const i64 h72 = h * 2048;
    const auto z = static_cast<u64>(high_product(h72, h72)); // < 2^-80
    const u64 z2 = high_product(z, z) >> 16; // < 2^-80 (and z's error, 2^-97)
    const u64 cosine_bracket = quick_cosine_4 - high_product(z, quick_cosine_6); // < 2^-65.4
    const u64 sine_bracket = quick_sine_5 - high_product(z, quick_sine_7); // < 2^-57.4
    const u64 cosine_rest = 2 * z - high_product(z2, cosine_bracket); // < 2^-82
    const u64 sine_rest = high_product(z, quick_sine_3) - high_product(z2, sine_bracket); // < 2^-73

    // a is the function's own value at i/256, b the other's (negated for the cosine). b·h from
    // both words of b and h in units of 2^-64, which gives units of 2^-126; a·(1 − C) from a's
    // high word and b·h·(1 − S) from b's high word times h, in units of 2^-70, both in units
    // of 2^-144. Every product fits its 128 bits with a bit to spare.
    const wide s = sine_tables::quick_table[i][0], c = sine_tables::quick_table[i][1];
    const wide a = want_cosine ? c : s;
    const balanced a2 = balance(a), b2 = balance(want_cosine ? -s : c);
    const i64 h64 = h * 8;
    const wide b_h = wide_signed_product(b2.high, h64) + high_product(b2.low, h64); // < 2^-126
    const i64 b_h_top = high_product(b2.high, h72); // < 2^-70 + 2^-72, b's low word left out
    const wide a_c = wide_signed_product(a2.high, static_cast<i64>(cosine_rest)); // a cut: < 2^-82
    const wide b_h_s = wide_signed_product(b_h_top, static_cast<i64>(sine_rest));
    const wide r = a + b_h - wide_shift_signed(a_c + b_h_s, 18); // < 2^-126

    // The magnitude and the sign; the sine of −x is −sin x.
    const bool negative = wide_negative(r) != (!want_cosine && (bits >> 63) != 0);
    return {negative, wide_negative(r) ? -r : r, -126, quick_error};
}

} // namespace

sine_value sine_exact(real x, bool want_cosine)
{
    sine_value v;
    if (tiny(x, want_cosine, v))
        return v;
    const reduced p = reduce(x, want_cosine);
    const wide z = mul(p.h, p.h);
    const wide C = even_series(cosine_coefficients, z);

    // Each result within 2^-121: 64 units of 127 fraction bits, or of the normalised |r|.
    constexpr u64 error = 64;
    if (p.i == 0) {
        if (p.use_cosine)
            return {p.negative, C, -127, error};
        int lz;
        const wide r = top_bits(p.r, lz);
        return {p.negative, mul(r, even_series(sine_coefficients, z)), -125 - lz, error};
    }
    const wide sin_h = mul(p.h, even_series(sine_coefficients, z));
    const wide s = table[p.i][0], c = table[p.i][1];
    const wide a = p.use_cosine ? c : s, b = p.use_cosine ? s : c;
    const bool add = p.h_negative == p.use_cosine;
    return {p.negative, add ? mul(a, C) + mul(b, sin_h) : mul(a, C) - mul(b, sin_h), -127, error};
}

namespace {

// m moved up until its top bit is set, the exponent moved to match.
inline sine_value normalised(const sine_value &v)
{
    const int lz = wide_leading_zeros(v.m);
    return {v.negative, v.m << lz, v.exponent - lz, v.error << lz};
}

// The rounding of a significand to nearest is decided when the error, in units of its last
// place shifted up by 64, is below 2^62 and the bits below it (rest) lie farther than the
// error from half a unit. No branch on those bits: they are random.
inline bool decided_words(u64 rest, u64 error)
{
    return (error >> 62 == 0) & (rest - (u64(1) << 63) + error > 2 * error);
}

// For a normalised m: its top 64 bits are the significand.
inline bool decided_normalised(const sine_value &v)
{
    return decided_words(static_cast<u64>(v.m), v.error);
}

inline bool decided(const sine_value &v)
{
    if (v.error == 0 || v.m == 0)
        return true;
    if (v.error >> (62 - std::min(wide_leading_zeros(v.m), 62)) != 0)
        return false;
    return decided_normalised(normalised(v));
}

// To nearest; a carry out of the significand moves the exponent. Without branches. Half way
// rounds up: the sine of a double is never there, and a value within its error of half way is
// one that no rounding test decides.
inline extended rounded_words(bool negative, int biased_exponent, u64 significand, u64 rest)
{
    const u64 up = rest >> 63;
    significand += up;
    const u64 carry = up & (significand == 0);
    significand |= carry << 63;
    return make_extended(negative, biased_exponent + static_cast<int>(carry), significand);
}

// For a normalised m, whose value is m/2^127 · 2^(exponent + 127).
inline extended rounded_normalised(const sine_value &v)
{
    return rounded_words(v.negative, v.exponent + 127 + extended_bias, wide_high(v.m), wide_low(v.m));
}

inline extended rounded(const sine_value &v)
{
    if (v.m == 0)
        return make_extended(v.negative, 0, 0);
    return rounded_normalised(normalised(v));
}

bool in_domain(real x)
{
    // The magnitude's bits below those of 8: positive doubles order as their bits do.
    return (std::bit_cast<u64>(x) & ~(u64(1) << 63)) < std::bit_cast<u64>(8.0);
}

// The rare ways apart from the quick one, so that its registers need not survive a call.
[[gnu::noinline]] extended rare_way(real x, bool want_cosine)
{
    if (!in_domain(x))
        return make_extended(false, extended_exponent_mask, extended_leading_bit | extended_quiet_bit);
    sine_value v;
    if (tiny(x, want_cosine, v))
        return rounded(v);
    return rounded(sine_exact(x, want_cosine));
}

// 1/512 ≤ |x| < 8, from the biased exponent alone (1014 … 1025).
inline bool table_domain(real x)
{
    const u64 biased = (std::bit_cast<u64>(x) >> 52) & 0x7ff;
    return biased - 1014 < 12;
}

// The quick way's value normalised from its high word, which holds its top bit: |r| < 2^127,
// so that the shift is at least 1. Below 2^-13 (a shift above 14) the error, shifted with it,
// would reach 2^62, and the exact way decides.
template <bool want_cosine> inline extended sine_or_cosine(real x)
{
    if (!table_domain(x))
        return rare_way(x, want_cosine);
    const sine_value v = quick_table_way<want_cosine>(x);
    const u64 high = wide_high(v.m), low = wide_low(v.m);
    const int lz = std::countl_zero(high);
    if (lz > 14)
        return rare_way(x, want_cosine);
    const u64 rest = low << lz;
    if (!decided_words(rest, v.error << lz))
        return rare_way(x, want_cosine);
    return rounded_words(v.negative, v.exponent - lz + 127 + extended_bias,
                         high << lz | low >> (64 - lz), rest);
}

} // namespace

// Below 1/512 the exact way decides, as it does for cyclix's few angles there.
sine_value sine_quick(real x, bool want_cosine)
{
    sine_value v;
    if (tiny(x, want_cosine, v))
        return v;
    if (!table_domain(x))
        return {false, 0, 0, ~u64(0)};
    return want_cosine ? quick_table_way<true>(x) : quick_table_way<false>(x);
}
bool rounding_decided(const sine_value &v) { return decided(v); }

extended sine(real x) { return sine_or_cosine<false>(x); }
extended cosine(real x) { return sine_or_cosine<true>(x); }
