// SPDX-License-Identifier: MIT
// The floating-point environment of a run, and the fault report that ends it.
#include "frame.h"

namespace {

// Exception bits, in the same places in the x87 status word and in MXCSR.
constexpr unsigned ex_invalid = 0x01, ex_denormal = 0x02, ex_zero_divide = 0x04, ex_overflow = 0x08,
                   ex_underflow = 0x10, ex_inexact = 0x20, x87_stack_fault = 0x40;

#if defined(__x86_64__)
// x87 control word: invalid, zero divide and overflow unmasked; denormal, underflow and
// inexact masked; precision control 64-bit significand (bits 8-9 = 11); round to nearest
// (bits 10-11 = 00).
constexpr std::uint16_t x87_control =
    0x0300 | (0x3f & ~(ex_invalid | ex_zero_divide | ex_overflow));

// MXCSR: the same three traps, flags clear, round to nearest, no flush-to-zero, no
// denormals-are-zero. Masks sit seven bits above their flags.
constexpr std::uint32_t sse_control = (0x3f & ~(ex_invalid | ex_zero_divide | ex_overflow)) << 7;
#endif

} // namespace

const char *fault_word(unsigned exceptions)
{
    if (exceptions & ex_invalid)
        return exceptions & x87_stack_fault ? "Stack fault" : "Domain";
    if (exceptions & ex_denormal)
        return "Denormal";
    if (exceptions & ex_zero_divide)
        return "Divide by 0";
    if (exceptions & ex_overflow)
        return "Overflow";
    if (exceptions & ex_underflow)
        return "Underflow";
    if (exceptions & ex_inexact)
        return "Partial loss of precision";
    return "Domain";
}

void report_fault(const char *word)
{
    host_fault_hold();
    put_error({"Floating point error: ", word, ".\n"});
    put_error({"Abnormal program termination\r\n"});
    host_end(3);
}

// The software form raises the same exception bits and ends the run the same way.
void soft_fault(unsigned raised)
{
    report_fault(fault_word(raised));
}

void fp_setup()
{
    host_fault_setup();
#if defined(__x86_64__)
    // Pending flags are cleared before the traps are unmasked, or a stale flag would fault
    // at the first arithmetic instruction.
    const std::uint16_t cw = x87_control;
    const std::uint32_t csr = sse_control;
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(cw) : "memory");
    __asm__ volatile("ldmxcsr %0" : : "m"(csr) : "memory");
#endif
}
