// SPDX-License-Identifier: MIT
// The run's floating-point set-up, and the fault report that ends a faulting run.
#include "frame_internal.h"

namespace {

// The fault word of the lowest-numbered exception in the set; a stack fault beside an invalid
// operation names it. The words of a denormal operand, an underflow and an inexact result are
// kept with the others although no run can raise them: both forms leave those exceptions
// masked, so neither a trap nor a software operation ever reports one.
const char *fault_word(unsigned exceptions)
{
    if (exceptions & ex_invalid)
        return exceptions & ex_stack_fault ? "Stack fault" : "Domain";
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

} // namespace

void report_exceptions(unsigned exceptions)
{
    host_fault_hold();
    put_error({"Floating point error: ", fault_word(exceptions), ".\n"});
    put_error({"Abnormal program termination\r\n"});
    host_end(3);
}

void fp_setup()
{
    // The handler goes in before any trap can be armed.
    host_fault_setup();
    arithmetic_setup();
}
