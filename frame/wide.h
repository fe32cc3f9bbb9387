// SPDX-License-Identifier: MIT
// The double word of the software form, the sine and the writer: an unsigned 128-bit integer
// with the few operations they need (sums and differences, shifts, bitwise operations,
// comparisons, the product of two words, the quotient by one word). Where the compiler has a
// 128-bit integer type (GCC and clang on 64-bit hosts, clang for WebAssembly too), wide is that
// type, and the code compiles to the instructions it always did; elsewhere (GCC on 32-bit x86
// and Arm) it is wide_pair, two 64-bit words whose product is formed from 32x32->64 pieces.
// wide_pair is defined on every host, so that its tests can set it against the compiler's type
// where both exist.
//
// A signed value is held in the same type, in two's complement: a word converts to it with its
// sign extended, as to the compiler's type, and wide_negative, wide_shift_signed and
// wide_signed_product are the operations that read the sign.
#ifndef VELTRAND_WIDE_H
#define VELTRAND_WIDE_H

#include <bit>
#include <concepts>
#include <cstdint>
#include <type_traits>

struct wide_pair {
    std::uint64_t low = 0, high = 0;

    wide_pair() = default;
    // The words as they are; the third argument tells this constructor from the conversion.
    constexpr wide_pair(std::uint64_t h, std::uint64_t l, int) : low(l), high(h) {}
    // An integer, a negative one sign-extended: as it converts to a 128-bit integer type.
    template <std::integral T> constexpr wide_pair(T x) : low(static_cast<std::uint64_t>(x))
    {
        if constexpr (std::is_signed_v<T>)
            high = x < 0 ? ~std::uint64_t(0) : 0;
    }
    // The low word, cut to T.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    explicit constexpr operator T() const
    {
        return static_cast<T>(low);
    }
};

constexpr bool operator==(wide_pair a, wide_pair b)
{
    return a.low == b.low && a.high == b.high;
}
constexpr bool operator<(wide_pair a, wide_pair b)
{
    return a.high < b.high || (a.high == b.high && a.low < b.low);
}
constexpr bool operator>(wide_pair a, wide_pair b) { return b < a; }
constexpr bool operator<=(wide_pair a, wide_pair b) { return !(b < a); }
constexpr bool operator>=(wide_pair a, wide_pair b) { return !(a < b); }

constexpr wide_pair operator+(wide_pair a, wide_pair b)
{
    const std::uint64_t low = a.low + b.low;
    return {a.high + b.high + (low < a.low), low, 0};
}
constexpr wide_pair operator-(wide_pair a, wide_pair b)
{
    return {a.high - b.high - (a.low < b.low), a.low - b.low, 0};
}
constexpr wide_pair operator-(wide_pair a) { return wide_pair(0) - a; }
constexpr wide_pair operator~(wide_pair a) { return {~a.high, ~a.low, 0}; }
constexpr wide_pair operator&(wide_pair a, wide_pair b) { return {a.high & b.high, a.low & b.low, 0}; }
constexpr wide_pair operator|(wide_pair a, wide_pair b) { return {a.high | b.high, a.low | b.low, 0}; }
constexpr wide_pair operator^(wide_pair a, wide_pair b) { return {a.high ^ b.high, a.low ^ b.low, 0}; }

// Shifts by 0 to 127 places, as the compiler's type allows.
constexpr wide_pair operator<<(wide_pair a, int n)
{
    if (n == 0)
        return a;
    if (n >= 64)
        return {a.low << (n - 64), 0, 0};
    return {a.high << n | a.low >> (64 - n), a.low << n, 0};
}
constexpr wide_pair operator>>(wide_pair a, int n)
{
    if (n == 0)
        return a;
    if (n >= 64)
        return {0, a.high >> (n - 64), 0};
    return {a.high >> n, a.low >> n | a.high << (64 - n), 0};
}

constexpr wide_pair &operator+=(wide_pair &a, wide_pair b) { return a = a + b; }
constexpr wide_pair &operator-=(wide_pair &a, wide_pair b) { return a = a - b; }
constexpr wide_pair &operator|=(wide_pair &a, wide_pair b) { return a = a | b; }
constexpr wide_pair &operator&=(wide_pair &a, wide_pair b) { return a = a & b; }
constexpr wide_pair &operator<<=(wide_pair &a, int n) { return a = a << n; }
constexpr wide_pair &operator>>=(wide_pair &a, int n) { return a = a >> n; }

// The exact product of two words, from four 32x32->64 products.
constexpr wide_pair pair_product(std::uint64_t a, std::uint64_t b)
{
    constexpr std::uint64_t half = 0xffffffff;
    const std::uint64_t a0 = a & half, a1 = a >> 32, b0 = b & half, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    // The middle column: at most 3·(2^32 − 1), no carry lost.
    const std::uint64_t middle = (p00 >> 32) + (p01 & half) + (p10 & half);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & half), 0};
}

// The quotient of n by d, which must fit one word (n's high word below d), and the remainder:
// long division in 32-bit digits with d normalised, each digit estimated from d's top digit and
// corrected at most twice.
constexpr std::uint64_t pair_divide(wide_pair n, std::uint64_t d, std::uint64_t &remainder)
{
    constexpr std::uint64_t digit = std::uint64_t(1) << 32;
    const int s = std::countl_zero(d);
    d <<= s;
    const std::uint64_t top = s == 0 ? n.high : n.high << s | n.low >> (64 - s);
    const std::uint64_t low = n.low << s;
    const std::uint64_t d1 = d >> 32, d0 = d & (digit - 1);
    const std::uint64_t l1 = low >> 32, l0 = low & (digit - 1);

    std::uint64_t q1 = top / d1, r = top - q1 * d1;
    while (q1 >= digit || q1 * d0 > (r << 32 | l1)) {
        q1--;
        r += d1;
        if (r >= digit)
            break;
    }
    const std::uint64_t middle = (top << 32 | l1) - q1 * d; // below d: exact modulo 2^64
    std::uint64_t q0 = middle / d1;
    r = middle - q0 * d1;
    while (q0 >= digit || q0 * d0 > (r << 32 | l0)) {
        q0--;
        r += d1;
        if (r >= digit)
            break;
    }
    remainder = ((middle << 32 | l0) - q0 * d) >> s;
    return q1 << 32 | q0;
}

constexpr wide_pair pair_signed_product(std::int64_t a, std::int64_t b)
{
    // The unsigned product of the two's complement words, less 2^64·b where a is negative and
    // 2^64·a where b is.
    wide_pair p = pair_product(static_cast<std::uint64_t>(a), static_cast<std::uint64_t>(b));
    p.high -= (a < 0 ? static_cast<std::uint64_t>(b) : 0) + (b < 0 ? static_cast<std::uint64_t>(a) : 0);
    return p;
}

constexpr wide_pair pair_shift_signed(wide_pair a, int n)
{
    return (a.high >> 63) != 0 ? ~(~a >> n) : a >> n;
}

#if defined(__SIZEOF_INT128__)
using wide = unsigned __int128;
constexpr wide wide_product(std::uint64_t a, std::uint64_t b) { return wide(a) * b; }
constexpr wide wide_signed_product(std::int64_t a, std::int64_t b) { return wide(__int128(a) * b); }
constexpr wide wide_shift_signed(wide a, int n) { return wide(__int128(a) >> n); }
// The quotient must fit one word (n's high word below d), as the processor's own division of
// two words by one asks: on x86-64 that instruction, where the compiler's type would call a
// routine for the general quotient of two double words.
constexpr std::uint64_t wide_divide(wide n, std::uint64_t d, std::uint64_t &remainder)
{
#if defined(__x86_64__)
    if (!std::is_constant_evaluated()) {
        std::uint64_t q, r;
        __asm__("divq %4" : "=a"(q), "=d"(r) : "a"(static_cast<std::uint64_t>(n)),
                "d"(static_cast<std::uint64_t>(n >> 64)), "rm"(d));
        remainder = r;
        return q;
    }
#endif
    const auto q = static_cast<std::uint64_t>(n / d);
    remainder = static_cast<std::uint64_t>(n) - q * d;
    return q;
}
#else
using wide = wide_pair;
constexpr wide wide_product(std::uint64_t a, std::uint64_t b) { return pair_product(a, b); }
constexpr wide wide_signed_product(std::int64_t a, std::int64_t b) { return pair_signed_product(a, b); }
constexpr wide wide_shift_signed(wide a, int n) { return pair_shift_signed(a, n); }
constexpr std::uint64_t wide_divide(wide n, std::uint64_t d, std::uint64_t &remainder)
{
    return pair_divide(n, d, remainder);
}
#endif

constexpr wide make_wide(std::uint64_t high, std::uint64_t low) { return wide(high) << 64 | low; }
constexpr std::uint64_t wide_high(wide a) { return static_cast<std::uint64_t>(a >> 64); }
constexpr std::uint64_t wide_low(wide a) { return static_cast<std::uint64_t>(a); }
// Whether a, read as signed, is negative.
constexpr bool wide_negative(wide a) { return (wide_high(a) >> 63) != 0; }
constexpr int wide_leading_zeros(wide a)
{
    const std::uint64_t high = wide_high(a);
    return high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(wide_low(a));
}

// Division by a word that many quotients share, through its reciprocal: for d with its top bit
// set, v = floor((2^128 − 1) / d) − 2^64, formed once by one division. The quotient of an n
// whose high word is below d is then two products and a correction, the same quotient and
// remainder as wide_divide's: n's high word times v, plus n, gives an estimate of the quotient
// in its high word that is at most one too large, which the remainder shows, and seldom one too
// small.
constexpr std::uint64_t wide_reciprocal(std::uint64_t d)
{
    std::uint64_t r;
    return wide_divide(make_wide(~d, ~std::uint64_t(0)), d, r);
}
constexpr std::uint64_t wide_divide_by(wide n, std::uint64_t d, std::uint64_t v, std::uint64_t &remainder)
{
    // The sum in words, with its carry: as a double word the compiler passes it through memory.
    const wide p = wide_product(v, wide_high(n));
    const std::uint64_t e_low = wide_low(p) + wide_low(n);
    std::uint64_t q = wide_high(p) + wide_high(n) + (e_low < wide_low(n)) + 1;
    std::uint64_t r = wide_low(n) - q * d;
    // Either way as often as the other: without a branch.
    const bool over = r > e_low;
    q -= over;
    r += over ? d : 0;
    if (r >= d) [[unlikely]] {
        q++;
        r -= d;
    }
    remainder = r;
    return q;
}

#endif
