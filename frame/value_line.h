// SPDX-License-Identifier: MIT
// The common value line, inline for the block writer (output.cpp) and format_value alike:
// 2^-11 <= |v| < 1000, the whole part below 1000 and the binary fraction in one word, the place
// of the rounding the 15th decimal. format_value.cpp has the rules of every line and the others.
#ifndef VELTRAND_VALUE_LINE_H
#define VELTRAND_VALUE_LINE_H

#include "frame_internal.h"
#include "wide.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace value_line {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

// The three decimal digits of each k < 1000 in the first three bytes of its word in memory,
// leading zeros included, whatever the host's byte order, and in the fourth byte the number of
// its digits, so that one load gives both.
inline constexpr bool little_endian = std::endian::native == std::endian::little;
constexpr u32 byte_at(int i, u32 c)
{
    return little_endian ? c << 8 * i : c << 8 * (3 - i);
}
inline constexpr auto digit_triples = [] {
    std::array<u32, 1000> t{};
    for (u32 k = 0; k < 1000; k++)
        t[k] = byte_at(0, '0' + k / 100) | byte_at(1, '0' + k / 10 % 10) | byte_at(2, '0' + k % 10) |
               byte_at(3, k < 10 ? 1 : k < 100 ? 2 : 3);
    return t;
}();

// Writes the last w (1 to 3) digits of k < 1000 and one byte or more after them, for the next
// store to overwrite.
inline void put_digits(char *p, u32 k, int w)
{
    const u32 t = digit_triples[k];
    const u32 word = little_endian ? t >> 8 * (3 - w) : t << 8 * (3 - w);
    std::memcpy(p, &word, 4);
}

// The number of digits of k < 1000.
inline int width(u32 k)
{
    const u32 t = digit_triples[k];
    return static_cast<int>(little_endian ? t >> 24 : t & 0xff);
}

// The 15 decimals of the binary fraction f, whose point lies above its top bit: the first
// twelve are written at p, the last three returned. Each product f x 1000 is exact, and its part
// above the point is the next three decimals. What remains of f gives `up`, whether the 15th
// decimal rounds up (f above a half, or a half after an odd decimal: exactly where f plus a
// half less one, plus the decimal's parity, carries out of the word), and `exact`, whether
// nothing remains. The word is 64 bits where the fraction fits, from 2^-11 up.
struct last_three {
    u32 digits;
    bool up;
    bool exact;
};

template <class word> [[gnu::always_inline]] inline last_three put_decimals(char *p, word f)
{
    constexpr int bits = 8 * sizeof(word);
    u32 three = 0;
#pragma GCC unroll 5
    for (int i = 0; i < 5; i++) {
        if (i > 0)
            put_digits(p + 3 * (i - 1), three, 3);
        if constexpr (bits == 64) {
            const wide x = wide_product(f, 1000);
            three = static_cast<u32>(wide_high(x));
            f = wide_low(x);
        } else {
            const wide low = wide_product(wide_low(f), 1000);
            const wide high = wide_product(wide_high(f), 1000) + wide_high(low);
            three = static_cast<u32>(wide_high(high));
            f = make_wide(wide_low(high), wide_low(low));
        }
    }
    const word rest = f + ((word(1) << (bits - 1)) - 1) + (three & 1);
    return {three, rest < f, f == 0};
}

// The magnitudes of the common lines, as bits: from 2^-11 on, below 1000.
inline constexpr u64 common_low = std::bit_cast<u64>(0x1p-11), common_end = std::bit_cast<u64>(1000.0);

// Writes v's line at out and returns its length, where v is a common line whose decimals do not
// carry into the whole part: format_value's rules for those values, their cases decided once
// by the magnitude's range. Else returns 0, having written bytes of no meaning.
[[gnu::always_inline]] inline std::size_t put_common_line(char *out, sign_style style, real v)
{
    const u64 bits = std::bit_cast<u64>(v);
    const u64 magnitude = bits & ~(u64(1) << 63);
    if (magnitude - common_low >= common_end - common_low) [[unlikely]]
        return 0;
    const u64 negative = bits >> 63;
    *out = " -"[negative];
    char *p = out + (negative | (style == sign_style::blank));
    // |v| = m x 2^-s, with 43 <= s <= 63.
    const u64 m = (magnitude & ((u64(1) << 52) - 1)) | u64(1) << 52;
    const int s = 1075 - static_cast<int>(magnitude >> 52);
    const auto whole = static_cast<u32>(m >> s);
    const int w = width(whole);
    put_digits(p, whole, w);
    p += w;
    *p = '.';
    const last_three l = put_decimals(p + 1, m << (64 - s));
    const u32 last = l.digits + l.up;
    if (last == 1000) [[unlikely]]
        return 0;
    put_digits(p + 13, last, 3);
    p[16] = '\n';
    return static_cast<std::size_t>(p + 17 - out);
}

} // namespace value_line

#endif
