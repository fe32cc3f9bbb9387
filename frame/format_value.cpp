// SPDX-License-Identifier: MIT
// Value lines. The number is the double's exact binary value, rounded to nearest with ties to
// even at the 15th decimal or at the 18th significant digit, whichever is coarser; every digit
// below that place is written as 0. The digits come from integer arithmetic only: the run has
// its floating-point traps live, and a library conversion would print true digits past the 18th.
#include "frame_internal.h"
#include "value_line.h"
#include "wide.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

using namespace value_line;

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

} // namespace

std::size_t format_value(char *out, sign_style style, real v)
{
    const std::size_t n = put_common_line(out, style, v);
    return n != 0 ? n : format_other(out, style, v);
}
