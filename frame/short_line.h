// The value line of a magnitude below 1000, nearly every line the tools write. Shared by
// format_value and the writer, which forms nearly all of these lines in place in its block
// without a call.
#ifndef VELTRAND_SHORT_LINE_H
#define VELTRAND_SHORT_LINE_H

#include "frame.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

// Whether the double with these bits has a short line: a magnitude below 1000.
constexpr bool has_short_line(std::uint64_t bits)
{
    return (bits & ~(std::uint64_t(1) << 63)) < std::bit_cast<std::uint64_t>(1000.0);
}

// The three decimal digits of each k < 1000 in the first three bytes of its word in memory,
// leading zeros included, on a host of either byte order.
constexpr bool little_endian = std::endian::native == std::endian::little;
inline constexpr auto digit_triples = [] {
    std::array<std::uint32_t, 1000> t{};
    for (std::uint32_t k = 0; k < 1000; k++) {
        const std::uint32_t d0 = '0' + k / 100, d1 = '0' + k / 10 % 10, d2 = '0' + k % 10;
        t[k] = little_endian ? d0 | d1 << 8 | d2 << 16 : d0 << 24 | d1 << 16 | d2 << 8;
    }
    return t;
}();

// Writes the three digits of k < 1000 and one byte more, for the next store to overwrite.
inline void put_three(char *p, std::uint32_t k)
{
    std::memcpy(p, &digit_triples[k], 4);
}

// The number of digits before the point in the short line of a double of this magnitude (its
// bits without the sign), from the value itself, so that the line's length is known before its
// digits: the doubles just below 10 and 100 round to 9.999999999999998 and 99.999999999999986,
// so the integer part reaches 10 and 100 only from 10 and 100 on.
constexpr int short_line_width(std::uint64_t magnitude)
{
    // The differences are negative, their top bits set, from 10 and 100 on: a width without a
    // branch, since the widths in a column often change from line to line.
    constexpr std::uint64_t ten = std::bit_cast<std::uint64_t>(10.0), hundred = std::bit_cast<std::uint64_t>(100.0);
    return static_cast<int>(1 + ((ten - 1 - magnitude) >> 63) + ((hundred - 1 - magnitude) >> 63));
}

// The length of the short line put_short_line writes for these bits.
constexpr std::size_t short_line_length(std::uint64_t bits, bool blank)
{
    return (bits >> 63 | blank) + static_cast<std::size_t>(short_line_width(bits & ~(std::uint64_t(1) << 63))) + 17;
}

// Places the start of a short line: the sign ("-", or a blank where blank is set and the value
// is not negative), the integer part whole of w digits and the point. Returns where the point
// is; the 15 decimals and "\n" follow it, so the line ends 17 bytes on.
[[gnu::always_inline]] inline char *put_short_head(char *out, std::uint64_t negative, bool blank, int w,
                                                   std::uint32_t whole)
{
    // Signs come mixed in a column, so the sign is placed without a branch. The integer part is
    // stored as a word shifted past its leading zeros, towards the word's first byte in memory;
    // what lands after its digits is overwritten next.
    *out = negative ? '-' : ' ';
    char *p = out + (negative | blank);
    const std::uint32_t head = little_endian ? digit_triples[whole] >> 8 * (3 - w) : digit_triples[whole] << 8 * (3 - w);
    std::memcpy(p, &head, 4);
    p += w;
    *p = '.';
    return p;
}

// The line of the double with these bits, whose magnitude is below 1000, into out: the sign
// ("-", or a blank where blank is set and the value is not negative), one to three digits, the
// point, 15 decimals and "\n". Returns its length. Writes nothing past the line. This way takes
// any such magnitude, from n = |v| x 10^15 as one integer.
[[gnu::noinline]] inline std::size_t put_short_line_scaled(char *out, std::uint64_t bits, bool blank)
{
    using u64 = std::uint64_t;
    using u128 = unsigned __int128;
    const u64 magnitude = bits & ~(u64(1) << 63);

    // The 15th decimal is the rounding place: n is |v| x 10^15 = m x 10^15 / 2^s, rounded to
    // nearest with ties to even. m x 10^15 < 2^103, so from s = 104 on n is 0; that takes in
    // every denormal and zero, so m can carry the hidden bit unconditionally. The rounding
    // never reaches 1000: the largest double below it has 999.999999999999886.
    const int biased = static_cast<int>(magnitude >> 52);
    u64 m = (magnitude & ((u64(1) << 52) - 1)) | u64(1) << 52;
    int s = 1075 - biased; // from 43 on
    if (s > 103) {
        s = 103;
        m = 0;
    }
    // The product is formed 25 bits higher, with m x 2^11 and 10^15 x 2^14, which brings bit
    // s - 1, the half, and all above it into the high word. Below the half, m x 10^15 has
    // countr_zero(m) + 15 trailing zero bits: the half is a tie when they reach it.
    constexpr u64 ten_to_15 = 1000000000000000;
    const u64 t = static_cast<u64>((u128(m << 11) * (ten_to_15 << 14)) >> 64) >> (s - 40);
    const u64 above = std::countr_zero(m) + 15 < s - 1;
    const u64 n = (t >> 1) + (t & (above | t >> 1) & 1);

    // n in two halves of nine digits, each split by 10^6 and 10^3 with 32-bit products that do
    // not wait for one another.
    const auto high = static_cast<std::uint32_t>(n / 1000000000);
    const auto low = static_cast<std::uint32_t>(n - u64(high) * 1000000000);
    const std::uint32_t whole = high / 1000000, high3 = high / 1000;
    const std::uint32_t low6 = low / 1000000, low3 = low / 1000;
    char *p = put_short_head(out, bits >> 63, blank, short_line_width(magnitude), whole);
    put_three(p + 1, high3 - whole * 1000);
    put_three(p + 4, high - high3 * 1000);
    put_three(p + 7, low6);
    put_three(p + 10, low3 - low6 * 1000);
    put_three(p + 13, low - low3 * 1000);
    p[16] = '\n';
    return static_cast<std::size_t>(p - out) + 17;
}

// The next three decimals of the 64-bit binary fraction f, which keeps what is left: the high
// and low words of f x 1000, which is exact.
[[gnu::always_inline]] inline std::uint32_t next_three(std::uint64_t &f)
{
    const unsigned __int128 x = static_cast<unsigned __int128>(f) * 1000;
    f = static_cast<std::uint64_t>(x);
    return static_cast<std::uint32_t>(x >> 64);
}

// Whether the short line of the double with these bits is formed from one 64-bit fraction: a
// magnitude from 2^-11 to below 1000, nearly every line the tools write. There |v| = m / 2^s
// with s from 43 to 63, which keeps both shifts below in range: m >> s for the integer part and
// m << (64 - s) for the fraction.
constexpr bool has_fraction_line(std::uint64_t bits)
{
    constexpr std::uint64_t low_end = std::bit_cast<std::uint64_t>(0x1p-11), high_end = std::bit_cast<std::uint64_t>(1000.0);
    return (bits & ~(std::uint64_t(1) << 63)) - low_end < high_end - low_end;
}

// The short line of a double with has_fraction_line, into out; returns its length. The fraction
// f is exact, and so is each product f x 1000: its high word is the next three decimals and its
// low word the fraction left. What is left after the 15th decimal rounds the line, to nearest
// with ties to even; the rare line whose rounding carries past its last three decimals is formed
// again the scaled way. Each part is stored as soon as it is known.
[[gnu::always_inline]] inline std::size_t put_fraction_line(char *out, std::uint64_t bits, bool blank)
{
    using u64 = std::uint64_t;
    const u64 magnitude = bits & ~(u64(1) << 63);
    const int s = 1075 - static_cast<int>(magnitude >> 52); // 43 to 63
    const u64 m = (magnitude & ((u64(1) << 52) - 1)) | u64(1) << 52;
    char *p = put_short_head(out, bits >> 63, blank, short_line_width(magnitude), static_cast<std::uint32_t>(m >> s));
    u64 f = m << (64 - s);
    put_three(p + 1, next_three(f));
    put_three(p + 4, next_three(f));
    put_three(p + 7, next_three(f));
    put_three(p + 10, next_three(f));
    std::uint32_t last = next_three(f);
    // Rounds up where f is above a half, or exactly a half after an odd decimal: then f plus
    // a half less one, plus the last decimal's parity, carries out of the word.
    const u64 rest = f + ((u64(1) << 63) - 1) + (last & 1);
    last += rest < f;
    if (last == 1000) [[unlikely]]
        return put_short_line_scaled(out, bits, blank);
    put_three(p + 13, last);
    p[16] = '\n';
    return static_cast<std::size_t>(p - out) + 17;
}

// The short line of the double with these bits, whose magnitude is below 1000, by the shorter
// way where it applies.
inline std::size_t put_short_line(char *out, std::uint64_t bits, bool blank)
{
    if (has_fraction_line(bits)) [[likely]]
        return put_fraction_line(out, bits, blank);
    return put_short_line_scaled(out, bits, blank);
}

#endif
