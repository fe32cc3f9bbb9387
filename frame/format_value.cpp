// Value lines. The number is the double's exact binary value m x 2^k, rounded to nearest with
// ties to even at the 15th decimal or at the 18th significant digit, whichever is coarser; every
// digit below that place is written as 0. The digits come from integer arithmetic only: the run
// has floating-point traps live, and a library conversion would print true digits past the 18th.
#include "frame.h"
#include "short_line.h"

#include <bit>
#include <cstring>

namespace {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

constexpr u64 ten_to[] = {1,
                          10,
                          100,
                          1000,
                          10000,
                          100000,
                          1000000,
                          10000000,
                          100000000,
                          1000000000,
                          10000000000,
                          100000000000,
                          1000000000000,
                          10000000000000,
                          100000000000000,
                          1000000000000000,
                          10000000000000000,
                          100000000000000000,
                          1000000000000000000};

constexpr char digit_pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

// Writes the n lowest decimal digits of x, leading zeros included, two at a time.
inline void put_digits(char *p, u64 x, int n)
{
    while (n >= 2) {
        n -= 2;
        std::memcpy(p + n, digit_pairs + 2 * (x % 100), 2);
        x /= 100;
    }
    if (n)
        p[0] = static_cast<char>('0' + x);
}

inline int decimal_length(u64 x)
{
    int n = 1;
    while (n < 19 && x >= ten_to[n])
        n++;
    return n;
}

// x / 2^s (s >= 1) rounded to nearest, ties to even, where x has `zeros` trailing zero bits and
// x / 2^s < 2^60. Bit s - 1 of x is the half; the rest below it is exactly a half when that is
// x's lowest set bit. Callers keep x below 2^126, so a shift of 127 gives 0 as any larger would.
inline u64 shift_round(u128 x, int s, int zeros)
{
    s = s < 127 ? s : 127;
    u64 t = static_cast<u64>(x >> (s - 1));
    u64 q = t >> 1;
    u64 half = t & 1;
    u64 above = zeros < s - 1;
    return q + (half & (above | q) & 1);
}

// The decimal digits of m x 2^k (2^52 <= m < 2^53, k >= 0, at most 309 digits) into dig;
// returns their number. The value is held in base 10^9, so m fills two limbs, and doubled up to
// 29 times a pass, which keeps every product below 2^59.
int integer_digits(char *dig, u64 m, int k)
{
    constexpr u64 base = 1000000000;
    std::uint32_t limb[36]; // least significant first
    int n = 2;
    limb[0] = static_cast<std::uint32_t>(m % base);
    limb[1] = static_cast<std::uint32_t>(m / base);
    while (k > 0) {
        int sh = k < 29 ? k : 29;
        k -= sh;
        u64 carry = 0;
        for (int i = 0; i < n; i++) {
            u64 t = (u64(limb[i]) << sh) + carry;
            limb[i] = static_cast<std::uint32_t>(t % base);
            carry = t / base;
        }
        if (carry)
            limb[n++] = static_cast<std::uint32_t>(carry);
    }
    int nd = decimal_length(limb[n - 1]);
    put_digits(dig, limb[n - 1], nd);
    for (int i = n - 2; i >= 0; i--, nd += 9)
        put_digits(dig + nd, limb[i], 9);
    return nd;
}

// Rounds the integer's digit string to 18 significant digits. An exact tie there would be an
// odd number below 2^53 times 2^(E-19), E being the number of digits: no integer for E < 19,
// and below 10^(E-1) for E >= 17. So no double from 2^52 on is a tie, and a 19th digit of 5 or
// more rounds up. A carry out of the first digit adds one to *e. Returns the digits kept.
int round_digits(char *dig, int nd, int *e)
{
    if (nd <= 18)
        return nd;
    bool up = dig[18] >= '5';
    nd = 18;
    if (up) {
        int i = nd - 1;
        while (i >= 0 && dig[i] == '9')
            dig[i--] = '0';
        if (i >= 0) {
            dig[i]++;
        } else {
            dig[0] = '1';
            ++*e;
        }
    }
    return nd;
}

inline char digit_at(const char *dig, int nd, int i)
{
    return i < nd ? dig[i] : '0';
}

// Lays out a magnitude of 1000 or more from its leading digits (the rest are 0) and e, the
// number of digits before the point. Fifteen decimals while the whole fits 40 digits, fewer from
// e = 26 on, none at e = 40; beyond that one digit, the point, 39 digits and the exponent.
char *lay_out(char *p, const char *dig, int nd, int e)
{
    if (e > 40) {
        *p++ = dig[0];
        *p++ = '.';
        for (int i = 1; i < 40; i++)
            *p++ = digit_at(dig, nd, i);
        *p++ = 'e';
        *p++ = '+';
        int x = e - 1;
        int w = x >= 100 ? 3 : 2;
        put_digits(p, static_cast<u64>(x), w);
        return p + w;
    }
    for (int i = 0; i < e; i++)
        *p++ = digit_at(dig, nd, i);
    int decimals = e <= 25 ? 15 : 40 - e;
    if (decimals > 0) {
        *p++ = '.';
        for (int i = e; i < e + decimals; i++)
            *p++ = digit_at(dig, nd, i);
    }
    return p;
}

// Magnitudes of 1000 and more, infinities and not-a-numbers, after the sign. Kept out of line
// so that the common case below 1000 stays a small leaf.
[[gnu::noinline]] char *put_large(char *p, u64 bits)
{
    int biased = static_cast<int>((bits >> 52) & 0x7ff);
    u64 m = (bits & ((u64(1) << 52) - 1)) | u64(1) << 52;
    int k = biased - 1075;
    if (biased == 0x7ff) {
        if (bits >> 63 == 0)
            *p++ = '+';
        std::memcpy(p, (bits << 12) == 0 ? "INF" : "NAN", 3); // no fraction bits: an infinity
        return p + 3;
    }
    if (k < 0) {
        // From 1000 up to 2^53, with a fraction: the 18th significant digit is d places after the
        // point, and |v| x 10^d < 10^18.
        int e = decimal_length(m >> -k);
        int d = 18 - e;
        u64 r = shift_round(u128(m) * ten_to[d], -k, std::countr_zero(m) + d);
        char dig[20];
        int nd = decimal_length(r);
        put_digits(dig, r, nd);
        return lay_out(p, dig, nd, nd - d);
    }
    char dig[320];
    int nd = integer_digits(dig, m, k);
    int e = nd;
    nd = round_digits(dig, nd, &e);
    return lay_out(p, dig, nd, e);
}

} // namespace

std::size_t format_value(char *out, const char *format, real v)
{
    // The two formats differ only in the blank flag after the "%".
    const bool blank = format[1] == ' ';
    const u64 bits = std::bit_cast<u64>(v);
    if (has_short_line(bits))
        return put_short_line(out, bits, blank);
    *out = bits >> 63 ? '-' : ' ';
    char *p = out + (bits >> 63 | blank);
    p = put_large(p, bits);
    *p++ = '\n';
    return static_cast<std::size_t>(p - out);
}
