// SPDX-License-Identifier: MIT
// The generator step in-process: the published check value, the standard library's engine of
// the same recurrence, the seeds outside the proper domain, and the whole period, each state's
// quotient and centred draw.
#include "uniform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr std::int64_t modulus = 2147483647;

// The exact quotient a step must return for a state, formed here in extended precision.
extended quotient(std::int32_t state)
{
    return static_cast<extended>(state) / 2147483647.0;
}

// The centred draw a step must return for a state: the quotient doubled, less 1, each step
// rounded to extended.
extended centred(std::int32_t state)
{
    return quotient(state) * extended(2.0) - extended(1.0);
}

// 16807^n mod (2^31 − 1): the state n steps after seed 1.
std::int32_t state_after(std::int64_t n)
{
    std::int64_t result = 1, base = 16807;
    for (; n > 0; n >>= 1) {
        if (n & 1)
            result = result * base % modulus;
        base = base * base % modulus;
    }
    return static_cast<std::int32_t>(result);
}

TEST(Uniform, PublishedCheckValueAfterTenThousandSteps)
{
    std::int32_t seed = 1;
    for (int n = 0; n < 10000; ++n)
        uniform_next(seed);
    EXPECT_EQ(seed, 1043618065);
}

// Over the proper domain the step is the engine's step, state by state, and the result is the
// unrounded extended quotient of the new state. The seeds sit at both ends of the domain, either
// side of the multiples of 127773 (2^31 − 1 = 16807·127773 + 2836), where the product 16807·s
// passes a multiple of 2^31 and the part folded down from above bit 31 steps, and spread evenly
// in between.
TEST(Uniform, FollowsTheStandardEngineFromSeedsOfTheProperDomain)
{
    std::vector<std::int32_t> seeds = {1,       2,         127772,     127773,     127774,
                                       255546,  2147480811, 2147480810, 2147483645, 2147483646};
    for (std::int32_t i = 0; i < 300; ++i)
        seeds.push_back(1 + i * 7158278);
    for (std::int32_t start : seeds) {
        SCOPED_TRACE(start);
        std::minstd_rand0 engine(static_cast<std::minstd_rand0::result_type>(start));
        std::int32_t seed = start, centred_seed = start;
        for (int n = 0; n < 2000; ++n) {
            const extended u = uniform_next(seed);
            ASSERT_EQ(seed, static_cast<std::int32_t>(engine())) << "step " << n;
            ASSERT_EQ(u, quotient(seed)) << "step " << n;
            ASSERT_EQ(uniform_next_centred(centred_seed), centred(seed)) << "step " << n;
            ASSERT_GT(u, 0.0);
            ASSERT_LT(u, 1.0);
        }
    }
}

// A negative seed is used as it is and lands in the cycle of its residue: from the first step on
// it follows the engine seeded with that residue.
TEST(Uniform, NegativeSeedsFollowTheCycleOfTheirResidue)
{
    std::vector<std::int32_t> seeds = {-1, -2, -127772, -127774, -2147483646, -2147483648};
    for (std::int32_t i = 1; i < 200; ++i)
        seeds.push_back(-i * 10737418);
    for (std::int32_t start : seeds) {
        SCOPED_TRACE(start);
        const std::int64_t residue = (start % modulus + modulus) % modulus;
        std::minstd_rand0 engine(static_cast<std::minstd_rand0::result_type>(residue));
        std::int32_t seed = start;
        for (int n = 0; n < 200; ++n) {
            const extended u = uniform_next(seed);
            ASSERT_EQ(seed, static_cast<std::int32_t>(engine())) << "step " << n;
            ASSERT_EQ(u, quotient(seed)) << "step " << n;
        }
    }
}

// The seeds where the fold of the 64-bit product into the residue, the ends of the 32-bit range
// or a multiple of the modulus decide the step; the engine seeds some of these differently, so
// they stand as a table.
struct step_case {
    std::int32_t seed;
    std::int32_t next;
};

const step_case step_cases[] = {
    {1, 16807},
    {16807, 282475249},
    {282475249, 1622650073},
    {1622650073, 984943658},
    {984943658, 1144108930},
    {127773, 2147480811},  // 16807·seed just below the modulus
    {127772, 2147464004},  // one multiplier below that
    {-127773, 2836},       // a negative product, lifted by the multiple of the modulus added
    {-1, 2147466840},
    {2147483646, 2147466840},
    {-2147483648, 2147466840},
    {0, 0},
    {2147483647, 0},
    {-2147483647, 0},
};

TEST(Uniform, BoundarySeedsStepToTheirResidueTimesTheMultiplier)
{
    for (const step_case &c : step_cases) {
        SCOPED_TRACE(c.seed);
        std::int32_t seed = c.seed;
        const extended u = uniform_next(seed);
        EXPECT_EQ(seed, c.next);
        EXPECT_EQ(u, quotient(c.next));
    }
}

// 0 is a fixed point, and the two multiples of the modulus fall into it at once.
TEST(Uniform, ZeroIsAFixedPoint)
{
    for (std::int32_t start : {0, 2147483647, -2147483647}) {
        SCOPED_TRACE(start);
        std::int32_t seed = start;
        for (int n = 0; n < 5; ++n) {
            EXPECT_EQ(uniform_next(seed), 0.0);
            EXPECT_EQ(seed, 0);
        }
    }
}

// The whole period from seed 1, walked in pieces that start at states computed by modular
// powers: every state stays in 1 … 2^31 − 2, none returns to 1 early, and the last piece ends
// on 1 after exactly 2^31 − 2 steps. The period takes every state but 0 once, so checking each
// step's value checks the quotient for all of them. The pieces run as separate tests.
class UniformPeriod : public ::testing::TestWithParam<int> {};

constexpr int period_pieces = 16;

TEST_P(UniformPeriod, WalksThePeriodWithoutAnEarlyReturn)
{
    const std::int64_t period = modulus - 1;
    const std::int64_t first = period * GetParam() / period_pieces;
    const std::int64_t last = period * (GetParam() + 1) / period_pieces;
    std::int32_t seed = state_after(first);
    for (std::int64_t n = first + 1; n < last; ++n) {
        const extended u = uniform_next(seed);
        if (seed <= 1 || seed > 2147483646)
            FAIL() << "state " << seed << " after " << n << " steps";
        if (u != quotient(seed))
            FAIL() << "value of state " << seed;
        if (centred_quotient_by_modulus(seed) != u * extended(2.0) - extended(1.0))
            FAIL() << "centred value of state " << seed;
    }
    const extended u = uniform_next(seed);
    EXPECT_EQ(u, quotient(seed));
    EXPECT_EQ(seed, state_after(last));
    if (last == period)
        EXPECT_EQ(seed, 1);
    else
        EXPECT_NE(seed, 1);
}

INSTANTIATE_TEST_SUITE_P(Pieces, UniformPeriod, ::testing::Range(0, period_pieces));

} // namespace
