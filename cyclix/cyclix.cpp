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

// Lines are formed in batches of this many ahead of their writing: their angles always, and
// where no line can fault their values too. Each line then starts from a value already in
// memory, and the processor overlaps a batch's divisions and sines with one another instead
// of waiting on each in the chain of its line (bench/README.md).
constexpr int batch = 64;

static extended wave(count c, real x)
{
    return c == 1 ? cosine(x) : sine(x);
}

void tool_main(int argc, char **argv)
{
    const real pi = round_real(arctangent_of_one() * extended(4.0));
    if (argc != 4)
        show_usage(usage);

    const count c = read_count(argv[1]);
    const real A = round_real(read_real(argv[2]));
    const count D = read_count(argv[3]);

    // Forming a batch's angles ahead of its lines moves no fault: for 0 <= n < D < 2^15 each
    // step of the angle is finite and far from the overflow, and the divisor is not zero, so no
    // angle faults. A fault can come only from a line's sine times A or its rounding: with A
    // finite neither faults (|s·A| <= |A| before and after each rounding, and only an infinite
    // A times a zero sine is invalid), and the batch's values are formed ahead too; otherwise
    // they stay in line order, so that the lines before the faulting one are written, and no
    // later one is.
    // The same on every line, and exact: 2π (a double too, twice π), A, and D as the divisor.
    const extended_operand two_pi = make_operand(round_real(extended(2.0) * pi));
    const extended_operand amplitude = make_operand(A);
    const extended_divisor period = make_divisor(D);
    const bool ahead = magnitude_below(A, 1024);
    for (int first = 0; first < D; first += batch) {
        const int size = D - first < batch ? D - first : batch;
        real x[batch];
        // ((2π)·n)/D, each step rounded to extended; the angle becomes a double because the
        // sine takes one. Any other grouping changes the last digit of some samples.
        for (int i = 0; i < size; ++i)
            x[i] = round_scaled_quotient(static_cast<count>(first + i), two_pi, period);
        if (ahead) {
            for (int i = 0; i < size; ++i)
                x[i] = round_real(wave(c, x[i]) * amplitude);
            for (int i = 0; i < size; ++i)
                write_value(sign_style::plain, x[i]);
        } else {
            for (int i = 0; i < size; ++i)
                write_value(sign_style::plain, round_real(wave(c, x[i]) * amplitude));
        }
    }
}
