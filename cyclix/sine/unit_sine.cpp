// SPDX-License-Identifier: MIT
// cyclix's sine and cosine against MPFR: the hardest angles, the special ones, and every angle
// of a sample of periods must give the correctly rounded extended value; both ways of computing
// them must stay within the errors they state.
//
// The quick way, for 1/512 ≤ |x| < 8: |x| = i/256 + h with |h| ≤ 2^-9, exact in units of 2^-61,
// z = h² ≤ 2^-18, and a, b the function's own and the other's value at i/256 (b = −sin for the
// cosine) from a table with 126 fraction bits, each within 2^-127. The result
// a + b·h − a·(1 − C) − b·h·(1 − S) is within 2^-79 (absolute):
//   z = h² cut to 2^-80 (h is exact), z² within 2^-80 + 2·z·2^-80 < 2^-79.99.
//   1 − C = z/2 − z²·(1/24 − z/720), in units of 2^-82: z/2 within 2^-81 (z's cut); the
//   bracket, 1/24 rounded to 2^-67 and z/720 cut to 2^-66, within 2^-65.4, which z² ≤ 2^-36
//   makes 2^-101.4; z²'s error over 24, 2^-84.58; the product's cut, 2^-82; z⁴/8!, left out,
//   below 2^-87.3. In all within 2^-80.33.
//   1 − S = z/6 − z²·(1/120 − z/5040), in units of 2^-74: two cuts of 2^-74; 1/6 rounded to
//   2^-59, times z, 2^-77; z's error over 6, 2^-82.58; z²'s error over 120, 2^-86.9; the bracket's
//   error times z², 2^-93; z⁴/9!, left out, below 2^-90.5. In all within 2^-72.91, and below
//   2^-20.58 itself.
//   b·h from both words of b, with h in units of 2^-64: the table's 2^-127 times |h|, and a cut
//   of 2^-126.
//   a·(1 − C) from a's high word, taken so that the low word is at most 2^63 either way (2^-63,
//   times 1 − C ≤ 2^-19: 2^-82), with the error of 1 − C: within 2^-79.94.
//   b·h·(1 − S) from b's high word times h, cut to 2^-70 (within 2^-69.68, times 1 − S: 2^-90.26),
//   with |b·h| ≤ 2^-9 times the error of 1 − S (2^-81.91): within 2^-81.9.
//   The two products summed and cut once to 2^-126, and a's own 2^-127.
// The sum is below 2^-79.61, under the stated 2^-79 (2^47 units of 2^-126). The bound is
// absolute, so the rounding test widens it by the normalising shift; results below 2^-13, and
// every |x| below 1/512 (cyclix forms a few: n/D < 1/3217), go to the exact way. The test below
// finds the largest error at 2^-1.6 of the bound.
//
// The exact way, for 2^-60 ≤ |x| < 8: r = |x| − k·π/2 and r = i/256 + h, bounds absolute for
// results with 127 fraction bits, relative to the normalised |r| for the sine at i = 0. r from
// 256-bit words is within 2^-254, against |r| ≥ 2^-54 for k ≥ 1 (at the double nearest π/2);
// h with 127 fraction bits within 2^-127, z within 2^-125. Each truncated
// product of 128-bit words is within 2^-125; the Horner steps of S and C (degree 5 in z, the
// first term left out below 2^-136) add little more, as each step's error is multiplied by
// z ≤ 2^-18: S and C within 2^-124.3. sin h = h·S within 2^-124.6, and a·C ± b·sin h within
// 2^-122.6, under the stated 2^-121 (64 units). For i = 0 the sine |r|·S, |r| normalised from its
// 256 bits, is within 2^-123.6 relative. Results from i ≥ 1 are at least sin(2^-9) > 2^-9.01, so
// the relative error is below 2^-112: the rounding to 64 bits is decided wherever fewer than
// 112 − 64 = 48 bits beyond the significand decide it. cyclix's hardest angles need 30.3 (sine)
// and 27.8 (cosine); exhaustive_sine.cpp checks every one of its angles.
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
// the reduction must keep their relative precision, and angles near them; the smallest and largest angle cyclix
// forms; the edges of the tables' steps (h = ±1/512, the largest |h| the quick way's products
// meet) and of the quick way's domain; and, outside cyclix's angles, tiny and negative arguments
// and the edge of the domain.
std::vector<real> special_angles()
{
    std::vector<real> xs = {0.0,    -0.0,   0x1p-1074, 0x1p-61, 0x1p-30, -1.5,
                            -3.0,   7.9,    0x1.fffffffffffffp+2, 0x1p-9, 0x1.8p-8,
                            0x1.ffffffffffffep-10, 0x1.ffcp+2, -0x1.ffcp+0, 0x1.ffbffffffffffp+2,
                            cyclix_angle(1, 32767), cyclix_angle(32766, 32767)};
    // Near them too, where a result of 2^-14 … 2^-20 leaves the quick way's bound, scaled up
    // by the normalisation, too wide to decide.
    for (real m : {0x1.921fb54442d18p+0, 0x1.921fb54442d18p+1, 0x1.2d97c7f3321d2p+2,
                   0x1.921fb54442d18p+2, 0x1.f6a7a2955385ep+2}) {
        for (int d = -2; d <= 2; d++)
            xs.push_back(std::bit_cast<real>(std::bit_cast<std::uint64_t>(m) + d));
        for (int k = 14; k <= 21; k++)
            for (real d : {0x1p0, -0x1.9e3779b97f4a7p0, 0x1.5bf0a8b145769p0})
                xs.push_back(m + std::ldexp(d, -k));
    }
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

// The quick way's domain, 1/512 ≤ |x| < 8, is chosen from the biased exponent alone: the
// doubles on both sides of each edge and of the edges one exponent farther out, of both signs,
// are correctly rounded below 8, and from 8 on both functions give a not-a-number, however far
// out. (sin 8 alone would not show a wider domain: past 8 the quick way's |x| loses its top
// bits, and index 0 gives a sine of 0, which goes to the exact way, but a cosine of 1.)
TEST(Sine, QuickDomainEdgesHoldOnBothSides)
{
    const auto step = [](real x, int d) { return std::bit_cast<real>(std::bit_cast<std::uint64_t>(x) + d); };
    for (real edge : {0x1p-10, 0x1p-9, 8.0, 16.0})
        for (int d = -2; d <= 2; d++)
            for (real sign : {1.0, -1.0}) {
                const real x = sign * step(edge, d);
                if (std::fabs(x) < 8.0) {
                    expect_correctly_rounded(x);
                } else {
                    EXPECT_TRUE(std::isnan(sine(x))) << std::hexfloat << x;
                    EXPECT_TRUE(std::isnan(cosine(x))) << std::hexfloat << x;
                }
            }
    for (real x : {8.5, 9.0, 17.0, 1e300, real(INFINITY), real(-INFINITY), real(NAN), real(-NAN)}) {
        EXPECT_TRUE(std::isnan(sine(x))) << std::hexfloat << x;
        EXPECT_TRUE(std::isnan(cosine(x))) << std::hexfloat << x;
    }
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

// Both ways stay within the error they state, on the periods of the sample below 1000, the
// special angles and random doubles of the whole domain, of both signs (with all 53 bits, so
// that every bit of h counts): |±m·2^exponent − exact| ≤ error·2^exponent. Prints how close
// they come.
TEST(Sine, BothWaysStayWithinTheirBounds)
{
    std::vector<real> xs = special_angles();
    for (int D : sample_periods())
        for (int n = 0; D < 1000 && n < D; n++)
            xs.push_back(cyclix_angle(n, D));
    std::mt19937_64 g(20);
    std::uniform_real_distribution<real> any(-8.0, 8.0);
    for (int j = 0; j < 20000; j++)
        xs.push_back(any(g));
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
