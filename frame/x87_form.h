// SPDX-License-Identifier: MIT
// The x87 form of the arithmetic: extended is long double, computed by the x87 with a 64-bit
// significand, rounding to nearest and its invalid-operation, zero-divide and overflow traps
// unmasked (x87_form.cpp sets it up). A fault is the hardware's trap: the host's handler passes
// the state it saved to report_trap (x87_form.cpp), which names the fault.
#ifndef VELTRAND_X87_FORM_H
#define VELTRAND_X87_FORM_H

#include "extended_format.h"

#include <cstdint>

static_assert(long_double_is_extended, "long double must be the double-extended format with a 64-bit significand");
using extended = long double;

// Builds a value from its fields, and takes one apart, without any arithmetic.
extended make_extended(bool negative, int biased_exponent, std::uint64_t significand);
extended_parts split_extended(extended x);

// A count that many quotients share as their divisor: on the x87, the count itself, the
// operand of the x87's division by a 16-bit integer in memory (the same quotient as by the
// count converted first).
struct extended_divisor {
    std::int16_t value;
};
inline extended_divisor make_divisor(std::int16_t d)
{
    return {d};
}
inline extended operator/(extended a, const extended_divisor &d)
{
    __asm__("fidivs %1" : "+t"(a) : "m"(d.value));
    return a;
}

// A double that many lines share as an operand: on the x87, the double itself, the memory
// operand of the x87's product and sum (the same as converting it to extended first). Converted
// once ahead of a loop, the compiler would keep the extended copy in memory across the line's
// calls, and load its 10 bytes at every line: microcoded on x86, a few nanoseconds a line.
struct extended_operand {
    double value;
};
inline extended_operand make_operand(double r)
{
    return {r};
}
inline extended operator*(extended x, const extended_operand &r)
{
    __asm__("fmull %1" : "+t"(x) : "m"(r.value));
    return x;
}
inline extended operator+(extended x, const extended_operand &r)
{
    __asm__("faddl %1" : "+t"(x) : "m"(r.value));
    return x;
}

// Rounds to a double, to nearest with ties to even. An overflow here is a fault, and the
// wait makes the x87 deliver it now, before the caller can use the unwritten value. The "+m"
// operand makes the compiler store the double (the rounding x87 store) before the wait and
// read it back after it.
inline double round_real(extended x)
{
    double r = x;
    __asm__ volatile("fwait" : "+m"(r));
    return r;
}

// (k·a)/d rounded to a double, each step rounded to extended: a ramp's sample and cyclix's angle.
inline double round_scaled_quotient(std::int16_t k, const extended_operand &a, const extended_divisor &d)
{
    return round_real(static_cast<extended>(k) * a / d);
}

// Truncates toward zero to a 64-bit signed integer and keeps its low 16 bits, read as signed.
// A value outside the 64-bit range, an infinity or a not-a-number is an invalid operation. The
// conversion is the x87's own integer store, with the rounding control set to chop for it: in
// C++ such a conversion would be undefined, and here it must fault. The wait delivers the fault
// before the integer is used.
inline std::int16_t trunc_count(extended x)
{
    std::int64_t i;
    std::uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    const std::uint16_t chop = cw | 0x0c00;
    __asm__ volatile("fldcw %2\n\t"
                     "fistpll %0\n\t"
                     "fldcw %3\n\t"
                     "fwait"
                     : "=m"(i)
                     : "t"(x), "m"(chop), "m"(cw)
                     : "st");
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint64_t>(i)));
}

// The precision, the rounding and the traps of a run, with no flag left pending.
void arithmetic_setup();

#endif
