// sine and cosine in fixed point. The angle is reduced by quarter turns, exactly: x − k·π/2
// against a 256-bit π/2, which keeps the relative precision of a remainder as small as the
// 6·10^-17 at the double nearest π/2. The remainder r, 0 ≤ |r| ≤ π/4, is split as r_i + h with
// r_i = i/64 and |h| ≤ 1/128; then
//     sin r = sin r_i·cos h + cos r_i·sin h,   cos r = cos r_i·cos h − sin r_i·sin h,
// with sin r_i and cos r_i from a table and sin h = h·S(h²), cos h = C(h²) from their Taylor
// polynomials of degree 5 in h². All of it is 128-bit fixed point with 127 fraction bits; for
// i = 0 the sine is h·S(h²) with h normalised, so a tiny result keeps its relative precision.
#include "sine.h"

#include <bit>

namespace {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

constexpr u128 q(u64 hi, u64 lo) { return u128(hi) << 64 | lo; }

// Fixed point with 127 fraction bits: one is 2^127. The product is truncated; it lies below
// the exact one by less than 4·2^-127.
constexpr u128 one = u128(1) << 127;
inline u128 mul(u128 a, u128 b)
{
    const u64 a1 = a >> 64, a0 = a, b1 = b >> 64, b0 = b;
    return (u128(a1) * b1 << 1) + (u128(a1) * b0 >> 63) + (u128(a0) * b1 >> 63);
}

// k·π/2 for k = 0 … 5 in units of 2^-253, rounded to nearest, least significant word first.
constexpr u64 quarter_turns[6][4] = {
    {0x0000000000000000, 0x0000000000000000, 0x0000000000000000, 0x0000000000000000},
    {0x0082efa98ec4e6c9, 0x4a4093822299f31d, 0x313198a2e0370734, 0x3243f6a8885a308d},
    {0x0105df531d89cd91, 0x948127044533e63a, 0x62633145c06e0e68, 0x6487ed5110b4611a},
    {0x0188cefcac4eb45a, 0xdec1ba8667cdd957, 0x9394c9e8a0a5159c, 0x96cbe3f9990e91a7},
    {0x020bbea63b139b22, 0x29024e088a67cc74, 0xc4c6628b80dc1cd1, 0xc90fdaa22168c234},
    {0x028eae4fc9d881eb, 0x7342e18aad01bf91, 0xf5f7fb2e61132405, 0xfb53d14aa9c2f2c1},
};

// The bits of the largest doubles below π/4, 3π/4, 5π/4, 7π/4 and 9π/4: a positive double
// above the j-th lies nearer to a larger multiple of π/2. Positive doubles order as their bits.
constexpr u64 octant_edges[5] = {0x3fe921fb54442d18, 0x4002d97c7f3321d2, 0x400f6a7a2955385e,
                                 0x4015fdbbe9bba775, 0x401c463abeccb2bb};

// sin(i/64) and cos(i/64) for i = 0 … 50, rounded to nearest.
constexpr u128 table[51][2] = {
    {q(0x0000000000000000, 0x0000000000000000), q(0x8000000000000000, 0x0000000000000000)},
    {q(0x01fffaaaaeeeed4e, 0xd549c6560f889ee5), q(0x7ffc000555527d28, 0xa28a03a5ef356723)},
    {q(0x03ffd555dddd0dd1, 0x95fc826eda8f232b), q(0x7ff00055549f4ac4, 0xabb6d2764a4a37dd)},
    {q(0x05ff70040cbeea2a, 0x66420b916686623b), q(0x7fdc01aff7e67b3a, 0x6254fcdb950a0c1b)},
    {q(0x07feaabbbb53b6ad, 0x2e92cd97b496a565), q(0x7fc0055527d34d32, 0x8387b99426f10adc)},
    {q(0x09fd658968baad4d, 0xbcdd5acd72e93c65), q(0x7f9c0d04a7bdbb8d, 0x02f320da41a5f031)},
    {q(0x0bfb808192a8720d, 0x7e168c00280d0804), q(0x7f701afdf9ae6d31, 0x902b535f8db59470)},
    {q(0x0df8dbc2b41c8ebd, 0x23083bd4998f94ac), q(0x7f3c32003a66c47a, 0x8f5e1b461ab08d95)},
    {q(0x0ff5577743771ae5, 0x034d43390fc4fc2d), q(0x7f005549f56f4db6, 0x8f35094efb78c673)},
    {q(0x11f0d3d7afceaea4, 0x41abd9a2596d28bd), q(0x7ebc8898f12f4bd5, 0xaa63d98bb12e9661)},
    {q(0x13eb312c5d66cb51, 0xf599ad9b2e43eaca), q(0x7e70d029f310a1c5, 0xb6b063b74622df85)},
    {q(0x15e44fcfa126f2a4, 0x2ef3e701d928a4a9), q(0x7e1d30b87bb3d639, 0xaeb1eccd4ea1cf0f)},
    {q(0x17dc102fbaf2b515, 0xab50e23c97c2b12c), q(0x7dc1af7e7b386e96, 0x737f3c9234bf750a)},
    {q(0x19d252d0cec31233, 0x887b016226fa7d29), q(0x7d5e5233fd9e5c78, 0xe834f80ec7519d6f)},
    {q(0x1bc6f84edc619967, 0x0695a9ec32ac1723), q(0x7cf31f0ecf45b7b7, 0x9714b5d72daf6ce1)},
    {q(0x1db9e15fb5a5cfb3, 0x477ca4ce40f86cb3), q(0x7c801cc219927cdc, 0xa020b60cc25b65f7)},
    {q(0x1faaeed4f31576ba, 0x89debdc7351e8b1b), q(0x7c05527df7ba85d3, 0xc1e99e5cafca7c52)},
    {q(0x219a019de6c86b30, 0x27af9b60ea5c2229), q(0x7b82c7ef03c46fe4, 0x02dc7f443c4f27a1)},
    {q(0x2386fac98d70eca3, 0x03b7f06e7fa3ff19), q(0x7af8853ddbbe9efd, 0x060ed45abc213c19)},
    {q(0x2571bb887d693e45, 0x54e267cb601a8cdd), q(0x7a66930e9f360add, 0x9b4e43ac31869560)},
    {q(0x275a252ed3a7b001, 0x03d550487839a714), q(0x79ccfa8064f4fe9b, 0xd74cab931ed5c43c)},
    {q(0x294019361e7a40c1, 0x1dd35d8475641610), q(0x792bc52ca9126e97, 0x35fd17597cce633a)},
    {q(0x2b23793f45eb2e5f, 0x1d2eb0ff832b9148), q(0x7882fd26b35b03d3, 0x3ea2702139290222)},
    {q(0x2d04271471afed13, 0xbb6fedddaa98eba6), q(0x77d2acfaf61d761d, 0x2758198c93c516a1)},
    {q(0x2ee204aaec8427a4, 0x54a33ad124c6f2ec), q(0x771adfae65644829, 0x66c8eedb9a69d23f)},
    {q(0x30bcf42504d292c5, 0x2074dafd6701f293), q(0x765ba0bdc6a771ff, 0x61bd5d2039d52479)},
    {q(0x3294d7d3ea8d894b, 0x18f60cbe05420509), q(0x7594fc1cf900fe89, 0xdc9bcb413c8b53c8)},
    {q(0x346992398a1993cb, 0x9de3895e62666ee2), q(0x74c6fe3635f018f3, 0x06e9844e5ee8c53b)},
    {q(0x363b060a642c2d28, 0xede9a33057362956), q(0x73f1b3e94ab67d8b, 0x5b5508f2a0ce6803)},
    {q(0x3809162f62814646, 0x7f99d5fa7e9a0666), q(0x73152a8aca5cb853, 0xb858aea0ea607242)},
    {q(0x39d3a5c7a94a3db4, 0x0dd7b494759fd811), q(0x72316fe3386a10d5, 0x9e8d0ac8091478a3)},
    {q(0x3b9a982a65393486, 0xa6370b8feccf359d), q(0x7146922e2c5d77b9, 0x112f11955e001e22)},
    {q(0x3d5dd0e8960bdfd0, 0xec9786c9fb06f6cd), q(0x7054a0196df53e76, 0xdeeeced17d7d6cc3)},
    {q(0x3f1d33ced5792e33, 0xb2a15e5a014684b2), q(0x6f5ba8c40a53d498, 0xdde6446084e6a0e3)},
    {q(0x40d8a4e71a6552d2, 0x73287c684fea6b55), q(0x6e5bbbbd62103828, 0xb4798f1f5bc0674e)},
    {q(0x4290087a78400290, 0x9bc5ec6eb0a3a9e8), q(0x6d54e90430413831, 0xfef28e04f42af4ca)},
    {q(0x44434312da70edd9, 0x1899880998112939), q(0x6c4741058a93188e, 0xeab0f7de060d4d2a)},
    {q(0x45f2397cbbb6c04d, 0x795c40b8921eb1eb), q(0x6b32d49bda77958f, 0xb6a8dd6b6cc45221)},
    {q(0x479cd0c8d95d3091, 0x51fd27a0ead1ffea), q(0x6a17b50dcf80b466, 0xf818e17b1e46c982)},
    {q(0x4942ee4de22eecf5, 0x1e8122bde672ce21), q(0x68f5f40d4af73a97, 0x245135e6996b7491)},
    {q(0x4ae477aa21087605, 0xc8e24de95504f429), q(0x67cda3b644be12e2, 0xdff3a86e9f984758)},
    {q(0x4c8152c522f13df6, 0xb42095a135b3af6b), q(0x669ed68da9945172, 0x2cfcc9fa7a88440d)},
    {q(0x4e1965d158a0ab77, 0x8292b627c2bcc8e5), q(0x65699f8032c7f2f4, 0x1025de079d335073)},
    {q(0x4fac974db354e7c8, 0x351e3d51e080ccc2), q(0x642e11e1376bdb78, 0x0a77aa3623c94b41)},
    {q(0x513ace073ce1aac1, 0x293e195aafaa02e1), q(0x62ec416977240186, 0x3e03e9474c0f1a40)},
    {q(0x52c3f11aaadd8404, 0x36815ce33166e94a), q(0x61a44235de9b1899, 0xc7ff15ff4ee89c0d)},
    {q(0x5447e7f5ecd46ea3, 0xf179e3b77cf121cd), q(0x605628c645b57388, 0x5d1bd1f75c8658ad)},
    {q(0x55c69a59b566cc39, 0x08769a1f632ebf1d), q(0x5f0209fc27953b8e, 0x30a4a354465fa6d1)},
    {q(0x573ff05afe3c3596, 0xcb370eb578a05244), q(0x5da7fb1954847b9f, 0x60a8c1ce5cecc9da)},
    {q(0x58b3d26486b1e212, 0x267aa49dbe611dea), q(0x5c4811be9dd9e142, 0x5b0a5029c80b5fd1)},
    {q(0x5a2229384d2cba94, 0x82c89bb2a1a52ce9), q(0x5ae263ea7bed748a, 0xd63c3667a58d24c7)},
};

// 1/(2j+1)! and 1/(2j)! for j = 1 … 5, rounded to nearest: S and C without their leading 1.
constexpr u128 sine_coefficients[5] = {
    q(0x1555555555555555, 0x5555555555555555), q(0x0111111111111111, 0x1111111111111111),
    q(0x0006806806806806, 0x8068068068068068), q(0x0000171de3a556c7, 0x338faac1c88e5001),
    q(0x00000035cc8acfea, 0x89c71fce8fc97070)};
constexpr u128 cosine_coefficients[5] = {
    q(0x4000000000000000, 0x0000000000000000), q(0x0555555555555555, 0x5555555555555555),
    q(0x002d82d82d82d82d, 0x82d82d82d82d82d8), q(0x0000d00d00d00d00, 0xd00d00d00d00d00d),
    q(0x0000024fc9f6ef13, 0xeb8e5de02da7d4cd)};

// 1 − z·(c1 − z·(c2 − … z·c5)): the terms fall by more than 2^14 each, so every bracket is
// positive and the evaluation stays unsigned.
inline u128 even_series(const u128 (&c)[5], u128 z)
{
    u128 t = c[4];
    for (int j = 3; j >= 0; j--)
        t = c[j] - mul(z, t);
    return one - mul(z, t);
}

// The top 128 bits of a non-zero 256-bit w (least significant word first) and the count of
// zero bits above them.
inline u128 top_bits(const u64 (&w)[4], int &shift)
{
    int j = 3;
    while (w[j] == 0)
        j--;
    const int lz = std::countl_zero(w[j]);
    const u64 next = j >= 1 ? w[j - 1] : 0, after = j >= 2 ? w[j - 2] : 0;
    shift = 64 * (3 - j) + lz;
    const u128 top = u128(w[j]) << 64 | next;
    return lz == 0 ? top : top << lz | after >> (64 - lz);
}

} // namespace

sine_value sine_unrounded(real x, bool want_cosine)
{
    const u64 bits = std::bit_cast<u64>(x);
    const bool x_negative = bits >> 63;
    const u64 magnitude = bits & ~(u64(1) << 63);
    const int biased = static_cast<int>(magnitude >> 52);
    const u64 fraction = magnitude & ((u64(1) << 52) - 1);

    // Below 2^-60, sin x rounds to x and cos x to 1: x²/6 and x²/2 lie far below half a unit
    // in the last place. That covers zero and the denormals.
    if (biased < 1023 - 60) {
        if (want_cosine)
            return {false, one, -127};
        if (magnitude == 0)
            return {x_negative, 0, 0};
        const u64 m = biased == 0 ? fraction : fraction | u64(1) << 52;
        return {x_negative, u128(m), (biased == 0 ? 1 : biased) - 1075};
    }

    // |x| = m·2^(e−52) as an integer in units of 2^-253: exact, since 2^-60 ≤ |x| < 8.
    const u64 m = fraction | u64(1) << 52;
    const int shift = biased - 1023 + 201;
    u64 r[4] = {0, 0, 0, 0};
    r[shift / 64] = m << (shift % 64);
    if (shift % 64 != 0 && shift / 64 < 3)
        r[shift / 64 + 1] = m >> (64 - shift % 64);

    // r = |x| − k·π/2 with k the nearest multiple, |r| ≤ π/4; the subtraction is exact and so
    // r carries the table's error alone, 2^-254 against |r| ≥ 2^-60.
    const int k = (magnitude > octant_edges[0]) + (magnitude > octant_edges[1]) +
                  (magnitude > octant_edges[2]) + (magnitude > octant_edges[3]) +
                  (magnitude > octant_edges[4]);
    u64 borrow = 0;
    for (int j = 0; j < 4; j++) {
        const u64 a = r[j], b = quarter_turns[k][j];
        const u64 d = a - b - borrow;
        borrow = (a < b) | ((a == b) & borrow);
        r[j] = d;
    }
    const bool r_negative = borrow;
    if (r_negative) {
        u64 carry = 1;
        for (int j = 0; j < 4; j++) {
            r[j] = ~r[j] + carry;
            carry = carry & (r[j] == 0);
        }
    }

    // sin(|x|) = sin(r + k·π/2) and cos(|x|) = sin(r + (k+1)·π/2): a sine or a cosine of r,
    // with a sign from the quarter, from r for the sine, and from x for the sine of −x.
    const int quarter = (k + want_cosine) & 3;
    const bool use_cosine = quarter & 1;
    const bool negative = (quarter >> 1) ^ (!use_cosine & r_negative) ^ (!want_cosine & x_negative);

    // i = |r|·64 rounded, h = |r| − i/64; bit 55 of the top word is 1/64.
    const u64 i = (r[3] + (u64(1) << 54)) >> 55;
    const std::int64_t h_top = static_cast<std::int64_t>(r[3] - (i << 55));
    const __int128 h_signed = (__int128(h_top) << 66) + (u128(r[2]) << 2) + (r[1] >> 62);
    const bool h_negative = h_signed < 0;
    const u128 h = h_negative ? -u128(h_signed) : u128(h_signed);
    const u128 z = mul(h, h);
    const u128 C = even_series(cosine_coefficients, z);

    if (i == 0) {
        if (use_cosine)
            return {negative, C, -127};
        // sin r = |r|·S(r²), with |r| normalised from all its 256 bits: top·2^(-125-lz).
        int lz;
        const u128 top = top_bits(r, lz);
        return {negative, mul(top, even_series(sine_coefficients, z)), -125 - lz};
    }
    const u128 sin_h = mul(h, even_series(sine_coefficients, z));
    const u128 s = table[i][0], c = table[i][1];
    u128 value;
    if (use_cosine)
        value = h_negative ? mul(c, C) + mul(s, sin_h) : mul(c, C) - mul(s, sin_h);
    else
        value = h_negative ? mul(s, C) - mul(c, sin_h) : mul(s, C) + mul(c, sin_h);
    return {negative, value, -127};
}

namespace {

// To nearest, ties to even (which the sine of a double never is, but the rule is complete).
extended round_to_extended(sine_value v)
{
    if (v.m == 0)
        return make_extended(v.negative, 0, 0);
    const int lz = std::countl_zero(static_cast<u64>(v.m >> 64)) +
                   (v.m >> 64 == 0 ? std::countl_zero(static_cast<u64>(v.m)) : 0);
    const u128 m = v.m << lz;
    u64 significand = m >> 64;
    const u64 rest = m;
    int exponent = v.exponent - lz + 127 + 16383;
    if (rest > u64(1) << 63 || (rest == u64(1) << 63 && (significand & 1))) {
        significand++;
        if (significand == 0) {
            significand = u64(1) << 63;
            exponent++;
        }
    }
    return make_extended(v.negative, exponent, significand);
}

bool in_domain(real x)
{
    return (std::bit_cast<std::uint64_t>(x) & ~(std::uint64_t(1) << 63)) < 0x4020000000000000;
}

} // namespace

extended sine(real x)
{
    if (!in_domain(x))
        return make_extended(false, 0x7fff, std::uint64_t(3) << 62);
    return round_to_extended(sine_unrounded(x, false));
}

extended cosine(real x)
{
    if (!in_domain(x))
        return make_extended(false, 0x7fff, std::uint64_t(3) << 62);
    return round_to_extended(sine_unrounded(x, true));
}
