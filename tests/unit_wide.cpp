// SPDX-License-Identifier: MIT
// The two-word form of the double word (wide_pair, which 32-bit hosts compute with) against the
// compiler's 128-bit integer, on the hosts that have both: every operation on words at the
// edges of its 32-bit pieces and of its carries, crossed with each other, and random words.
#include "wide.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#if defined(__SIZEOF_INT128__)

namespace {

using u64 = std::uint64_t;
using native = unsigned __int128;

wide_pair pair_of(native x) { return {static_cast<u64>(x >> 64), static_cast<u64>(x), 0}; }
native native_of(wide_pair p) { return native(p.high) << 64 | p.low; }

// Words where a piece, a carry or a borrow turns over, then random ones.
std::vector<u64> words()
{
    std::vector<u64> w = {0, 1, 2, 0x7fffffff, 0x80000000, 0xffffffff, 0x100000000, 0x100000001,
                          0x7fffffffffffffff, 0x8000000000000000, 0x8000000000000001, 0xffffffff00000000,
                          0xfffffffeffffffff, 0xfffffffffffffffe, 0xffffffffffffffff};
    std::mt19937_64 r(1);
    for (int i = 0; i < 40; i++)
        w.push_back(r() >> (r() % 64));
    return w;
}

// Double words from every two of those words, high and low.
std::vector<native> doubles()
{
    std::vector<native> d;
    for (u64 high : words())
        for (u64 low : words())
            d.push_back(native(high) << 64 | low);
    return d;
}

TEST(WidePair, SumsDifferencesBitsAndOrderAsTheCompilersType)
{
    const std::vector<native> d = doubles();
    for (std::size_t i = 0; i < d.size(); i += 7) {
        const native a = d[i];
        const wide_pair pa = pair_of(a);
        ASSERT_EQ(native_of(-pa), -a);
        ASSERT_EQ(native_of(~pa), ~a);
        for (native b : d) {
            const wide_pair pb = pair_of(b);
            ASSERT_EQ(native_of(pa + pb), a + b);
            ASSERT_EQ(native_of(pa - pb), a - b);
            ASSERT_EQ(native_of(pa & pb), a & b);
            ASSERT_EQ(native_of(pa | pb), a | b);
            ASSERT_EQ(native_of(pa ^ pb), a ^ b);
            ASSERT_EQ(pa < pb, a < b);
            ASSERT_EQ(pa <= pb, a <= b);
            ASSERT_EQ(pa == pb, a == b);
        }
    }
}

TEST(WidePair, ShiftsAndConversionsAsTheCompilersType)
{
    for (native a : doubles()) {
        const wide_pair pa = pair_of(a);
        for (int n = 0; n < 128; n++) {
            ASSERT_EQ(native_of(pa << n), a << n) << n;
            ASSERT_EQ(native_of(pa >> n), a >> n) << n;
            ASSERT_EQ(native_of(pair_shift_signed(pa, n)), native(static_cast<__int128>(a) >> n)) << n;
        }
    }
    for (long long x : {0LL, 1LL, -1LL, static_cast<long long>(INT64_MIN), static_cast<long long>(INT64_MAX)}) {
        ASSERT_EQ(native_of(wide_pair(x)), native(x));
        ASSERT_EQ(static_cast<int>(wide_pair(x)), static_cast<int>(native(x)));
    }
    ASSERT_EQ(native_of(wide_pair(0xffffffffu)), native(0xffffffffu));
}

TEST(WidePair, ProductsAsTheCompilersType)
{
    const std::vector<u64> w = words();
    for (u64 a : w)
        for (u64 b : w) {
            ASSERT_EQ(native_of(pair_product(a, b)), native(a) * b) << a << " " << b;
            const auto sa = static_cast<std::int64_t>(a), sb = static_cast<std::int64_t>(b);
            ASSERT_EQ(native_of(pair_signed_product(sa, sb)), native(static_cast<__int128>(sa) * sb))
                << sa << " " << sb;
        }
}

// Every numerator whose quotient fits a word, by every divisor: a divisor with its top bit
// set and without, each digit's estimate corrected or not.
TEST(WidePair, QuotientAndRemainderAsTheCompilersType)
{
    const std::vector<u64> w = words();
    for (native n : doubles())
        for (u64 d : w) {
            if (d == 0 || static_cast<u64>(n >> 64) >= d)
                continue;
            u64 r = 0;
            const u64 q = pair_divide(pair_of(n), d, r);
            ASSERT_EQ(q, static_cast<u64>(n / d)) << static_cast<u64>(n >> 64) << " " << static_cast<u64>(n) << " " << d;
            ASSERT_EQ(r, static_cast<u64>(n % d));
            u64 wr = 0; // the double word's own quotient: the processor's division where it has one
            ASSERT_EQ(wide_divide(n, d, wr), q);
            ASSERT_EQ(wr, r);
        }
}

// The division by a shared divisor through its reciprocal, against the compiler's quotient:
// every divisor with its top bit set among the edge words and random ones, by every numerator
// whose quotient fits a word, the estimate too large, exact and too small among them.
TEST(WideDivideBy, QuotientAndRemainderAsTheDivision)
{
    std::vector<u64> divisors;
    for (u64 d : words())
        divisors.push_back(d | u64(1) << 63);
    std::vector<native> numerators = doubles();
    std::mt19937_64 r(2);
    for (int i = 0; i < 2000; i++) {
        if (i % 10 == 0)
            divisors.push_back(r() | u64(1) << 63);
        numerators.push_back(native(r()) << 64 | r());
    }
    for (u64 d : divisors) {
        const u64 v = wide_reciprocal(d);
        for (native n : numerators) {
            // The numerator's high word brought below d, as every caller's is.
            const native m = static_cast<u64>(n >> 64) < d ? n : n - (native(d) << 64);
            u64 rem = 0;
            const u64 q = wide_divide_by(m, d, v, rem);
            ASSERT_EQ(q, static_cast<u64>(m / d)) << static_cast<u64>(m >> 64) << " " << static_cast<u64>(m) << " " << d;
            ASSERT_EQ(rem, static_cast<u64>(m % d));
        }
    }
}

} // namespace

#endif
