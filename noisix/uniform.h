// SPDX-License-Identifier: MIT
// The minimal standard uniform generator: Lehmer's multiplicative generator with multiplier
// 16807 and modulus 2^31 − 1, one step of the caller's 32-bit seed.
#ifndef VELTRAND_UNIFORM_H
#define VELTRAND_UNIFORM_H

#include "frame.h"
#include "wide.h"

#include <bit>
#include <cstdint>

// q = s / (2^31 − 1) for a state s in 0 … 2^31 − 2, rounded once to extended precision, times
// 2^twos (0 or 1): doubled exactly, and at no cost, since the doubling moves the exponent alone.
// On the x87 q is its own division, which the precision control rounds once to 64 bits, by the
// modulus or by its half (a double, exactly): the short path there. In the software form a
// division is the slowest step of a sample, and q comes from integers instead. Since
// 1 / (2^31 − 1) = 2^-31 + 2^-62 + 2^-93 + …, the binary digits of q are those of s, 31 wide,
// repeated without end: from s's leading one, its significand is the next 64 digits, and the
// 65th decides the rounding, because the digits after it are never all zeros (s is not 0), so q
// is never halfway between two extended values. Nor does rounding up carry out of the
// significand: its 64 digits would all be ones, and so would s's 31.
inline extended quotient_by_modulus(std::int32_t s, int twos = 0)
{
#if VELTRAND_X87
    return extended(s) / extended(twos == 0 ? 2147483647.0 : 1073741823.5);
#else
    if (s == 0)
        return make_extended(false, 0, 0);
    const auto digits = static_cast<std::uint64_t>(s);
    const int lead = std::countl_zero(digits) - 33; // the zeros above s's leading one, of its 31
    // Four copies of the 31 digits side by side in two words, from bit 97 of the pair down to
    // bit 4, none overlapping another; then the first one's leading digit moved to the top:
    // 94 digits or more, of which 65 are needed.
    const std::uint64_t high = digits << 33 | digits << 2 | digits >> 29, low = digits << 35 | digits << 4;
    const std::uint64_t top = high << lead | (low >> 1) >> (63 - lead), next = low << lead;
    const std::uint64_t significand = top + (next >> 63);
    // q lies in [2^(-1-lead), 2^-lead).
    return make_extended(false, extended_bias - 1 - lead + twos, significand);
#endif
}

// 2q − 1 for the state's quotient q, rounded once to extended: in [−1, 1), the draw centred on 0
// and doubled. On the x87 the subtraction itself. In the software form the same difference in
// units of 2^-64, from 2q's significand g and the place of its leading one, lead (0 to 30) below
// the units. For lead 0, 2q = g·2^-63 lies in [1, 2), and 2q − 1 is exactly 2g − 2^64, g shifted
// left in one word. Otherwise 2q lies below 1 and 2q·2^64 is g / 2^(lead − 1): whole for lead
// 1, where 1 − 2q is exact too; from lead 2 on, where 1 − 2q lies in (1/2, 1) and keeps the
// 64-bit place of units of 2^-64, it is rounded to a whole number at nearest, ties to even (the
// parity of 2^64 less it is its own), which is the subtraction's one rounding. The difference
// then takes its leading one to the top: exactly, as it fits in one word.
inline extended centred_quotient_by_modulus(std::int32_t s)
{
#if VELTRAND_X87
    return quotient_by_modulus(s, 1) - extended(1.0);
#else
    if (s == 0)
        return make_extended(true, extended_bias, extended_leading_bit);
    const extended_parts q = split_extended(quotient_by_modulus(s, 1)); // in [2^-lead, 2^(1-lead))
    const int lead = extended_bias - q.biased_exponent;
    const std::uint64_t g = q.significand, half = extended_leading_bit;
    const int shift = lead - (lead != 0);
    const std::uint64_t whole = g >> shift, below = (g << (63 - shift)) << 1;
    const std::uint64_t nearest = whole + ((below > half) | ((below == half) & whole & 1));
    // Never 0: 2q is 1 only where 2s is the odd modulus. Chosen by a mask, not a branch: lead
    // is 0 for half the states, as good as at random.
    const std::uint64_t below_one = 0 - static_cast<std::uint64_t>(lead != 0);
    const std::uint64_t difference = (g << 1 & ~below_one) | ((0 - nearest) & below_one);
    const int lz = std::countl_zero(difference);
    return make_extended(lead != 0, extended_bias - 1 - lz, difference << lz);
#endif
}

// Advances seed to 16807·seed mod (2^31 − 1), the non-negative residue, in 0 … 2^31 − 2.
//
// The residue is formed in 64 bits: 16807·s + 16808·(2^31 − 1) is positive and below 2^46 for
// every 32-bit s and has the same residue, and since 2^31 leaves 1, a number's residue is that
// of its low 31 bits plus the rest, which is below twice the modulus, so one subtraction ends
// it. A negative seed thus lands in the cycle of its residue, and multiples of the modulus give
// the fixed state 0.
inline void uniform_step(std::int32_t &seed)
{
    constexpr std::int64_t modulus = 2147483647;
    const std::int64_t x = 16807 * std::int64_t(seed) + 16808 * modulus;
    std::int64_t r = (x & modulus) + (x >> 31);
    if (r >= modulus)
        r -= modulus;
    seed = static_cast<std::int32_t>(r);
}

// One step, and the new state divided by 2147483647 in extended precision, not rounded to a
// double; or that doubled, less 1, rounded once.
inline extended uniform_next(std::int32_t &seed)
{
    uniform_step(seed);
    return quotient_by_modulus(seed);
}
inline extended uniform_next_centred(std::int32_t &seed)
{
    uniform_step(seed);
    return centred_quotient_by_modulus(seed);
}

#endif
