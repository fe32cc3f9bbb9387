// SPDX-License-Identifier: MIT
// Value lines. The number is the double's exact binary value, rounded to nearest with ties to
// even at the 15th decimal or at the 18th significant digit, whichever is coarser; every digit
// below that place is written as 0. The digits come from integer arithmetic only: the run has
// its floating-point traps live, and a library conversion would print true digits past the 18th.
#include "frame_internal.h"
#include "wide.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

using u32 = std::uint32_t;
using u64 = std::uint64_t;

// The three decimal digits of each k < 1000 in the first three bytes of its word in memory,
// leading zeros included, whatever the host's byte order.
constexpr bool little_endian = std::endian::native == std::endian::little;
constexpr u32 byte_at(int i, u32 c)
{
    return little_endian ? c << 8 * i : c << 8 * (3 - i);
}
constexpr auto digit_triples = [] {
    std::array<u32, 1000> t{};
    for (u32 k = 0; k < 1000; k++)
        t[k] = byte_at(0, '0' + k / 100) | byte_at(1, '0' + k / 10 % 10) | byte_at(2, '0' + k % 10);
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

// The number of digits of k < 1000, without a branch: widths change from line to line.
inline int width(u32 k)
{
    return static_cast<int>(1 + ((9 - k) >> 31) + ((99 - k) >> 31));
}

// Writes the groups g[n-1] down to g[0] of a number in base 1000, the first without its
// leading zeros; returns the number of digits.
inline int put_groups(char *p, const u32 *g, int n)
{
    const int w = width(g[n - 1]);
    put_digits(p, g[n - 1], w);
    for (int i = n - 2; i >= 0; i--)
        put_digits(p + w + 3 * (n - 2 - i), g[i], 3);
    return w + 3 * (n - 1);
}

// Appends the groups of x in base 1000, least significant first, to g from index n; returns
// the index after the last.
inline int append_groups(u32 *g, int n, u64 x)
{
    do {
        g[n++] = static_cast<u32>(x % 1000);
        x /= 1000;
    } while (x != 0);
    return n;
}

// Writes the integer x; returns the number of digits.
inline int put_whole(char *p, u64 x)
{
    if (x < 1000) [[likely]] {
        const int w = width(static_cast<u32>(x));
        put_digits(p, static_cast<u32>(x), w);
        return w;
    }
    u32 g[7];
    return put_groups(p, g, append_groups(g, 0, x));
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

// Below 2^-11, out of line, so that the common case keeps to few registers.
[[gnu::noinline]] last_three put_small_decimals(char *p, wide f)
{
    return put_decimals(p, f);
}

// Adds one to the digit at d, walking back to first: a 9 becomes 0 and carries on, the point
// is passed over. Returns whether the carry went past first.
[[gnu::noinline]] bool carry_back(char *first, char *d)
{
    for (; d >= first; d--) {
        if (*d == '.')
            continue;
        if (*d != '9') {
            ++*d;
            return false;
        }
        *d = '0';
    }
    return true;
}

// Rounds the digits from first to end (a point among them passed over) at place, the first
// digit dropped: to nearest, a tie to the even digit; `rest` tells whether anything non-zero
// lies below end. The dropped digits become 0. Returns whether a carry went past first.
[[gnu::noinline]] bool round_at(char *first, char *place, char *end, bool rest)
{
    for (char *d = place + 1; d < end; d++)
        rest |= *d != '0' && *d != '.';
    char *kept = place[-1] == '.' ? place - 2 : place - 1;
    const bool up = *place > '5' || (*place == '5' && (rest || (*kept - '0') % 2 == 1));
    for (char *d = place; d < end; d++)
        if (*d != '.')
            *d = '0';
    return up && carry_back(first, kept);
}

// A carry past the first digit leaves 0s: a 1 goes in front of them. Returns the new end.
[[gnu::noinline]] char *put_leading_one(char *first, char *end)
{
    std::memmove(first + 1, first, static_cast<std::size_t>(end - first));
    *first = '1';
    return end + 1;
}

// From 2^52 on every double is an integer: m x 2^k, held in base 10^9 (2^1024 has 309 digits)
// and doubled up to 29 times a pass, which keeps every product below 2^59. The digits go to a
// buffer of their own, the line takes at most 40 of them.
[[gnu::noinline]] char *put_integer_line(char *p, u64 m, int k)
{
    constexpr u64 base = 1000000000;
    constexpr int limbs = 36;
    u32 limb[limbs] = {static_cast<u32>(m % base), static_cast<u32>(m / base)}; // least significant first
    int n = 2;
    for (; k > 0; k -= 29) {
        const int sh = k < 29 ? k : 29;
        u64 carry = 0;
        for (int i = 0; i < n; i++) {
            const u64 t = (u64(limb[i]) << sh) + carry;
            limb[i] = static_cast<u32>(t % base);
            carry = t / base;
        }
        if (carry != 0)
            limb[n++] = static_cast<u32>(carry);
    }
    u32 g[3 * limbs]; // the groups of three digits, least significant first
    for (int i = 0; i < n; i++) {
        g[3 * i] = limb[i] % 1000;
        g[3 * i + 1] = limb[i] / 1000 % 1000;
        g[3 * i + 2] = limb[i] / 1000000;
    }
    int ng = 3 * n;
    while (g[ng - 1] == 0)
        ng--;
    char digits[9 * limbs + 4];
    char *first = digits;
    char *end = first + put_groups(first, g, ng);
    if (end - first > 18 && round_at(first, first + 18, end, false))
        end = put_leading_one(first, end);
    const int e = static_cast<int>(end - first); // digits before the point

    if (e > 40) {
        // One digit, the point, 39 digits, and the exponent.
        *p++ = first[0];
        *p++ = '.';
        std::memcpy(p, first + 1, 39);
        p += 39;
        *p++ = 'e';
        *p++ = '+';
        const int w = e - 1 >= 100 ? 3 : 2;
        put_digits(p, static_cast<u32>(e - 1), w);
        return p + w;
    }
    // Up to 10^25 fifteen decimals follow; from there the whole holds 40 digits, and at 40 no
    // point is written.
    std::memcpy(p, first, static_cast<std::size_t>(e));
    p += e;
    const int decimals = e <= 25 ? 15 : 40 - e;
    if (decimals > 0) {
        *p++ = '.';
        std::memset(p, '0', static_cast<std::size_t>(decimals));
        p += decimals;
    }
    return p;
}

// Every line but the common ones below, out of line.
[[gnu::noinline]] std::size_t format_other(char *out, sign_style style, real v)
{
    const u64 bits = std::bit_cast<u64>(v);
    const u64 negative = bits >> 63;
    const int biased = static_cast<int>(bits >> 52 & 0x7ff);
    const u64 fraction = bits & ((u64(1) << 52) - 1);

    // "-" whenever the sign bit is set; otherwise the blank style puts a space. Signs come mixed
    // in a column, so this is done without a branch.
    *out = " -"[negative];
    char *p = out + (negative | (style == sign_style::blank));
    if (biased == 0x7ff) {
        if (negative == 0)
            *p++ = '+';
        std::memcpy(p, fraction == 0 ? "INF" : "NAN", 3);
        p[3] = '\n';
        return static_cast<std::size_t>(p + 4 - out);
    }

    // |v| = m x 2^k.
    const u64 m = biased == 0 ? fraction : fraction | u64(1) << 52;
    const int k = (biased == 0 ? 1 : biased) - 1075;
    if (k >= 0) {
        p = put_integer_line(p, m, k);
        *p++ = '\n';
        return static_cast<std::size_t>(p - out);
    }

    // Below 2^52: the integer part m >> s, then the 15 decimals from the binary fraction,
    // exact in 128 bits from 2^-75 on; below that every line is 0.
    const int s = -k;
    char *first = p;
    p += put_whole(p, s < 64 ? m >> s : 0);
    const int e = static_cast<int>(p - first); // digits before the point
    *p = '.';
    const last_three l = s <= 64 ? put_decimals(p + 1, m << (64 - s))
                                 : put_small_decimals(p + 1, s < 128 ? wide(m) << (128 - s) : wide(0));
    u32 last = l.digits;
    if (e <= 3) {
        // Below 1000 the 15th decimal is the place.
        last += l.up;
        if (last == 1000) [[unlikely]] {
            put_digits(p + 13, 0, 3);
            if (carry_back(first, p + 12))
                p = put_leading_one(first, p + 16) - 16;
        } else {
            put_digits(p + 13, last, 3);
        }
    } else {
        // From 1000 on the 18th significant digit is the place: the 19th character, past the
        // point.
        put_digits(p + 13, last, 3);
        if (round_at(first, first + 19, p + 16, !l.exact))
            p = put_leading_one(first, p + 16) - 16;
    }
    p[16] = '\n';
    return static_cast<std::size_t>(p + 17 - out);
}

// The common line: 2^-11 <= |v| < 1000, the whole part below 1000 and the fraction in one word,
// the 15th decimal the place (the path of format_other for these values, with its cases decided
// once by the magnitude's range); a carry into the whole part is left to format_other.
constexpr u64 common_low = std::bit_cast<u64>(0x1p-11), common_end = std::bit_cast<u64>(1000.0);

} // namespace

std::size_t format_value(char *out, sign_style style, real v)
{
    const u64 bits = std::bit_cast<u64>(v);
    const u64 magnitude = bits & ~(u64(1) << 63);
    if (magnitude - common_low >= common_end - common_low) [[unlikely]]
        return format_other(out, style, v);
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
        return format_other(out, style, v);
    put_digits(p + 13, last, 3);
    p[16] = '\n';
    return static_cast<std::size_t>(p + 17 - out);
}
