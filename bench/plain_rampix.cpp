// SPDX-License-Identifier: MIT
// rampix A D1 D2 D, written the straightforward way.
#include <cstdio>
#include <cstdlib>

// Prints D samples that rise from 0 over D1 samples, hold A for D2, and fall over the remaining L.
int main(int argc, char **argv)
{
    if (argc != 5)
        return 2;
    static char buffer[512];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    const double A = static_cast<double>(std::strtold(argv[1], nullptr));
    // Read as a real and cut toward zero, so 2.9 gives 2.
    const short D1 = static_cast<short>(static_cast<long long>(std::strtold(argv[2], nullptr)));
    const short D2 = static_cast<short>(std::atol(argv[3]));
    const short D = static_cast<short>(std::atol(argv[4]));
    const short E = static_cast<short>(D1 + D2);
    // With D = 10, D1 = 4 and D2 = 2, L is 4 and the fall runs A, 3A/4, A/2, A/4.
    const short L = static_cast<short>(D - D1 - D2);
    for (short n = 0; n < D; ++n) {
        double v;
        // When D1 is 0 this is false from the start, so the division by D1 is not reached.
        if (n < D1)
            v = static_cast<double>(static_cast<long double>(n) * A / D1);
        else if (n < E)
            v = A;
        else
            v = static_cast<double>(static_cast<long double>(D - n) * A / L);
        std::printf("%.15f\n", v);
    }
    return 0;
}
