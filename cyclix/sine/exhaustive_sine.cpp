// SPDX-License-Identifier: MIT
// Every angle cyclix can form, sine and cosine against MPFR's correctly rounded values at the
// extended format's 64-bit precision. One command: build/release/cyclix/sine/exhaustive_sine [threads]
// (default: every core). The angles are ((2π)·n)/D rounded to a double, for D = 1 … 32767 and
// n = 0 … D−1; equal angles from different (n, D) are checked once. To keep memory small the
// range [0, 2π) is cut into slices; each thread takes a slice, forms the angles that fall into
// it, sorts them, drops repeats and checks the rest. It also counts the angles where the quick
// way leaves the rounding open and the exact way decides, and those the exact way would leave
// open too (none: its error bound is far below what the hardest angles need).
#include "frame.h"
#include "sine.h"
#include "sine_reference.h"

#include <mpfr.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

const char tool_name[] = "exhaustive_sine";

namespace {

constexpr int slices = 2048;

int slice_of(real x)
{
    const int s = static_cast<int>(x * (slices / 6.283185307179586));
    return std::clamp(s, 0, slices - 1);
}

struct totals {
    long long angles = 0, sine_wrong = 0, cosine_wrong = 0, sine_slow = 0, cosine_slow = 0, exact_open = 0;
};

std::mutex report_lock;

void check_slice(int s, totals &t, mpfr_t mx, mpfr_t ms, mpfr_t mc)
{
    std::vector<real> x;
    for (int D = 1; D <= 32767; D++) {
        // The angles of this slice have n·slices/D in [s, s+1), give or take the rounding.
        const int lo = std::max(0, static_cast<int>(static_cast<long long>(s) * D / slices) - 2);
        const int hi = std::min(D - 1, static_cast<int>((static_cast<long long>(s + 1) * D +
                                                         slices - 1) / slices) + 2);
        for (int n = lo; n <= hi; n++) {
            const real a = cyclix_angle(n, D);
            if (slice_of(a) == s)
                x.push_back(a);
        }
    }
    std::sort(x.begin(), x.end());
    x.erase(std::unique(x.begin(), x.end()), x.end());
    for (real a : x) {
        mpfr_set_d(mx, a, MPFR_RNDN);
        mpfr_sin_cos(ms, mc, mx, MPFR_RNDN);
        const extended want_s = mpfr_get_ld(ms, MPFR_RNDN), want_c = mpfr_get_ld(mc, MPFR_RNDN);
        const extended got_s = sine(a), got_c = cosine(a);
        const bool bad_s = !same_extended(got_s, want_s), bad_c = !same_extended(got_c, want_c);
        for (bool c : {false, true})
            if (!rounding_decided(sine_quick(a, c))) {
                (c ? t.cosine_slow : t.sine_slow)++;
                t.exact_open += !rounding_decided(sine_exact(a, c));
            }
        t.sine_wrong += bad_s;
        t.cosine_wrong += bad_c;
        if (bad_s || bad_c) {
            std::lock_guard<std::mutex> hold(report_lock);
            std::printf("wrong: x = %a  sine %La (want %La)  cosine %La (want %La)\n", a, got_s,
                        want_s, got_c, want_c);
        }
    }
    t.angles += static_cast<long long>(x.size());
}

} // namespace

int main(int argc, char **argv)
{
    const unsigned threads = argc > 1 ? std::atoi(argv[1]) : std::thread::hardware_concurrency();
    std::atomic<int> next{0};
    std::vector<totals> per_thread(threads);
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < threads; i++)
        pool.emplace_back([&, i] {
            mpfr_t mx, ms, mc;
            mpfr_init2(mx, 53);
            mpfr_init2(ms, 64);
            mpfr_init2(mc, 64);
            for (int s; (s = next++) < slices;)
                check_slice(s, per_thread[i], mx, ms, mc);
            mpfr_clears(mx, ms, mc, static_cast<mpfr_ptr>(nullptr));
            mpfr_free_cache();
        });
    totals all;
    for (unsigned i = 0; i < threads; i++) {
        pool[i].join();
        all.angles += per_thread[i].angles;
        all.sine_wrong += per_thread[i].sine_wrong;
        all.cosine_wrong += per_thread[i].cosine_wrong;
        all.sine_slow += per_thread[i].sine_slow;
        all.cosine_slow += per_thread[i].cosine_slow;
        all.exact_open += per_thread[i].exact_open;
    }
    std::printf("distinct angles: %lld\n", all.angles);
    std::printf("sine wrong:   %lld of %lld (the exact way taken for %lld)\n", all.sine_wrong,
                all.angles, all.sine_slow);
    std::printf("cosine wrong: %lld of %lld (the exact way taken for %lld)\n", all.cosine_wrong,
                all.angles, all.cosine_slow);
    std::printf("left open by the exact way: %lld\n", all.exact_open);
    return all.sine_wrong == 0 && all.cosine_wrong == 0 && all.exact_open == 0 ? 0 : 1;
}
