// cyclix's sine and cosine against MPFR: the hardest angles, the special ones, and every angle
// of a sample of periods must give the correctly rounded extended value.
//
// The error bound. r = |x| − k·π/2 is exact but for the 256-bit table of k·π/2 (2^-254), and
// |r| ≥ 2^-54 for k ≥ 1 (at the double nearest π/2), so its relative error is below 2^-199.
// With r = i/64 + h, |h| ≤ 2^-7, z = h² ≤ 2^-14, all in fixed point with 127 fraction bits, a
// product truncated by less than 2^-125:
// - S(z) and C(z), degree 5 in z: the first term left out is z^6/13! < 2^-116 and z^6/12!
//   < 2^-112; each of the five Horner products adds under 2^-125 and its error is multiplied
//   by z^j ≤ 2^-14j on the way out, so S and C are within 2^-112 + 2^-123 of sin h/h and cos h.
// - h itself is truncated by 2^-127; sin h = h·S by 2^-125 more: |sin h| within 2^-122 + 2^-7·2^-112.
// - the table entries are within 2^-128; each of the two products of the sum adds 2^-125.
// So for i ≥ 1 the absolute error is below 2^-111, against a result of at least
// sin(1/128) > 2^-7.01 (the cosine at least cos(π/4)): relative below 2^-104. For i = 0 the
// cosine is C(z) (≥ 1 − 2^-15, error 2^-112); the sine is h·S(z) with h normalised from its 256
// bits (2^-127 relative), S within 2^-112 of a value near 1 and the product within 2^-126:
// relative below 2^-111. The rounding to 64 bits is then right wherever the exact value lies
// more than 2^-104 relative from a midpoint, that is wherever fewer than 104 − 64 = 40 bits
// beyond the significand decide it; cyclix's hardest angles need 30.3 (sine) and 27.8 (cosine).
// The second test measures the error of the value before rounding on the sample below.
#include "frame.h"
#include "sine.h"
#include "sine_reference.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <vector>

const char tool_name[] = "unit_sine";

namespace {

void expect_correctly_rounded(real x)
{
    extended s, c;
    reference_sine_cosine(x, s, c);
    EXPECT_TRUE(same_extended(sine(x), s)) << std::hexfloat << x;
    EXPECT_TRUE(same_extended(cosine(x), c)) << std::hexfloat << x;
}

// The angles whose rounding needs the most bits beyond the significand: 30.3 for the sine
// (n = 2468, D = 7693) and 27.8 for the cosine (n = 1671, D = 9052).
TEST(Sine, HardestAnglesAreCorrectlyRounded)
{
    EXPECT_EQ(cyclix_angle(2468, 7693), 0x1.0202f9589f356p+1);
    EXPECT_EQ(cyclix_angle(1671, 9052), 0x1.28edaba17dec8p+0);
    for (real x : {0x1.0202f9589f356p+1, 0x1.28edaba17dec8p+0})
        expect_correctly_rounded(x);
}

// 0, the doubles around π/2, π, 3π/2 and 2π, where the results are as small as 6·10^-17 and
// the reduction must keep their relative precision; the smallest and largest angle cyclix
// forms; the edges of the table's steps (h = ±1/512); and, outside cyclix's angles, tiny and
// negative arguments and the edge of the domain.
std::vector<real> special_angles()
{
    std::vector<real> xs = {0.0,    -0.0,   0x1p-1074, 0x1p-61, 0x1p-30, -1.5,
                            -3.0,   7.9,    0x1.fffffffffffffp+2, 0x1p-9, 0x1.8p-8,
                            cyclix_angle(1, 32767), cyclix_angle(32766, 32767)};
    for (real m : {0x1.921fb54442d18p+0, 0x1.921fb54442d18p+1, 0x1.2d97c7f3321d2p+2,
                   0x1.921fb54442d18p+2, 0x1.f6a7a2955385ep+2})
        for (int d = -2; d <= 2; d++)
            xs.push_back(std::bit_cast<real>(std::bit_cast<std::uint64_t>(m) + d));
    for (int D : {4, 8, 12, 32764})
        for (int n : {D / 4, D / 2, 3 * D / 4})
            xs.push_back(cyclix_angle(n, D));
    return xs;
}

TEST(Sine, SpecialAnglesAreCorrectlyRounded)
{
    const std::vector<real> xs = special_angles();
    for (real x : xs)
        expect_correctly_rounded(x);
    EXPECT_TRUE(std::isnan(sine(8.0)));
    EXPECT_TRUE(std::isnan(cosine(NAN)));
}

// Every power of two and every prime below 1000 as a period, and 100 random periods.
std::vector<int> sample_periods()
{
    std::vector<int> periods;
    for (int D = 1; D <= 16384; D *= 2)
        periods.push_back(D);
    for (int D = 2; D < 1000; D++) {
        bool prime = true;
        for (int d = 2; d * d <= D; d++)
            prime = prime && D % d != 0;
        if (prime)
            periods.push_back(D);
    }
    std::mt19937 g(12);
    std::uniform_int_distribution<int> any(1, 32767);
    for (int i = 0; i < 100; i++)
        periods.push_back(any(g));
    return periods;
}

TEST(Sine, EveryAngleOfSamplePeriodsIsCorrectlyRounded)
{
    for (int D : sample_periods())
        for (int n = 0; n < D; n++) {
            const real x = cyclix_angle(n, D);
            extended s, c;
            reference_sine_cosine(x, s, c);
            ASSERT_TRUE(same_extended(sine(x), s)) << "sine, n " << n << " D " << D;
            ASSERT_TRUE(same_extended(cosine(x), c)) << "cosine, n " << n << " D " << D;
        }
}

// Both ways stay within the error they state, on the periods of the sample below 1000 and the
// special angles: |±m·2^exponent − exact| ≤ error·2^exponent. Prints how close they come.
TEST(Sine, BothWaysStayWithinTheirBounds)
{
    std::vector<real> xs = special_angles();
    for (int D : sample_periods())
        for (int n = 0; D < 1000 && n < D; n++)
            xs.push_back(cyclix_angle(n, D));
    mpfr_t mx, exact, got, bound;
    mpfr_inits2(400, mx, exact, got, bound, static_cast<mpfr_ptr>(nullptr));
    double worst[2] = {-1000, -1000}; // log2 of the largest error over its bound
    for (real x : xs)
        for (bool c : {false, true})
            for (int way = 0; way < 2; way++) {
                const sine_value v = way == 0 ? sine_quick(x, c) : sine_exact(x, c);
                mpfr_set_d(mx, x, MPFR_RNDN);
                c ? mpfr_cos(exact, mx, MPFR_RNDN) : mpfr_sin(exact, mx, MPFR_RNDN);
                mpfr_set_uj(got, static_cast<std::uint64_t>(v.m >> 64), MPFR_RNDN);
                mpfr_mul_2ui(got, got, 64, MPFR_RNDN);
                mpfr_add_ui(got, got, static_cast<std::uint64_t>(v.m), MPFR_RNDN);
                mpfr_mul_2si(got, got, v.exponent, MPFR_RNDN);
                if (v.negative)
                    mpfr_neg(got, got, MPFR_RNDN);
                mpfr_sub(got, got, exact, MPFR_RNDN);
                mpfr_abs(got, got, MPFR_RNDN);
                mpfr_set_uj(bound, v.error, MPFR_RNDN);
                mpfr_mul_2si(bound, bound, v.exponent, MPFR_RNDN);
                ASSERT_LE(mpfr_cmp(got, bound), 0)
                    << (way == 0 ? "quick" : "exact") << (c ? " cosine " : " sine ")
                    << std::hexfloat << x;
                if (!mpfr_zero_p(got) && !mpfr_zero_p(bound)) {
                    mpfr_div(got, got, bound, MPFR_RNDN);
                    mpfr_log2(got, got, MPFR_RNDN);
                    worst[way] = std::max(worst[way], mpfr_get_d(got, MPFR_RNDN));
                }
            }
    mpfr_clears(mx, exact, got, bound, static_cast<mpfr_ptr>(nullptr));
    std::printf("largest error: quick 2^%.1f of its bound, exact 2^%.1f of its bound\n",
                worst[0], worst[1]);
}

} // namespace
