// SPDX-License-Identifier: MIT
// noisix m R N iseed, written the straightforward way.
#include <cstdio>
#include <cstdlib>

// Prints N samples between m - R and m + R, each from one step of a multiplicative generator whose
// state is carried in seed.
int main(int argc, char **argv)
{
    if (argc != 5)
        return 2;
    static char buffer[512];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    const double m = static_cast<double>(std::strtold(argv[1], nullptr));
    const double R = static_cast<double>(std::strtold(argv[2], nullptr));
    const short N = static_cast<short>(std::atol(argv[3]));
    int seed = static_cast<int>(std::atol(argv[4]));
    for (short i = 0; i < N; ++i) {
        // The product is formed in 64 bits, so it cannot overflow; a seed of 1 becomes 16807.
        seed = static_cast<int>(16807LL * seed % 2147483647);
        // The remainder takes the sign of seed, so a negative iseed is shifted into the positive
        // range here.
        if (seed < 0)
            seed += 2147483647;
        const long double u = static_cast<long double>(seed) / 2147483647.0L;
        std::printf("% .15f\n", static_cast<double>((u - 0.5L) * (2.0L * R) + m));
    }
    return 0;
}
