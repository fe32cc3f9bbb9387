// SPDX-License-Identifier: MIT
// cyclix's two chains in the software form against the x87, bit for bit: the angle ((2π)·n)/D,
// each step rounded to extended and the quotient to a double, for every 0 <= n < D of the
// periods D taken; and the sample, a sine (an extended below 1 in magnitude) times a double
// amplitude rounded to extended and then to a double, on random operands, with the faults
// that end a run (the x87 runs with its exceptions masked and answers with its flags).
//
//   soft_cyclix [D_step [products [seed [threads]]]]   default: every 97th D, 3000000 products
//
// `soft_cyclix 1 200000000 1 8` checks all 536,854,528 angles of D = 1 … 32767 and 2·10^8
// products. Prints what it compared and the first differences; exits 1 on any.
#include "random_bits.h"
#include "soft_form.h"

#include <atomic>
#include <bit>
#include <cfenv>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using u64 = std::uint64_t;

std::atomic<long> differences{0};
std::mutex print_lock;

void differ(const char *what, long a, long b, u64 want, u64 got)
{
    if (differences++ < 10) {
        std::lock_guard<std::mutex> hold(print_lock);
        std::printf("%s %ld %ld: x87 %016llx, software %016llx\n", what, a, b, static_cast<unsigned long long>(want),
                    static_cast<unsigned long long>(got));
    }
}

// π/4 rounded to extended; four times it, rounded to a double, is cyclix's π.
constexpr u64 quarter_pi = 0xc90fdaa22168c235;

double x87_angle(long double two_pi, int n, int D)
{
    volatile long double theta = two_pi * n;
    theta = theta / D;
    return static_cast<double>(theta);
}

// As cyclix forms it: the product by n and the quotient by the period as a shared divisor, in
// one path.
double soft_angle(soft_extended two_pi, int n, const soft_divisor &D, unsigned &raised)
{
    return soft_scaled_quotient(static_cast<std::int16_t>(n), two_pi, D, raised);
}

void check_angles(int first_D, int step, long &count)
{
    const soft_extended quarter = make_extended(false, extended_bias - 1, quarter_pi);
    const long double x87_pi = static_cast<double>(static_cast<long double>(quarter) * 4.0L);
    const long double x87_two_pi = 2.0L * x87_pi;
    unsigned raised = 0;
    const double pi = soft_to_double(soft_mul(quarter, soft_from_double(4.0, raised), raised), raised);
    const soft_extended two_pi = soft_mul(soft_from_double(2.0, raised), soft_from_double(pi, raised), raised);
    for (int D = first_D; D <= 32767; D += step) {
        const soft_divisor period = make_divisor(static_cast<std::int16_t>(D));
        for (int n = 0; n < D; ++n) {
            const double want = x87_angle(x87_two_pi, n, D);
            const double got = soft_angle(two_pi, n, period, raised);
            if (std::bit_cast<u64>(want) != std::bit_cast<u64>(got) || raised != 0)
                differ("angle", n, D, std::bit_cast<u64>(want), std::bit_cast<u64>(got));
            count++;
        }
    }
}

// The faults of the x87's flags, in the software form's bits.
unsigned x87_faults()
{
    return (std::fetestexcept(FE_INVALID) ? ex_invalid : 0) | (std::fetestexcept(FE_DIVBYZERO) ? ex_zero_divide : 0) |
           (std::fetestexcept(FE_OVERFLOW) ? ex_overflow : 0);
}

// s as a sine gives it: a zero, ±1, or a magnitude in [2^-70, 1) with any significand; A any
// finite double, an infinity or a quiet not-a-number, of any exponent (huge ones overflow).
void check_products(u64 seed, long n, long &count)
{
    random_bits r{seed};
    for (long i = 0; i < n; ++i) {
        const u64 k = r.next(), bits = r.next();
        soft_extended s;
        switch (k & 15) {
        case 0:
            s = make_extended(k >> 4 & 1, 0, 0);
            break;
        case 1:
            s = make_extended(k >> 4 & 1, extended_bias, extended_leading_bit);
            break;
        default:
            s = make_extended(k >> 4 & 1, extended_bias - 1 - static_cast<int>(k >> 5 & 63) % 70, bits | extended_leading_bit);
        }
        u64 a_bits = r.next();
        if ((k >> 12 & 63) == 0)
            a_bits = (a_bits & (u64(1) << 63)) | u64(0x7ff) << 52 | ((k >> 18 & 1) ? u64(1) << 51 : 0);
        else if ((a_bits >> 52 & 0x7ff) == 0x7ff)
            a_bits ^= u64(1) << 62; // a finite one instead of a not-a-number of random bits
        const double A = std::bit_cast<double>(a_bits);

        std::feclearexcept(FE_ALL_EXCEPT);
        volatile long double product = static_cast<long double>(s) * A;
        volatile double want = product;
        const unsigned want_faults = x87_faults();
        unsigned raised = 0;
        const double got = soft_to_double(soft_mul(s, soft_from_double(A, raised), raised), raised);
        if (std::bit_cast<u64>(static_cast<double>(want)) != std::bit_cast<u64>(got) || want_faults != raised)
            differ("product", static_cast<long>(i), static_cast<long>(seed), std::bit_cast<u64>(static_cast<double>(want)),
                   std::bit_cast<u64>(got));
        count++;
    }
}

} // namespace

int main(int argc, char **argv)
{
    const int step = argc > 1 ? std::atoi(argv[1]) : 97;
    const long products = argc > 2 ? std::atol(argv[2]) : 3000000;
    const u64 seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1;
    const int threads = argc > 4 ? std::atoi(argv[4]) : 4;
    if (step < 1 || products < 0 || threads < 1) {
        std::fprintf(stderr, "usage: soft_cyclix [D_step [products [seed [threads]]]]\n");
        return 2;
    }
    std::vector<long> angles(threads), samples(threads);
    std::vector<std::thread> pool;
    // Thread t takes the periods t + 1, t + 1 + threads·step, ... of those taken, and its share
    // of the products from a seed of its own.
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            check_angles(1 + t * step, step * threads, angles[t]);
            check_products(seed * 1000003 + static_cast<u64>(t), products / threads + (t < products % threads), samples[t]);
        });
    long a = 0, p = 0;
    for (int t = 0; t < threads; ++t) {
        pool[t].join();
        a += angles[t];
        p += samples[t];
    }
    std::printf("%ld angles and %ld products compared, %ld differences\n", a, p, differences.load());
    return differences == 0 ? 0 : 1;
}
