// SPDX-License-Identifier: MIT
// The differential checks' source of operands: 64 random bits at a time from a seed (splitmix64),
// the same sequence on every host.
#ifndef VELTRAND_RANDOM_BITS_H
#define VELTRAND_RANDOM_BITS_H

#include <cstdint>

struct random_bits {
    std::uint64_t state;
    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        return z ^ (z >> 31);
    }
    unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }
};

#endif
