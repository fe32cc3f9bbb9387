// SPDX-License-Identifier: MIT
// The run's floating-point set-up, and the fault report that ends a faulting run.
#include "frame.h"

// Reduces a set of exception bits to one word, the first match winning, so zero divide with
// inexact gives "Divide by 0"; the report prints that word and ends the run.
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

void report_fault(const char *word)
{
    // Precedes the writes, since on POSIX a closed pipe would otherwise raise SIGPIPE and lose
    // status 3.
    host_fault_hold();
    put_error({"Floating point error: ", word, ".\n"});
    put_error({"Abnormal program termination\r\n"});
    host_end(3);
}

void report_exceptions(unsigned exceptions)
{
    report_fault(fault_word(exceptions));
}

void fp_setup()
{
    // The handler goes in before any trap can be armed.
    host_fault_setup();
    arithmetic_setup();
}
