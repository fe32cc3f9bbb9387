// SPDX-License-Identifier: MIT
// The real reader: decimal text to an extended real with integer arithmetic only. A library
// conversion signals overflow and underflow on purpose, and with the traps on that would be a
// fault, so the value is rounded here by hand and its bit pattern assembled directly.
#include "frame_internal.h"

#include <bit>
#include <cstring>

namespace {

constexpr int max_digits = 18; // what a 64-bit integer holds exactly

// A non-negative integer of up to 1280 bits, least significant limb first: room for the
// products below 10^309 < 2^1027 and for the divisors up to 10^341 < 2^1133.
constexpr int limbs = 40;
struct bignum {
    std::uint32_t w[limbs];
};

void big_set(bignum &a, std::uint64_t v)
{
    std::memset(a.w, 0, sizeof a.w);
    a.w[0] = static_cast<std::uint32_t>(v);
    a.w[1] = static_cast<std::uint32_t>(v >> 32);
}

void big_mul(bignum &a, std::uint32_t m)
{
    std::uint64_t carry = 0;
    for (int i = 0; i < limbs; i++) {
        std::uint64_t t = static_cast<std::uint64_t>(a.w[i]) * m + carry;
        a.w[i] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
    }
}

void big_mul_pow10(bignum &a, int k)
{
    static const std::uint32_t pow10[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000,
                                           100000000};
    for (; k >= 9; k -= 9)
        big_mul(a, 1000000000);
    big_mul(a, pow10[k]);
}

int big_bits(const bignum &a)
{
    for (int i = limbs - 1; i >= 0; i--)
        if (a.w[i] != 0)
            return 32 * i + static_cast<int>(std::bit_width(a.w[i]));
    return 0;
}

bool big_bit(const bignum &a, int i)
{
    return i >= 0 && (a.w[i / 32] >> (i % 32) & 1);
}

void big_shift_in(bignum &a, bool bit)
{
    for (int i = limbs - 1; i > 0; i--)
        a.w[i] = a.w[i] << 1 | a.w[i - 1] >> 31;
    a.w[0] = a.w[0] << 1 | bit;
}

bool big_less(const bignum &a, const bignum &b)
{
    for (int i = limbs - 1; i >= 0; i--)
        if (a.w[i] != b.w[i])
            return a.w[i] < b.w[i];
    return false;
}

void big_sub(bignum &a, const bignum &b)
{
    std::uint32_t borrow = 0;
    for (int i = 0; i < limbs; i++) {
        std::uint64_t t = static_cast<std::uint64_t>(a.w[i]) - b.w[i] - borrow;
        a.w[i] = static_cast<std::uint32_t>(t);
        borrow = static_cast<std::uint32_t>(t >> 63);
    }
}

constexpr std::uint64_t double_max_significand = ~std::uint64_t(0) << 11;

// m * 10^e rounded to 64 significant bits, to nearest with ties to even. The result is the
// significand and the binary exponent of its leading bit. The caller has bounded e so that the
// value lies well inside the extended range and the bignum.
void round_to_extended(std::uint64_t m, int e, std::uint64_t &significand, int &exponent)
{
    // The exact value as q * 2^scale, plus whether a non-zero remainder lies below q.
    bignum q;
    int scale = 0;
    bool inexact = false;
    if (e >= 0) {
        big_set(q, m);
        big_mul_pow10(q, e);
    } else {
        // Long division of m * 2^s by 10^-e, with s chosen so that the quotient has at least
        // 66 bits: 64 for the significand, the rounding bit and a spare; the remainder only
        // tells whether anything lies below.
        bignum d, r;
        big_set(d, 1);
        big_mul_pow10(d, -e);
        int m_bits = static_cast<int>(std::bit_width(m));
        int s = big_bits(d) + 66 - m_bits;
        big_set(q, 0);
        big_set(r, 0);
        for (int i = m_bits - 1; i >= -s; i--) {
            big_shift_in(r, i >= 0 && (m >> i & 1));
            bool fits = !big_less(r, d);
            if (fits)
                big_sub(r, d);
            big_shift_in(q, fits);
        }
        scale = -s;
        inexact = big_bits(r) != 0;
    }

    int n = big_bits(q);
    std::uint64_t sig = 0;
    for (int i = n - 1; i >= n - 64; i--)
        sig = sig << 1 | big_bit(q, i);
    bool round = big_bit(q, n - 65);
    for (int i = n - 66; i >= 0 && !inexact; i--)
        inexact = big_bit(q, i);
    exponent = n - 1 + scale;

    if (round && (inexact || (sig & 1))) {
        sig++;
        if (sig == 0) {
            sig = extended_leading_bit;
            exponent++;
        }
    }
    significand = sig;
}

bool is_digit(unsigned char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

extended read_real(const char *text)
{
    char sign;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(number_start(text, &sign));
    const bool negative = sign == '-';
    const bool has_sign = sign != '\0';

    // The words are recognised only in upper case and only behind a sign; anything short of
    // the full word falls through and reads as no number.
    if (has_sign && p[0] == 'I' && p[1] == 'N' && p[2] == 'F')
        return make_extended(negative, extended_exponent_mask, extended_leading_bit);
    if (has_sign && p[0] == 'N' && p[1] == 'A' && p[2] == 'N')
        return make_extended(negative, extended_exponent_mask, extended_leading_bit | extended_quiet_bit);

    // The mantissa keeps its first 18 significant digits in m; the decimal point's position
    // goes into e10, so dropped digits before the point still multiply by ten.
    std::uint64_t m = 0;
    int digits = 0;
    long long e10 = 0;
    bool after_point = false;
    for (;; p++) {
        if (*p == '.' && !after_point) {
            after_point = true;
            continue;
        }
        if (!is_digit(*p))
            break;
        unsigned digit = *p - '0';
        if (digits == 0 && digit == 0) {
            if (after_point)
                e10--;
        } else if (digits < max_digits) {
            m = m * 10 + digit;
            digits++;
            if (after_point)
                e10--;
        } else if (!after_point) {
            e10++;
        }
    }

    // An exponent behind a mantissa without digits would scale a zero, so it needs no check.
    if (*p == 'e' || *p == 'E') {
        p++;
        bool exponent_negative = *p == '-';
        if (*p == '+' || *p == '-')
            p++;
        // The exponent may have any number of digits, so it saturates. The cap lies far beyond
        // the length of any text, so the point's position added to it still decides the range.
        const long long cap = 1000000000000000;
        long long x = 0;
        for (; is_digit(*p); p++) {
            x = x * 10 + (*p - '0');
            if (x > cap)
                x = cap;
        }
        e10 += exponent_negative ? -x : x;
    }

    const extended zero = make_extended(negative, 0, 0);
    if (m == 0)
        return zero;

    // With m of d digits the value lies in [10^(d-1+e10), 10^(d+e10)). From 10^309 on it is
    // above 2^1024, up to 10^-324 it is below 2^-1074: both are decided without computing it.
    const extended largest = make_extended(negative, 1023 + extended_bias, double_max_significand);
    if (digits - 1 + e10 >= 309)
        return largest;
    if (digits + e10 <= -324)
        return zero;

    std::uint64_t sig;
    int exponent;
    round_to_extended(m, static_cast<int>(e10), sig, exponent);

    // The range rules, on the value already rounded to extended: beyond the double range a
    // digit string gives the largest double, never an infinity; in the top binade it is cut
    // toward zero to a double so that a later rounding to a double cannot overflow.
    if (exponent >= 1024)
        return largest;
    if (exponent == 1023)
        sig &= double_max_significand;
    if (exponent < -1074)
        return zero;
    return make_extended(negative, exponent + extended_bias, sig);
}
