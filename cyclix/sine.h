// The sine and cosine of cyclix's angles, correctly rounded to the extended format (to nearest)
// and computed with integer arithmetic only, so that they are the same on every host. The
// approximation, its error bound and the hard cases are described beside their checks, in
// tests/unit_sine.cpp and tests/exhaustive_sine.cpp.
#ifndef VELTRAND_SINE_H
#define VELTRAND_SINE_H

#include "frame.h"

#include <cstdint>

// For |x| < 8; a larger x, an infinity or a not-a-number gives a not-a-number.
extended sine(real x);
extended cosine(real x);

// The value before its rounding to the extended format: ±m·2^exponent, m a 128-bit integer
// with its top bit set (m = 0 for a zero). Its relative error is below 2^-110 (tests/unit_sine).
struct sine_value {
    bool negative;
    unsigned __int128 m;
    int exponent;
};
sine_value sine_unrounded(real x, bool cosine);

#endif
