// SPDX-License-Identifier: MIT
// The double-extended format's layout in memory: a 64-bit significand with its leading bit
// explicit, then a 16-bit word of the sign bit and a 15-bit exponent biased by 16383. Built and
// taken apart in memory, so no floating-point instruction is involved.
#include "frame.h"

#include <cstring>

#if defined(__x86_64__)

long double x87_make(bool negative, int biased_exponent, std::uint64_t significand)
{
    unsigned char bytes[sizeof(long double)] = {};
    const auto top = static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased_exponent);
    std::memcpy(bytes, &significand, 8);
    std::memcpy(bytes + 8, &top, 2);
    long double x;
    std::memcpy(&x, bytes, sizeof x);
    return x;
}

extended_parts x87_split(long double x)
{
    std::uint64_t significand;
    std::uint16_t top;
    std::memcpy(&significand, &x, 8);
    std::memcpy(&top, reinterpret_cast<const char *>(&x) + 8, 2);
    return {(top & 0x8000) != 0, top & 0x7fff, significand};
}
#endif
