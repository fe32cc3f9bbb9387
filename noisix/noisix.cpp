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

    const extended_operand scale = make_operand(R), level = make_operand(m);
    for (count i = 0; i < N; ++i) {
        // The sample is (u − 0.5)·2R + m for the draw u. The draw is used unrounded and every
        // step rounds to extended; the sum is the one value rounded to a double. Rounding the
        // draw, or any step, to a double changes the last digit of a few lines in a hundred. The
        // draw comes centred and doubled: 2u − 1 is (u − 0.5) doubled and rounded as it is, and
        // its product with R is the same number as (u − 0.5) times 2R, rounded once, so that R
        // is shared as the double it is. With infinite m and R, the sum is where the opposite
        // infinities meet.
        const extended d = uniform_next_centred(iseed);
        const extended y = d * scale;
        const extended z = y + level;
        write_value(sign_style::blank, round_real(z));
    }
}
