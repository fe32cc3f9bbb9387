// Lehmer's multiplicative generator with multiplier 16807 and modulus 2^31 − 1, the minimal
// standard, stepped by Schrage's decomposition.
#include "uniform.h"

extended uniform_next(std::int32_t &seed)
{
    // 2147483647 = 16807·127773 + 2836 with 2836 < 127773, so 16807·k and 2836·j each stay
    // below 2^31 in magnitude for every 32-bit seed, and their difference is 16807·seed modulo
    // 2147483647 up to one modulus. Division truncates toward zero: a negative seed gives a
    // negative j and k and lands in the cycle of its residue.
    const std::int32_t k = seed % 127773;
    const std::int32_t j = seed / 127773;
    seed = 16807 * k - 2836 * j;
    if (seed < 0)
        seed += 2147483647;
    return static_cast<extended>(seed) / 2147483647.0L;
}
