// SPDX-License-Identifier: MIT
// The x87 form's set-up, its values built and taken apart in memory, and the report of a trap.
#include "frame_internal.h"

namespace {

// x87 control word: invalid, zero divide and overflow unmasked; denormal, underflow and
// inexact masked; precision control 64-bit significand (bits 8-9 = 11); round to nearest
// (bits 10-11 = 00).
constexpr std::uint16_t x87_control = 0x0300 | (0x3f & ~ex_faults);

// MXCSR: the same three traps, for the doubles that the SSE unit computes; flags clear, round
// to nearest, no flush-to-zero, no denormals-are-zero. Masks sit seven bits above their flags.
constexpr std::uint32_t sse_control = (0x3f & ~ex_faults) << 7;

} // namespace

extended make_extended(bool negative, int biased_exponent, std::uint64_t significand)
{
    return extended_in_memory<long double>({negative, biased_exponent, significand});
}

extended_parts split_extended(extended x)
{
    return extended_of_memory(x);
}

void arithmetic_setup()
{
    // Pending flags are cleared before the traps are unmasked, or a stale flag would fault
    // at the first arithmetic instruction.
    const std::uint16_t cw = x87_control;
    const std::uint32_t csr = sse_control;
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(cw) : "memory");
    __asm__ volatile("ldmxcsr %0" : : "m"(csr) : "memory");
}

void report_trap(std::uint16_t status_word, std::uint16_t control_word, std::uint32_t mxcsr, unsigned by_code)
{
    // The x87's flags are enabled where the control word leaves them unmasked, MXCSR's where the
    // masks seven bits above them are clear; the x87's stack-fault bit goes with an invalid
    // operation.
    const unsigned enabled = (status_word & ~control_word & 0x3f) | (mxcsr & ~(mxcsr >> 7) & 0x3f);
    const unsigned pending = (enabled & ex_invalid) != 0 ? enabled | (status_word & ex_stack_fault) : enabled;
    report_exceptions(pending != 0 ? pending : by_code);
}
