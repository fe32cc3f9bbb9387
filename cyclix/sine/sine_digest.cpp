// SPDX-License-Identifier: MIT
// One digest of the sine and cosine of every angle cyclix can form, ((2π)·n)/D for D = 1 …
// 32767 and n = 0 … D−1, bit for bit: a build whose digest equals that of a build where
// exhaustive_sine found every result correctly rounded computes every one of them correctly
// too, without MPFR on its own host. One command: cyclix/sine/sine_digest [threads] (default: every
// core).
#include "cyclix_angle.h"
#include "frame.h"
#include "sine.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

const char tool_name[] = "sine_digest";

namespace {

constexpr int largest_period = 32767;

std::uint64_t mix(std::uint64_t h, std::uint64_t v)
{
    h ^= v + 0x9e3779b97f4a7c15 + (h << 6) + (h >> 2);
    h ^= h >> 31;
    return h * 0xbf58476d1ce4e5b9;
}

std::uint64_t mix(std::uint64_t h, extended x)
{
    const extended_parts p = split_extended(x);
    return mix(mix(h, p.significand), static_cast<std::uint64_t>(p.negative) << 15 | p.biased_exponent);
}

// The digest of one period's results, in index order.
std::uint64_t period_digest(int D)
{
    std::uint64_t h = static_cast<std::uint64_t>(D);
    for (int n = 0; n < D; n++) {
        const real a = cyclix_angle(n, D);
        h = mix(mix(h, sine(a)), cosine(a));
    }
    return h;
}

} // namespace

int main(int argc, char **argv)
{
    const unsigned threads = argc > 1 ? std::atoi(argv[1]) : std::thread::hardware_concurrency();
    std::vector<std::uint64_t> digests(largest_period + 1);
    std::atomic<int> next{1};
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < threads; i++)
        pool.emplace_back([&] {
            for (int D; (D = next++) <= largest_period;)
                digests[D] = period_digest(D);
        });
    for (std::thread &t : pool)
        t.join();
    std::uint64_t h = 0;
    for (int D = 1; D <= largest_period; D++)
        h = mix(h, digests[D]);
    std::printf("sine and cosine of %lld angles: digest %016llx\n",
                static_cast<long long>(largest_period) * (largest_period + 1) / 2, static_cast<unsigned long long>(h));
    return 0;
}
