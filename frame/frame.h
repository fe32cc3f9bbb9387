// SPDX-License-Identifier: MIT
// What a Veltrand tool uses of the frame: the argument readers, the value-line writer, the usage
// text, and the arithmetic model every tool computes under. A tool includes this header and no
// other of the frame's. The frame keeps the rest to itself in frame_internal.h: the run's
// set-up, standard output, the fault report and the host, and where each of its rules lives.
#ifndef VELTRAND_FRAME_H
#define VELTRAND_FRAME_H

#include <bit>
#include <cstddef>
#include <cstdint>

// The arithmetic model. Every expression is evaluated in `extended`; a value becomes a `real`
// only where a tool stores it or passes it on, and only through round_real. The form that
// computes it is chosen once, in frame/CMakeLists.txt: the x87 on x86 (x87_form.h), the
// software form everywhere else and where the build asks for it (soft_form.h). Each gives the
// same results, not-a-numbers and faults, and each provides:
//   extended                        the type
//   make_extended, split_extended   a value built from its fields and taken apart, without any
//                                   arithmetic (the fields: extended_format.h)
//   round_real, trunc_count         the conversions to a double and to a count, faulting as the
//                                   x87's stores do
//   extended_divisor, make_divisor  a count that many quotients share as divisor, and operator/:
//                                   the same quotients as by its value, formed faster where it pays
//   extended_operand, make_operand  a double that many lines share as an operand, and operator*
//                                   and operator+ by it: the same as by the double converted first
//   round_scaled_quotient           round_real((k·a)/d) of a count k, a shared operand a and a
//                                   shared divisor d, each step rounded as by the operators
//   arithmetic_setup                the floating-point environment of a run
#if VELTRAND_X87
#include "x87_form.h"
#else
#include "soft_form.h"
#endif
using real = double;
using count = std::int16_t;

// Whether |x| < 2^e, for e up to 1024 (below 2^1024: finite), read from x's bits: a
// not-a-number answers false, without the fault that a comparison of doubles would raise.
inline bool magnitude_below(real x, int e)
{
    return (std::bit_cast<std::uint64_t>(x) << 1) < static_cast<std::uint64_t>(e + 1023) << 53;
}

// The tool: its entry routine and its own name, both defined by each program.
void tool_main(int argc, char **argv);
extern const char tool_name[];

// Writes the lines, each followed by "\n", to standard output and ends the run with status 0.
[[noreturn]] void show_usage(const char *const lines[], std::size_t n);
template <std::size_t N> [[noreturn]] inline void show_usage(const char *const (&lines)[N])
{
    show_usage(lines, N);
}

// Argument readers: lenient, pure, never fail and never raise a floating-point flag.
extended read_real(const char *text);
std::int32_t read_long(const char *text);
count read_count(const char *text);

// Value lines: v with 15 decimals and "\n". The sign style says what stands before a number
// that does not begin with "-": nothing (plain), or one space (blank).
enum class sign_style { plain, blank };
void write_value(sign_style style, real v);

#endif
