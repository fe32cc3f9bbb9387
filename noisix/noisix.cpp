// SPDX-License-Identifier: MIT
// noisix m R N iseed: N uniform pseudo-random reals over [m−R, m+R) from the 32-bit seed.
#include "frame.h"
#include "uniform.h"

#include <cstdint>

const char tool_name[] = "noisix";

static const char *const usage[] = {
    "Generate a block uniform random numbers",
    "Veltrand - Brenmoor ECE Dept - Dorvanel - Jan 1996\n",
    "Usage: noisix m R N iseed > x.dat\n",
    "N = length of block",
    "range is the interval [m-R, m+R), mean = m\n",
};

void tool_main(int argc, char **argv)
{
    if (argc != 5)
        show_usage(usage);

    const real m = round_real(read_real(argv[1]));
    const real R = round_real(read_real(argv[2]));
    const count N = read_count(argv[3]);
    std::int32_t iseed = read_long(argv[4]);

    if (N <= 0)
        return;
    // 2R is the same on every line, and formed once, before the first: a run of no line forms
    // none, and an overflow here faults where the first line would have, with nothing written.
    const extended w = extended(2.0) * R;
    for (count i = 0; i < N; ++i) {
        // The draw is used unrounded and every step rounds to extended; the sum is the one value
        // rounded to a double. Rounding the draw, or any step, to a double changes the last
        // digit of a few lines in a hundred. With infinite m and R, the sum is where the
        // opposite infinities meet.
        const extended u = uniform_next(iseed);
        const extended d = u - extended(0.5);
        const extended y = d * w;
        const extended z = plus_real(y, m);
        write_value(sign_style::blank, round_real(z));
    }
}
