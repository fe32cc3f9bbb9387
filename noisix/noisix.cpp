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

// The sample for the next draw: (u − 0.5)·2R + m. The draw is used unrounded and every step
// rounds to extended; the sum is the one value rounded to a double. Rounding the draw, or any
// step, to a double changes the last digit of a few lines in a hundred. The draw comes centred
// and doubled: 2u − 1 is (u − 0.5) doubled and rounded as it is, and its product with R is the
// same number as (u − 0.5) times 2R, rounded once, so that R is shared as the double it is.
// With infinite m and R, the sum is where the opposite infinities meet.
[[gnu::always_inline]] static inline real next_sample(std::int32_t &iseed, const extended_operand &scale, const extended_operand &level)
{
    const extended d = uniform_next_centred(iseed);
    const extended y = d * scale;
    const extended z = y + level;
    return round_real(z);
}

// Where the samples cannot fault, those of a batch this many long are formed ahead of its
// lines, so that each sample's chain of the x87's operations runs while earlier lines are
// written instead of after them (bench/README.md).
constexpr int batch = 64;

void tool_main(int argc, char **argv)
{
    if (argc != 5)
        show_usage(usage);

    const real m = round_real(read_real(argv[1]));
    const real R = round_real(read_real(argv[2]));
    const count N = read_count(argv[3]);
    std::int32_t iseed = read_long(argv[4]);

    const extended_operand scale = make_operand(R), level = make_operand(m);
    int i = 0;
    // With m and R finite and below 2^1022 in magnitude no sample faults: |2u − 1| <= 1, so
    // each step of a sample stays within |R| + |m| < 2^1023, and nothing is an infinity or a
    // not-a-number. Forming a batch's samples ahead of its lines then writes the same lines in
    // the same order. Otherwise each sample is formed as its line is written, so that a
    // faulting sample's run ends with every line before it written and no later one.
    if (magnitude_below(m, 1022) && magnitude_below(R, 1022)) {
        for (; i + batch <= N; i += batch) {
            real x[batch];
            for (real &sample : x)
                sample = next_sample(iseed, scale, level);
            for (const real sample : x)
                write_value(sign_style::blank, sample);
        }
    }
    for (; i < N; ++i)
        write_value(sign_style::blank, next_sample(iseed, scale, level));
}
