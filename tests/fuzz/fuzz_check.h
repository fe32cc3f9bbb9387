// SPDX-License-Identifier: MIT
// What the fuzz targets share: the run's traps around a call, and the layout of a value line.
#ifndef VELTRAND_FUZZ_CHECK_H
#define VELTRAND_FUZZ_CHECK_H

#include "frame_internal.h"

#include <cfenv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// A property that does not hold: say which and abort, so that libFuzzer keeps the input.
[[noreturn]] inline void fail(const char *what, const std::string &detail)
{
    std::fprintf(stderr, "\n*** property failed: %s\n%s\n", what, detail.c_str());
    std::abort();
}

// The precision and rounding of a run, with its traps masked until traps_on. SIGFPE is left to
// the fuzzer, which reports the input with a stack.
inline void run_environment()
{
    struct sigaction before {};
    sigaction(SIGFPE, nullptr, &before);
    fp_setup();
    sigaction(SIGFPE, &before, nullptr);
    fedisableexcept(FE_ALL_EXCEPT);
}

// The traps of a run: invalid, divide by zero and overflow raise SIGFPE, which libFuzzer
// reports with the input. They are live only around the call under test, since the checks
// themselves use library conversions that raise flags on purpose.
inline void traps_on()
{
    feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
}

// The x87 delivers a pending trap only at its next waiting instruction, hence the wait before
// the masks go back; a flag still raised then is a fault too. Returns whether one was.
inline bool traps_off()
{
    __asm__ volatile("fwait" ::: "memory");
    const int raised = fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
    fedisableexcept(FE_ALL_EXCEPT);
    feclearexcept(FE_ALL_EXCEPT);
    return raised != 0;
}

// A value line taken apart: its sign, its kind and, for a number, E (the digits before the
// point, or the exponent plus one) and every digit written.
struct value_line {
    bool negative = false;
    char kind = 'n'; // n number, i infinity, q not-a-number
    int e = 0;       // <= 0 when the integer part is a single 0
    std::string digits;
};

inline bool all_digits(std::string_view s)
{
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Checks line (without its "\n") against the writer's layout and fills out; returns what is
// wrong, or "" when the line has the shape its magnitude gives. With blank, every text that
// does not begin with "-" carries one leading space. A run checks every line of a table, so
// nothing here allocates but out's digits, whose room is kept from one line to the next.
inline const char *line_shape(std::string_view s, bool blank, value_line &out)
{
    out.negative = false;
    out.kind = 'n';
    out.e = 0;
    out.digits.clear();
    if (!s.empty() && s[0] == '-') {
        out.negative = true;
        s.remove_prefix(1);
    } else if (blank) {
        if (s.empty() || s[0] != ' ')
            return "no leading blank";
        s.remove_prefix(1);
    }
    if (s == (out.negative ? "INF" : "+INF") || s == (out.negative ? "NAN" : "+NAN")) {
        out.kind = s.back() == 'F' ? 'i' : 'q';
        return "";
    }
    if (s.empty() || s[0] < '0' || s[0] > '9')
        return "no digit first";

    const std::size_t x = s.find('e');
    if (x != std::string_view::npos) {
        // d.ddd...e+XX: one digit, the point, 39 digits, and E - 1 > 39 with two digits or more.
        const std::string_view exponent = s.substr(x + 1);
        if (x != 41 || s[1] != '.' || !all_digits(s.substr(2, 39)))
            return "exponential form is not d.(39 digits)";
        if (exponent.size() < 3 || exponent[0] != '+' || !all_digits(exponent.substr(1)) ||
            exponent[1] == '0' || exponent.size() > 4)
            return "bad exponent field";
        if (s[0] == '0')
            return "exponential form with a leading 0";
        int e = 0;
        for (char c : exponent.substr(1))
            e = e * 10 + (c - '0');
        out.e = e + 1;
        if (out.e <= 40)
            return "exponential form below 10^40";
        out.digits.append(s.substr(0, 1)).append(s.substr(2, 39));
    } else {
        const std::size_t point = s.find('.');
        const std::string_view whole = s.substr(0, point);
        const std::string_view fraction =
            point == std::string_view::npos ? std::string_view() : s.substr(point + 1);
        if (whole.empty() || !all_digits(whole) || !all_digits(fraction))
            return "fixed form is not digits[.digits]";
        if (whole.size() > 1 && whole[0] == '0')
            return "leading zero";
        out.e = whole == "0" ? 0 : static_cast<int>(whole.size());
        const int decimals = out.e <= 25 ? 15 : 40 - out.e;
        if (out.e > 40)
            return "fixed form from 10^40 on";
        if (decimals == 0 ? point != std::string_view::npos
                          : point == std::string_view::npos || static_cast<int>(fraction.size()) != decimals)
            return "wrong number of decimals for the magnitude";
        out.digits.append(whole).append(fraction);
    }

    // Only the first 18 significant digits may be other than 0.
    const std::size_t first = out.digits.find_first_not_of('0');
    if (first != std::string::npos)
        for (std::size_t i = first + 18; i < out.digits.size(); ++i)
            if (out.digits[i] != '0')
                return "a non-zero digit after the 18th significant digit";
    return "";
}

#endif
