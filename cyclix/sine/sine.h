// SPDX-License-Identifier: MIT
// The sine and cosine of cyclix's angles, correctly rounded to the extended format (to nearest)
// and computed with integer arithmetic only, so that they are the same on every host. The
// approximations' error bounds and the hard cases are derived beside their checks in
// unit_sine.cpp, and exhaustive_sine.cpp checks every angle cyclix forms.
#ifndef VELTRAND_SINE_H
#define VELTRAND_SINE_H

#include "frame.h"
#include "wide.h"

#include <cstdint>

// For |x| < 8; a larger x, an infinity or a not-a-number gives a not-a-number.
extended sine(real x);
extended cosine(real x);

// The steps inside, for the checks. A value before its rounding: ±m·2^exponent, within
// error·2^exponent of the exact sine or cosine (m = 0 for a zero).
struct sine_value {
    bool negative;
    wide m;
    int exponent;
    std::uint64_t error;
};
// The quick way (within 2^-79 for 1/512 ≤ |x| < 8, as the exact way below 2^-60, and an error
// of 2^64 − 1 between) and the exact way (within 2^-121, for |x| < 8).
sine_value sine_quick(real x, bool cosine);
sine_value sine_exact(real x, bool cosine);
// Whether every value within the error rounds to the same extended real as v.
bool rounding_decided(const sine_value &v);

#endif
