// SPDX-License-Identifier: MIT
// cyclix c A D: one period of A·sin(2πn/D), or of the cosine when c is 1, D samples.
#include "frame.h"
#include "sine.h"

const char tool_name[] = "cyclix";

static const char *const usage[] = {
    "\nSine/Cosine Wavetable",
    "Veltrand - Brenmoor ECE Dept - Dorvanel - Jan 1996\n",
    "Usage: cyclix c A D > file.dat\n",
    "     c = 0/1 for sine/cosine",
    "     A = amplitude",
    "     D = period",
};

// The arctangent of 1, π/4 = 0xc.90fdaa22168c235p-4 correctly rounded to extended: the only
// value at which cyclix takes an arctangent. Four times it, rounded to a double, is the double
// nearest π.
static extended arctangent_of_one()
{
    return make_extended(false, extended_bias - 1, 0xc90fdaa22168c235);
}

void tool_main(int argc, char **argv)
{
    const real pi = round_real(arctangent_of_one() * extended(4.0));
    if (argc != 4)
        show_usage(usage);

    const count c = read_count(argv[1]);
    const real A = round_real(read_real(argv[2]));
    const count D = read_count(argv[3]);

    for (count n = 0; n < D; ++n) {
        // ((2π)·n)/D, each step rounded to extended; the angle becomes a double because the
        // sine takes one. Any other grouping changes the last digit of some samples.
        extended theta = extended(2.0) * pi;
        theta = theta * n;
        theta = theta / D;
        const real x = round_real(theta);
        const extended s = c == 1 ? cosine(x) : sine(x);
        write_value(sign_style::plain, round_real(s * A));
    }
}
