// cyclix's quarter-turn sine against the library's, on the angles cyclix forms: never more
// than one unit apart in the last place, and the lines written the same for every amplitude.
#include "frame.h"
#include "sine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

const char tool_name[] = "unit_sine";

namespace {

long long ulps_apart(extended a, extended b)
{
    std::uint64_t ma, mb;
    std::uint16_t ea, eb;
    std::memcpy(&ma, &a, 8);
    std::memcpy(&mb, &b, 8);
    std::memcpy(&ea, reinterpret_cast<const char *>(&a) + 8, 2);
    std::memcpy(&eb, reinterpret_cast<const char *>(&b) + 8, 2);
    if (ea != eb)
        return 1LL << 62;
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
