// SPDX-License-Identifier: MIT
// The software double-extended form against the x87, operation by operation: every operation the
// tools use, on random bit patterns, on the special values and on fixed pairs at each
// operation's edges, compared bit for bit in the result and in the raised exceptions that end a
// run (invalid operation, division by zero, overflow). The x87 runs with every exception
// masked, so that it answers with its flags and its masked result instead of trapping. The
// quiet exceptions (denormal operand, underflow, inexact) are not compared, and the operands are
// canonical encodings only: the x87's unnormals and pseudo-denormals arise nowhere in the
// toolkit.
//
//   soft_diff [operations [seed [threads]]]    default: 3000000 operations, seed 1, 4 threads
//
// Prints the number of operations compared and the first differences; exits 1 on any.
#include "random_bits.h"
#include "soft_form.h"

#include <atomic>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using u64 = std::uint64_t;

constexpr unsigned faults = ex_invalid | ex_zero_divide | ex_overflow;

soft_extended make(bool negative, int biased, u64 significand)
{
    return make_extended(negative, biased, significand);
}

// A significand of one of several shapes: random, sparse (few bits, so that sums, products and
// quotients come out exact or as exact ties), runs of ones (carries), and near the rounding
// places of a double (the low 11 bits next to a half).
u64 significand_bits(random_bits &r)
{
    switch (r.below(6)) {
    case 0:
    case 1:
        return r.next();
    case 2: {
        u64 s = 0;
        for (unsigned k = r.below(4) + 1; k > 0; k--)
            s |= u64(1) << r.below(64);
        return s;
    }
    case 3: {
        const unsigned lo = r.below(64), n = r.below(64 - lo) + 1;
        return (n == 64 ? ~u64(0) : ((u64(1) << n) - 1)) << lo;
    }
    case 4:
        return (r.next() & ~u64(0x7ff)) | (0x400 + r.below(5) - 2);
    default:
        return ~u64(0) - r.below(4);
    }
}

// A biased exponent: anywhere, at the ends of the range, or where a double ends (its overflow,
// its least normal and its denormals, and half its least denormal).
int exponent_bits(random_bits &r)
{
    switch (r.below(8)) {
    case 0:
        return static_cast<int>(r.below(0x7fff));
    case 1:
        return static_cast<int>(r.below(4));
    case 2:
        return 0x7ffe - static_cast<int>(r.below(4));
    case 3:
        return extended_bias + 1023 - 2 + static_cast<int>(r.below(4));
    case 4:
        return extended_bias - 1022 - 2 + static_cast<int>(r.below(4));
    case 5:
        return extended_bias - 1076 + static_cast<int>(r.below(60));
    default:
        return extended_bias - 70 + static_cast<int>(r.below(140));
    }
}

// A canonical operand: the leading bit set exactly when the exponent is not 0, an infinity or
// a not-a-number (quiet or signalling) at the top exponent.
soft_extended operand(random_bits &r)
{
    const bool negative = r.next() & 1;
    switch (r.below(16)) {
    case 0:
        return make(negative, 0, 0);
    case 1:
        return make(negative, 0x7fff, u64(1) << 63);
    case 2: {
        u64 payload = r.below(2) ? 0 : r.next() >> r.below(64);
        u64 s = u64(1) << 63 | (payload & ~(u64(1) << 63));
        if (s == u64(1) << 63)
            s |= u64(1) << 62; // not an infinity
        return make(negative, 0x7fff, s);
    }
    case 3: {
        u64 s = significand_bits(r) >> 1; // a denormal
        return make(negative, 0, s == 0 ? 1 : s);
    }
    default: {
        const int e = exponent_bits(r);
        u64 s = significand_bits(r);
        if (e == 0)
            s >>= 1;
        else
            s |= u64(1) << 63;
        return make(negative, e, s);
    }
    }
}

// A second operand near the first: the same exponent or a few apart, for cancellations and
// carries, and quotients near 1; or placed so that a product or a quotient lands at the ends of
// the range. A product's biased exponent is about ea + eb - extended_bias, a quotient's about
// ea - eb + extended_bias.
soft_extended partner(random_bits &r, soft_extended a)
{
    const int ea = a.sign_exponent & 0x7fff;
    if (ea == 0 || ea == 0x7fff || r.below(2) == 0)
        return operand(r);
    constexpr int largest = 0x7ffe, least = 1; // the biased exponents of the normal range
    int e = ea;
    switch (r.below(4)) {
    case 0:
        e = ea + static_cast<int>(r.below(140)) - 70;
        break;
    case 1:
        e = largest + extended_bias - ea + static_cast<int>(r.below(8)) - 4; // a product near the top
        break;
    case 2:
        e = least + extended_bias - ea + static_cast<int>(r.below(130)) - 64; // a product near the bottom
        break;
    default:
        e = ea + extended_bias - least + static_cast<int>(r.below(130)) - 64; // a quotient near the bottom
        break;
    }
    if (e < 1 || e > 0x7ffe)
        return operand(r);
    u64 s = r.below(3) == 0 ? a.significand ^ (u64(1) << r.below(64)) : significand_bits(r);
    return make(r.next() & 1, e, s | u64(1) << 63);
}

long double hard(soft_extended x)
{
    return static_cast<long double>(x);
}

unsigned read_flags()
{
    unsigned short sw;
    __asm__ volatile("fnstsw %0" : "=m"(sw));
    return sw & faults;
}

void clear_flags()
{
    __asm__ volatile("fnclex");
}

bool same(soft_extended a, soft_extended b)
{
    return a.significand == b.significand && a.sign_exponent == b.sign_exponent;
}

struct report {
    std::mutex lock;
    std::atomic<long> differences{0};
    void difference(const char *op, soft_extended a, soft_extended b, const char *want, const char *got)
    {
        if (differences++ >= 20)
            return;
        std::lock_guard<std::mutex> hold(lock);
        std::printf("%s %04x:%016llx %04x:%016llx: x87 %s, software %s\n", op, a.sign_exponent,
                    static_cast<unsigned long long>(a.significand), b.sign_exponent,
                    static_cast<unsigned long long>(b.significand), want, got);
    }
};

void show(char *out, soft_extended x, unsigned flags)
{
    std::snprintf(out, 48, "%04x:%016llx flags %x", x.sign_exponent,
                  static_cast<unsigned long long>(x.significand), flags);
}

void show(char *out, u64 x, unsigned flags)
{
    std::snprintf(out, 48, "%016llx flags %x", static_cast<unsigned long long>(x), flags);
}

template <class T>
void compare(report &rep, const char *op, soft_extended a, soft_extended b, T want, unsigned want_flags,
             T got, unsigned got_flags)
{
    bool equal;
    if constexpr (std::is_same_v<T, soft_extended>)
        equal = same(want, got);
    else
        equal = want == got;
    if (equal && want_flags == got_flags)
        return;
    char w[48], g[48];
    show(w, want, want_flags);
    show(g, got, got_flags);
    rep.difference(op, a, b, w, g);
}

// The x87's answer to one binary operation, with the flags it raised.
template <class F> soft_extended x87_binary(soft_extended a, soft_extended b, F op, unsigned &flags)
{
    volatile long double va = hard(a), vb = hard(b);
    clear_flags();
    volatile long double r = op(va, vb);
    flags = read_flags();
    return soft_extended(static_cast<long double>(r));
}

std::int64_t x87_trunc(long double x, unsigned &flags)
{
    std::int64_t i;
    std::uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    const std::uint16_t chop = cw | 0x0c00;
    clear_flags();
    __asm__ volatile("fldcw %2\n\t"
                     "fistpll %0\n\t"
                     "fldcw %3"
                     : "=m"(i)
                     : "t"(x), "m"(chop), "m"(cw)
                     : "st");
    flags = read_flags();
    return i;
}

// The special values, each with both signs: zeros, the least and largest denormals, the least
// normal, one, the largest finite value, the infinity, quiet and signalling not-a-numbers; the
// doubles' largest value, the magnitude from which the rounding to a double overflows and its
// neighbours, the doubles' least normal and least denormal, half of that, and a tie between
// two denormal doubles; the ends of the 64-bit integers.
constexpr u64 top = u64(1) << 63;
const soft_extended specials[] = {
    make(false, 0, 0),
    make(false, 0, 1),
    make(false, 0, top - 1),
    make(false, 1, top),
    make(false, extended_bias, top),
    make(false, extended_bias, top | 1),
    make(false, 0x7ffe, ~u64(0)),
    make(false, 0x7fff, top),
    make(false, 0x7fff, top | top >> 1),
    make(false, 0x7fff, top | top >> 1 | 12345),
    make(false, 0x7fff, top | 1),
    make(false, 0x7fff, top | 0x2000000000000000),
    make(false, extended_bias + 1023, ~u64(0) << 11),
    make(false, extended_bias + 1023, ~u64(0) << 10),
    make(false, extended_bias + 1023, (~u64(0) << 10) - 1),
    make(false, extended_bias + 1023, (~u64(0) << 10) + 1),
    make(false, extended_bias + 1024, top),
    make(false, extended_bias - 1022, top),
    make(false, extended_bias - 1022, top | 0x400),
    make(false, extended_bias - 1074, top),
    make(false, extended_bias - 1075, top),
    make(false, extended_bias - 1075, top | 1),
    make(false, extended_bias - 1074, top | top >> 1),
    make(false, extended_bias + 62, ~u64(0)),
    make(false, extended_bias + 63, top),
    make(false, extended_bias + 63, top | 1),
    make(false, extended_bias - 1, top | top >> 1),
    make(false, extended_bias + 1, top | top >> 2),
};

// The four arithmetic operations, each with a and b in both orders.
long check_arithmetic(report &rep, soft_extended a, soft_extended b)
{
    struct binary {
        const char *name;
        soft_extended (*soft)(soft_extended, soft_extended, unsigned &);
        long double (*x87)(long double, long double);
    };
    static const binary binaries[] = {
        {"add", soft_add, [](long double x, long double y) { return x + y; }},
        {"sub", soft_sub, [](long double x, long double y) { return x - y; }},
        {"mul", soft_mul, [](long double x, long double y) { return x * y; }},
        {"div", soft_div, [](long double x, long double y) { return x / y; }},
    };
    for (const binary &op : binaries) {
        for (int order = 0; order < 2; order++) {
            const soft_extended x = order ? b : a, y = order ? a : b;
            unsigned hf, sf = 0;
            const soft_extended want = x87_binary(x, y, op.x87, hf);
            const soft_extended got = op.soft(x, y, sf);
            compare(rep, op.name, x, y, want, hf, got, sf);
        }
    }
    return 8;
}

// The quotient by a count shared as a divisor (soft_div_by, through the reciprocal): a by the
// count in b's low 16 bits, zero and negative counts among them.
long check_shared_divisor(report &rep, soft_extended a, soft_extended b)
{
    const auto count = static_cast<std::int16_t>(b.significand);
    const soft_extended c = soft_from_int64(count);
    unsigned hf, sf = 0;
    const soft_extended want = x87_binary(a, c, [](long double x, long double y) { return x / y; }, hf);
    const soft_extended got = soft_div_by(a, make_divisor(count), sf);
    compare(rep, "div_by", a, c, want, hf, got, sf);
    return 1;
}

// A ramp's sample and cyclix's angle, (k·a)/d rounded to a double in one path
// (soft_scaled_quotient): k and the count d from b's low 32 bits, zeros and negative ones among
// them, against the x87's product, quotient and rounding, their flags taken together; a as it
// is, and rounded to a double as the tools' operands are, whose short significands make ties
// of the product common.
long check_scaled_quotient(report &rep, soft_extended a, soft_extended b)
{
    const auto k = static_cast<std::int16_t>(b.significand);
    const auto count = static_cast<std::int16_t>(b.significand >> 16);
    const soft_extended shown = make(false, 0, b.significand & 0xffffffff);
    unsigned ignored = 0;
    const soft_extended as_double = soft_from_double(soft_to_double(a, ignored), ignored);
    for (soft_extended x : {a, as_double}) {
        volatile long double vx = hard(x);
        volatile std::int16_t vk = k, vc = count;
        clear_flags();
        volatile double want = vx * vk / vc;
        const unsigned hf = read_flags();
        unsigned sf = 0;
        const double got = soft_scaled_quotient(k, x, make_divisor(count), sf);
        compare(rep, "scaled_quotient", x, shown, std::bit_cast<u64>(static_cast<double>(want)), hf,
                std::bit_cast<u64>(got), sf);
    }
    return 2;
}

// The rounding of a to a double and its truncation to a 64-bit integer.
long check_conversions_out(report &rep, soft_extended a)
{
    volatile long double va = hard(a);
    clear_flags();
    volatile double d = va;
    unsigned hf = read_flags(), sf = 0;
    const double g = soft_to_double(a, sf);
    compare(rep, "to_double", a, a, std::bit_cast<u64>(static_cast<double>(d)), hf, std::bit_cast<u64>(g), sf);
    const std::int64_t want = x87_trunc(hard(a), hf);
    sf = 0;
    const std::int64_t got = soft_trunc_int64(a, sf);
    compare(rep, "trunc", a, a, static_cast<u64>(want), hf, static_cast<u64>(got), sf);
    return 2;
}

// The conversion into extended of a double: of any pattern, or a rounded to a double.
long check_from_double(report &rep, random_bits &r, soft_extended a)
{
    unsigned ignored = 0;
    const u64 bits = r.below(2) ? r.next() : std::bit_cast<u64>(soft_to_double(a, ignored));
    volatile double vd = std::bit_cast<double>(bits);
    clear_flags();
    volatile long double x = vd;
    const unsigned hf = read_flags();
    unsigned sf = 0;
    const soft_extended got = soft_from_double(std::bit_cast<double>(bits), sf);
    compare(rep, "from_double", make(false, 0, bits), a, soft_extended(static_cast<long double>(x)), hf, got, sf);
    return 1;
}

// The conversions into extended of a random integer of each width; none raises anything.
long check_from_integers(report &rep, random_bits &r, soft_extended a)
{
    const u64 v = r.next() >> r.below(64);
    const std::int64_t i64 = static_cast<std::int64_t>(r.below(2) ? v : 0 - v);
    volatile std::int64_t w64 = i64;
    volatile std::int32_t w32 = static_cast<std::int32_t>(i64);
    volatile std::int16_t w16 = static_cast<std::int16_t>(i64);
    volatile long double h64 = w64, h32 = w32, h16 = w16;
    const soft_extended shown = make(false, 0, static_cast<u64>(i64));
    compare(rep, "from_int64", shown, a, soft_extended(static_cast<long double>(h64)), 0u, soft_from_int64(i64), 0u);
    compare(rep, "from_int32", shown, a, soft_extended(static_cast<long double>(h32)), 0u,
            soft_extended(static_cast<std::int32_t>(i64)), 0u);
    compare(rep, "from_int16", shown, a, soft_extended(static_cast<long double>(h16)), 0u,
            soft_extended(static_cast<std::int16_t>(i64)), 0u);
    return 3;
}

// The comparisons as the compiler emits them: the relations raise an invalid operation on any
// not-a-number, equality only on a signalling one; and the negation, which raises nothing.
long check_comparisons(report &rep, soft_extended a, soft_extended b)
{
    volatile long double va = hard(a), vb = hard(b);
    clear_flags();
    volatile bool lt = va < vb;
    unsigned hf = read_flags(), sf = 0;
    const bool slt = soft_compare(a, b, true, sf) == -1;
    compare(rep, "less", a, b, u64(lt), hf, u64(slt), sf);
    clear_flags();
    volatile bool eq = va == vb;
    hf = read_flags();
    sf = 0;
    const bool seq = soft_compare(a, b, false, sf) == 0;
    compare(rep, "equal", a, b, u64(eq), hf, u64(seq), sf);
    volatile long double neg = -va;
    compare(rep, "negate", a, a, soft_extended(static_cast<long double>(neg)), 0u, -a, 0u);
    return 3;
}

// Compares every operation the tools use on a and b (and on values drawn from r, in this order,
// for the conversions into extended); returns their number, per_check.
constexpr long per_check = 20;
long check(report &rep, random_bits &r, soft_extended a, soft_extended b)
{
    long done = check_arithmetic(rep, a, b);
    done += check_shared_divisor(rep, a, b);
    done += check_scaled_quotient(rep, a, b);
    done += check_conversions_out(rep, a);
    done += check_from_double(rep, r, a);
    done += check_from_integers(rep, r, a);
    done += check_comparisons(rep, a, b);
    return done;
}

// Every pair of special values, with both signs each.
long run_specials(report &rep)
{
    random_bits r{7};
    long done = 0;
    for (soft_extended a : specials)
        for (soft_extended b : specials)
            for (int signs = 0; signs < 4; signs++)
                done += check(rep, r, signs & 1 ? -a : a, signs & 2 ? -b : b);
    return done;
}

// Fixed pairs at each operation's edges, with both signs each (so sums are differences too):
// sums whose exponents lie 61 to 66 places apart (and nearby), where the smaller operand's bits
// all fall below the round bit and a sparse significand leaves a single bit to be kept sticky;
// products and quotients whose result lands just inside and outside the normal range, at the
// least denormals and at the overflow threshold, of sparse and full significands.
std::vector<std::pair<soft_extended, soft_extended>> edge_pairs()
{
    const u64 sparse[] = {top, top | 1, top | 2, top | 3, top | u64(1) << 31, top | top >> 1, ~u64(0)};
    std::vector<std::pair<soft_extended, soft_extended>> pairs;
    for (int d : {0, 1, 2, 31, 32, 33, 61, 62, 63, 64, 65, 66, 67, 126, 127, 128, 129})
        for (int e : {extended_bias, 3, 0x7ffe})
            for (u64 large : {top, top | 1, top | 2, ~u64(0)})
                for (u64 small : sparse)
                    if (e - d >= 1)
                        pairs.push_back({make(false, e, large), make(false, e - d, small)});
    // Result exponents (biased) around the least normal (1), down through the denormals to
    // below the least (-63, -64, -65), and at the largest (0x7ffe) and beyond.
    for (int result : {-66, -65, -64, -63, -62, -1, 0, 1, 2, 0x7ffd, 0x7ffe, 0x7fff})
        for (u64 sa : sparse)
            for (u64 sb : {top, top | 1, ~u64(0) >> 1 | top, top | top >> 1}) {
                const int ea = result < extended_bias ? extended_bias - 8000 : extended_bias + 8000;
                const int mul_b = result - ea + extended_bias; // a·b lands at result or result + 1
                const int div_b = ea - result + extended_bias; // a/b lands at result or result - 1
                if (mul_b >= 1 && mul_b <= 0x7ffe)
                    pairs.push_back({make(false, ea, sa), make(false, mul_b, sb)});
                if (div_b >= 1 && div_b <= 0x7ffe)
                    pairs.push_back({make(false, ea, sa), make(false, div_b, sb)});
            }
    // The one path of a scaled quotient at its domain's edge, a's exponent 1000 from 0, and
    // beyond it, with the largest and least counts as k and as the divisor, packed into b's
    // low 32 bits as check_scaled_quotient reads them.
    for (int e : {998, 999, 1000, 1001, 1006, 1007, 1008, 1015, 1016, 1017})
        for (int side : {-1, 1})
            for (u64 sa : sparse)
                for (std::uint16_t k : {1, 0xffff, 0x7fff, 0x8000})
                    for (std::uint16_t count : {1, 0xffff, 0x7fff, 0x8000})
                        pairs.push_back({make(false, extended_bias + side * e, sa),
                                         make(false, extended_bias, top | u64(count) << 16 | k)});
    return pairs;
}

long run_edges(report &rep)
{
    random_bits r{11};
    long done = 0;
    for (const auto &[a, b] : edge_pairs())
        for (int signs = 0; signs < 4; signs++)
            done += check(rep, r, signs & 1 ? -a : a, signs & 2 ? -b : b);
    return done;
}

// Runs n rounds of random operands from seed. Returns the operations done.
long run(report &rep, u64 seed, long rounds)
{
    random_bits r{seed};
    long done = 0;
    for (long i = 0; i < rounds; i++) {
        const soft_extended a = operand(r);
        const soft_extended b = partner(r, a);
        done += check(rep, r, a, b);
    }
    return done;
}

} // namespace

int main(int argc, char **argv)
{
    const long operations = argc > 1 ? std::atol(argv[1]) : 3000000;
    const u64 seed = argc > 2 ? std::strtoull(argv[2], nullptr, 0) : 1;
    const int threads = argc > 3 ? std::atoi(argv[3]) : 4;

    report rep;
    std::atomic<long> total{0};
    std::vector<std::thread> pool;
    total += run_specials(rep);
    total += run_edges(rep);
    for (int t = 0; t < threads; t++)
        pool.emplace_back([&, t] {
            total += run(rep, seed * 1000003 + static_cast<u64>(t), operations / per_check / threads + 1);
        });
    for (std::thread &t : pool)
        t.join();
    std::printf("%ld operations compared, %ld differences\n", total.load(), rep.differences.load());
    return rep.differences == 0 ? 0 : 1;
}
