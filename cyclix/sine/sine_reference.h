// SPDX-License-Identifier: MIT
// What the sine checks share: cyclix's angles, formed as the tool forms them, and MPFR's
// correctly rounded sine and cosine as the reference.
#ifndef VELTRAND_SINE_REFERENCE_H
#define VELTRAND_SINE_REFERENCE_H

#include "cyclix_angle.h"
#include "frame.h"

#include <mpfr.h>

#include <cstring>

// sin x and cos x rounded to the 64-bit significand, to nearest.
inline void reference_sine_cosine(real x, extended &s, extended &c)
{
    mpfr_t mx, ms, mc;
    mpfr_inits2(64, mx, ms, mc, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(mx, x, MPFR_RNDN);
    mpfr_sin_cos(ms, mc, mx, MPFR_RNDN);
    s = mpfr_get_ld(ms, MPFR_RNDN);
    c = mpfr_get_ld(mc, MPFR_RNDN);
    mpfr_clears(mx, ms, mc, static_cast<mpfr_ptr>(nullptr));
}

// Bit for bit, so that the sign of a zero counts.
inline bool same_extended(extended a, extended b)
{
    return std::memcmp(&a, &b, 10) == 0;
}

#endif
