// SPDX-License-Identifier: MIT
// The minimal standard uniform generator: Lehmer's multiplicative generator with multiplier
// 16807 and modulus 2^31 − 1, one step of the caller's 32-bit seed.
#ifndef VELTRAND_UNIFORM_H
#define VELTRAND_UNIFORM_H

#include "frame.h"

#include <cstdint>

// q = s / (2^31 − 1) for a state s in 0 … 2^31 − 2, rounded once to extended precision, without
// a division, the slowest step of a sample. Since 1 / (2^31 − 1) = 2^-31 + 2^-62 + 2^-93 + …,
// q is s·(2^-31 + 2^-62) plus the rest q·2^-62. The rest is taken as s·(2^-93 + 2^-124); both
// products are exact in extended (31 bits times 32), so the sum misses only the series from
// 2^-155 on, q·2^-124. Its one rounding still gives q rounded, because q, a fraction whose
// denominator is the odd modulus, lies more than 2^-96·q away from every halfway point between
// two extended values.
inline extended quotient_by_modulus(std::int32_t s)
{
    const extended x = s;
    return x * 0x1.00000002p-31 + x * 0x1.00000002p-93;
}

// Advances seed to 16807·seed mod (2^31 − 1), the non-negative residue, in 0 … 2^31 − 2, and
// returns the new state divided by 2147483647 in extended precision, not rounded to a double.
//
// The residue is formed in 64 bits: 16807·s + 16808·(2^31 − 1) is positive and below 2^46 for
// every 32-bit s and has the same residue, and since 2^31 leaves 1, a number's residue is that
// of its low 31 bits plus the rest, which is below twice the modulus, so one subtraction ends
// it. A negative seed thus lands in the cycle of its residue, and multiples of the modulus give
// the fixed state 0.
inline extended uniform_next(std::int32_t &seed)
{
    constexpr std::int64_t modulus = 2147483647;
    const std::int64_t x = 16807 * std::int64_t(seed) + 16808 * modulus;
    std::int64_t r = (x & modulus) + (x >> 31);
    if (r >= modulus)
        r -= modulus;
    seed = static_cast<std::int32_t>(r);
    return quotient_by_modulus(seed);
}

#endif
