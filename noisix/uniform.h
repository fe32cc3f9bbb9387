// The minimal standard uniform generator: one step of the caller's 32-bit seed.
#ifndef VELTRAND_UNIFORM_H
#define VELTRAND_UNIFORM_H

#include "frame.h"

#include <cstdint>

// Advances seed to 16807·seed mod (2^31 − 1), taken in 0 … 2^31 − 2, and returns the new state
// divided by 2147483647 in extended precision, unrounded.
extended uniform_next(std::int32_t &seed);

#endif
