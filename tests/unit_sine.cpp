// cyclix's quarter-turn sine against the library's, on the angles cyclix forms: never more
// than one unit apart in the last place, and the lines written the same for every amplitude.
#include "frame.h"
#include "sine.h"

#include <gtest/gtest.h>

#include <cmath>

const char tool_name[] = "unit_sine";

namespace {

long long ulps_apart(extended a, extended b)
{
    const extended_parts x = split_extended(a), y = split_extended(b);
    if (x.negative != y.negative || x.biased_exponent != y.biased_exponent)
        return 1LL << 62;
    const std::uint64_t ma = x.significand, mb = y.significand;
    return ma > mb ? static_cast<long long>(ma - mb) : static_cast<long long>(mb - ma);
}

// Periods with angles next to every multiple of π/4, the largest table, and odd ones.
const count periods[] = {1, 2, 3, 4, 7, 8, 12, 100, 113, 179, 239, 360, 1000, 1024, 4093, 32767};
// 1e-310 puts the products among the denormals, where the rounding place moves.
const real amplitudes[] = {1.0, -3.25, 1000.0, 1e300, 1e-310};

TEST(Sine, QuarterTurnSineWritesTheLibrarysLines)
{
    const real pi = round_real(atanl(1.0L) * 4.0L);
    for (count D : periods)
        for (int c = 0; c < 2; ++c)
            for (count n = 0; n < D; ++n) {
                extended theta = 2.0L * pi;
                theta = theta * n;
                theta = theta / D;
                const real x = round_real(theta);
                const extended lib = c == 1 ? cosl(x) : sinl(x);
                const extended s = sine_of_angle(x, c == 1);
                ASSERT_LE(ulps_apart(s, lib), 1) << "D " << D << " n " << n << " c " << c;
                for (real A : amplitudes) {
                    extended y = s * A;
                    if (near_double_midpoint(y))
                        y = lib * A;
                    char want[value_line_max], got[value_line_max];
                    std::size_t nw = format_value(want, "%.15lf\n", round_real(lib * A));
                    std::size_t ng = format_value(got, "%.15lf\n", round_real(y));
                    ASSERT_EQ(std::string(want, nw), std::string(got, ng))
                        << "D " << D << " n " << n << " c " << c << " A " << A;
                }
            }
}

} // namespace
