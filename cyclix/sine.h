// The sine and cosine of a cyclix angle, a double in [0, 2π), in extended precision. The
// library's own functions reduce every argument beyond π/4 with a general routine meant for
// any size; here the angle is reduced by quarter turns, and the library's functions are
// called on the remainder, where they go straight to their polynomials.
#ifndef VELTRAND_SINE_H
#define VELTRAND_SINE_H

#include "frame.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#if VELTRAND_X87
// π as 4·atan(1) in extended; rounded to a double it is the double nearest π.
inline extended pi_extended()
{
    return atanl(1.0L) * 4.0L;
}

// The library's own sine or cosine of the angle.
inline extended library_sine_of_angle(real x, bool cosine)
{
    return cosine ? cosl(x) : sinl(x);
}

// π/2 in three parts. The first two keep 62 bits, so that k·part is exact for k ≤ 4 and
// x − k·first is exact too (x and k·first are within a factor of two of each other).
constexpr extended half_pi_1 = 0xc.90fdaa22168c234p-3L;
constexpr extended half_pi_2 = 0xc.4c6628b80dc1cd0p-67L;
constexpr extended half_pi_3 = 0x9.48127044533e63ap-130L;

// The largest doubles below π/4, 3π/4, 5π/4 and 7π/4: an angle above the j-th is nearer to
// a larger multiple of π/2.
constexpr real octant_edge[] = {0x1.921fb54442d18p-1, 0x1.2d97c7f3321d2p+1, 0x1.f6a7a2955385ep+1,
                                0x1.5fdbbe9bba775p+2};

// sin(x), or cos(x) when cosine is set, for 0 ≤ x < 2π.
inline extended sine_of_angle(real x, bool cosine)
{
    const int k = (x > octant_edge[0]) + (x > octant_edge[1]) + (x > octant_edge[2]) +
                  (x > octant_edge[3]);
    const extended kk = k;

    // r = x − k·π/2 as hi + lo. t is exact, and so is the first difference's error term.
    const extended t = x - kk * half_pi_1;
    const extended u = kk * half_pi_2;
    const extended r0 = t - u;
    const extended b = r0 - t;
    const extended e = (t - (r0 - b)) - (u + b);
    const extended lo0 = e - kk * half_pi_3;
    const extended hi = r0 + lo0;
    const extended lo = lo0 - (hi - r0);

    // The library's polynomials for |r| < 0.1484375 do without the low part; above that it
    // enters at first order: sin(hi + lo) = sin hi + lo·cos hi, cos(hi + lo) = cos hi − lo·sin hi.
    const bool wide = std::fabs(hi) >= 0.1484375L;
    const int quarter = (k + cosine) & 3;
    extended s;
    if (quarter & 1) {
        s = cosl(hi);
        if (wide)
            s = s - lo * hi;
    } else {
        s = sinl(hi);
        if (wide)
            s = s + lo * (1.0L - hi * hi / 2.0L);
    }
    return quarter & 2 ? -s : s;
}

// Whether a change of y by a few units in its last place could change its rounding to a double:
// y lies within eight units of a midpoint between two doubles, or in the doubles' denormal range,
// where the rounding place moves. sine_of_angle and the library can differ in the last bit.
inline bool near_double_midpoint(extended y)
{
    std::uint64_t significand;
    std::uint16_t exponent;
    std::memcpy(&significand, &y, 8);
    std::memcpy(&exponent, reinterpret_cast<const char *>(&y) + 8, 2);
    exponent &= 0x7fff;
    const unsigned below = significand & 0x7ff;
    return (exponent < 16383 - 1021 && significand != 0) || (below > 0x3f8 && below < 0x408);
}

#else
// The software form takes the host's long double sine and cosine, at least as precise as
// extended, and rounds them to extended: a magnitude of at most 1 and never a denormal.
inline extended extended_of_host(long double v)
{
    if (v == 0)
        return make_extended(std::signbit(v), 0, 0);
    int e;
    const long double f = std::frexp(std::fabs(v), &e); // in [0.5, 1)
    long double scaled = std::rint(std::ldexp(f, 64));  // in [2^63, 2^64]
    if (scaled == std::ldexp(1.0L, 64)) {
        scaled = std::ldexp(1.0L, 63);
        e++;
    }
    return make_extended(std::signbit(v), e - 1 + 16383, static_cast<std::uint64_t>(scaled));
}

inline extended pi_extended()
{
    return 0x1.921fb54442d18p+1;
}

inline extended library_sine_of_angle(real x, bool cosine)
{
    return extended_of_host(cosine ? std::cos(static_cast<long double>(x)) : std::sin(static_cast<long double>(x)));
}

inline extended sine_of_angle(real x, bool cosine)
{
    return library_sine_of_angle(x, cosine);
}

inline bool near_double_midpoint(extended)
{
    return false;
}
#endif

#endif
