// SPDX-License-Identifier: MIT
// cyclix's angles, formed as the tool forms them, for the sine checks. The x87 form's: the
// steps are long double arithmetic.
#ifndef VELTRAND_CYCLIX_ANGLE_H
#define VELTRAND_CYCLIX_ANGLE_H

#include "frame.h"

// π/4 correctly rounded to extended; four times it, rounded to a double, is cyclix's π.
constexpr extended reference_quarter_pi = 0xc.90fdaa22168c235p-4L;

// ((2π)·n)/D with each step rounded to extended, then to a double, as cyclix forms its angles.
inline real cyclix_angle(int n, int D)
{
    const real pi = static_cast<real>(reference_quarter_pi * 4.0L);
    extended theta = 2.0L * pi;
    theta = theta * n;
    theta = theta / D;
    return static_cast<real>(theta);
}

#endif
