// SPDX-License-Identifier: MIT
// The double-extended format, the same in both arithmetic forms: a sign bit, a 15-bit exponent
// biased by 16383 and a 64-bit significand with its leading bit explicit. In memory, as the x87
// keeps it, and in the software form's two integers, the sign and the exponent share one 16-bit
// word beside the significand. The exceptions that an operation raises are numbered as the x87
// numbers them, the order in which their fault words are chosen.
#ifndef VELTRAND_EXTENDED_FORMAT_H
#define VELTRAND_EXTENDED_FORMAT_H

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

constexpr int extended_bias = 16383;
// The biased exponent's 15 bits; all of them set make an infinity or a not-a-number.
constexpr int extended_exponent_mask = 0x7fff;
constexpr std::uint16_t extended_sign_bit = 0x8000;
constexpr std::uint64_t extended_leading_bit = std::uint64_t(1) << 63;
// The leading bit and the one below it: a quiet not-a-number's significand, or an infinity's
// with only the first.
constexpr std::uint64_t extended_quiet_bit = std::uint64_t(1) << 62;

// A value's fields, as make_extended takes them and split_extended gives them.
struct extended_parts {
    bool negative;
    int biased_exponent;
    std::uint64_t significand;
};

// The word of the sign and the biased exponent, and the fields of such a word.
constexpr std::uint16_t extended_top(bool negative, int biased_exponent)
{
    return static_cast<std::uint16_t>((negative ? extended_sign_bit : 0) | biased_exponent);
}
constexpr extended_parts extended_fields(std::uint16_t top, std::uint64_t significand)
{
    return {(top & extended_sign_bit) != 0, top & extended_exponent_mask, significand};
}

// Whether long double is this format, laid out in memory as the x87 keeps it (x86): the
// significand's eight bytes, then the word of the sign and the exponent, low bytes first. The
// bytes after them (two on 32-bit x86, six on x86-64) are padding: written as zeros below and
// never read.
constexpr bool long_double_is_extended = std::numeric_limits<long double>::digits == 64 &&
                                         std::numeric_limits<long double>::max_exponent == 16384 &&
                                         std::endian::native == std::endian::little;

// A long double of that layout built from its fields, and taken apart, in memory, so that no
// floating-point instruction is involved. T is long double.
template <class T> T extended_in_memory(extended_parts p)
{
    static_assert(long_double_is_extended && sizeof(T) >= 10);
    unsigned char bytes[sizeof(T)] = {};
    const std::uint16_t top = extended_top(p.negative, p.biased_exponent);
    std::memcpy(bytes, &p.significand, 8);
    std::memcpy(bytes + 8, &top, 2);
    T x;
    std::memcpy(&x, bytes, sizeof x);
    return x;
}
template <class T> extended_parts extended_of_memory(T x)
{
    static_assert(long_double_is_extended && sizeof(T) >= 10);
    std::uint64_t significand;
    std::uint16_t top;
    std::memcpy(&significand, &x, 8);
    std::memcpy(&top, reinterpret_cast<const char *>(&x) + 8, 2);
    return extended_fields(top, significand);
}

// The exceptions; a stack fault comes with an invalid operation and names it.
constexpr unsigned ex_invalid = 0x01, ex_denormal = 0x02, ex_zero_divide = 0x04, ex_overflow = 0x08,
                   ex_underflow = 0x10, ex_inexact = 0x20, ex_stack_fault = 0x40;
// The exceptions that are faults; the others are quiet.
constexpr unsigned ex_faults = ex_invalid | ex_zero_divide | ex_overflow;

#endif
