// SPDX-License-Identifier: MIT
// rampix A D1 D2 D: one period of a trapezoid, D samples: a ramp from 0 towards A over D1
// samples, A for D2 samples, a ramp from A towards 0 over the rest.
#include "frame.h"

const char tool_name[] = "rampix";

static const char *const usage[] = {
    "\nTrapezoidal Wavetable",
    "Veltrand - Brenmoor ECE Dept - Dorvanel - Jan 1996\n",
    "Usage: rampix A D1 D2 D > file.dat\n",
    "     A = amplitude",
    "     D1 = duration of linearly increasing portion",
    "     D2 = duration of constant part",
    "     D  = total period",
    "     D-(D1+D2) = duration of linearly decreasing portion",
};

// Where no sample can fault, those of a batch this many long are formed ahead of its lines, so
// that each sample's chain of the x87's operations runs while earlier lines are written
// instead of after them (bench/README.md).
constexpr int batch = 64;

void tool_main(int argc, char **argv)
{
    if (argc != 5)
        show_usage(usage);

    const real A = round_real(read_real(argv[1]));
    // D1 is a real text truncated as read, with no rounding to a double first, so that
    // 2.9999999999999999 gives 2; beyond the 64-bit range, infinite or not a number, the
    // conversion is an invalid operation and ends the run here, before any line.
    const count D1 = trunc_count(read_real(argv[2]));
    const count D2 = read_count(argv[3]);
    const count D = read_count(argv[4]);
    // The end of the flat top and the falling ramp's divisor wrap in 16 bits: 30000 + 30000
    // gives a negative E, and L can come out negative, flipping the sign of the falling ramp.
    const count E = static_cast<count>(D1 + D2);
    const count L = static_cast<count>(static_cast<count>(D - D1) - D2);

    // The same on every line: A, and the two divisors.
    const extended_operand amplitude = make_operand(A);
    const extended_divisor rise = make_divisor(D1), fall = make_divisor(L);
    // Each ramp sample is (index·A)/divisor in extended, product first, and is rounded to a
    // double once, as it is written; A·(n/D1) would change the last digits.
    const auto sample = [&](count n) {
        if (n < D1)
            return round_scaled_quotient(n, amplitude, rise);
        if (n < E)
            return A;
        return round_scaled_quotient(static_cast<count>(D - n), amplitude, fall);
    };
    int n = 0;
    // With |A| below 2^1008 no sample faults: an index is below 2^15 and a divisor at least 1
    // in magnitude, so each step stays below 2^1023, and nothing is an infinity or a
    // not-a-number; a ramp with lines has a divisor that is not 0 (D1 > 0 for the rising one,
    // and D - E, wrapped, is not 0 where E < D). Forming a batch's samples ahead of its lines
    // then writes the same lines in the same order. Otherwise each sample is formed as its
    // line is written, so that a faulting sample's run ends with every line before it written
    // and no later one.
    if (magnitude_below(A, 1008)) {
        for (; n + batch <= D; n += batch) {
            real x[batch];
            for (int i = 0; i < batch; ++i)
                x[i] = sample(static_cast<count>(n + i));
            for (const real v : x)
                write_value(sign_style::plain, v);
        }
    }
    for (; n < D; ++n)
        write_value(sign_style::plain, sample(static_cast<count>(n)));
}
