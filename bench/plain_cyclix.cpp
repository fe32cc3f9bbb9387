// SPDX-License-Identifier: MIT
// cyclix c A D, written the straightforward way.
#include <cmath>
#include <cstdio>
#include <cstdlib>

// Prints D samples of one period of amplitude A, working the angle out in long double and rounding
// it to double before the sine or cosine.
int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    // Static because stdout still uses it when it is flushed after main returns.
    static char buffer[512];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    const double pi = static_cast<double>(atanl(1.0L) * 4.0L);
    const short c = static_cast<short>(std::atol(argv[1]));
    const double A = static_cast<double>(std::strtold(argv[2], nullptr));
    const short D = static_cast<short>(std::atol(argv[3]));
    for (short n = 0; n < D; ++n) {
        long double theta = 2.0L * pi;
        theta = theta * n;
        theta = theta / D;
        const double x = static_cast<double>(theta);
        // Any c other than 1 selects the sine.
        const long double s = c == 1 ? cosl(x) : sinl(x);
        std::printf("%.15f\n", static_cast<double>(s * A));
    }
    return 0;
}
