// SPDX-License-Identifier: MIT
// pulsix A1 A2 D1 D t, written the straightforward way.
#include <cstdio>
#include <cstdlib>

// Prints a two-level pulse, A1 and then A2, in which the first sample and sample D1 are moved by h
// toward the other level.
int main(int argc, char **argv)
{
    if (argc != 6)
        return 2;
    static char buffer[512];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    const double A1 = static_cast<double>(std::strtold(argv[1], nullptr));
    const double A2 = static_cast<double>(std::strtold(argv[2], nullptr));
    const short D1 = static_cast<short>(std::atol(argv[3]));
    const short D = static_cast<short>(std::atol(argv[4]));
    const long double t = std::strtold(argv[5], nullptr);
    const double g = static_cast<double>(1.0L - t);
    // With A1 = 1, A2 = 0 and t = 0.5, h is 0.25 and the two edge samples are 0.75 and 0.25.
    const long double h = (static_cast<long double>(A1) - A2) * g / 2.0L;
    std::printf("%.15f\n", static_cast<double>(A1 - h));
    for (short n = 1; n < D1; ++n)
        std::printf("%.15f\n", A1);
    // Sample D1, printed without a test against D.
    std::printf("%.15f\n", static_cast<double>(h + A2));
    for (short n = static_cast<short>(D1 + 1); n < D; ++n)
        std::printf("%.15f\n", A2);
    return 0;
}
