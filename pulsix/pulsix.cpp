// SPDX-License-Identifier: MIT
// pulsix A1 A2 D1 D t: one period of a square wave, A1 for D1 samples and A2 for the rest,
// with one transition sample at each jump shaped by t.
#include "frame.h"

const char tool_name[] = "pulsix";

static const char *const usage[] = {
    "\nSquare Wavetable",
    "Veltrand - Brenmoor ECE Dept - Dorvanel - Jan 1996\n",
    "Usage: pulsix A1 A2 D1 D t > file.dat\n",
    "     A1 = amplitude of sub-period D1",
    "     A2 = amplitude of remaining period (D-D1)",
    "     D1 = sub-period",
    "     D  = total period",
    "     t = 1  alternates discontinuously from A1 to A2",
    "     t = 0  goes through mid-level value (A1+A2)/2",
};

void tool_main(int argc, char **argv)
{
    if (argc != 6)
        show_usage(usage);

    const real A1 = round_real(read_real(argv[1]));
    const real A2 = round_real(read_real(argv[2]));
    const count D1 = read_count(argv[3]);
    const count D = read_count(argv[4]);
    // t keeps every digit it was given: a t just below 1 must leave g small, not zero.
    const extended t = read_real(argv[5]);

    const real g = round_real(extended(1.0) - t);
    // Half the weighted step, ((A1 - A2)·g)/2 in that order, stays extended: both transition
    // samples share it and each is rounded to a double only as it is written.
    const extended h = (static_cast<extended>(A1) - A2) * g / extended(2.0);

    write_value(sign_style::plain, round_real(A1 - h));
    for (count n = 1; n < D1; ++n)
        write_value(sign_style::plain, A1);
    write_value(sign_style::plain, round_real(h + A2));
    // The A2 plateau starts at D1 + 1 in 16 bits: D1 = 32767 starts it at -32768.
    for (count n = static_cast<count>(D1 + 1); n < D; ++n)
        write_value(sign_style::plain, A2);
}
