// SPDX-License-Identifier: MIT
// Finds the lines that pin each rounding step of cyclix's angle and of rampix's two ramps: a
// sample whose printed line changes under every other order or grouping of the same operands,
// in extended or in doubles. Each alternative is computed beside the program's own formula in
// the x87's extended arithmetic, so this runs on the x87 build only (by hand, not in the suite):
//
//   build/release/tests/grouping_search [HOW_MANY]
//
// It prints, for each step, the first HOW_MANY (default 3) argument vectors and line numbers
// found, with the program's line and every alternative's; the end-to-end tables of cyclix and
// rampix hold one of each.
//
// Doubling is exact, so a grouping that differs from another only by where the factor 2 joins
// gives the same value and is left out: the angle 2π·n/D has the distinct forms ((2π)·n)/D,
// (2π)·(n/D), ((2π)/D)·n and those that take 2/D first. The ramps n·A/D1 and (D − n)·A/L have
// (m·A)/d, m·(A/d) and (m/d)·A. Each in extended and in doubles, and with A (or π) kept in
// extended instead of rounded to a double as read.
#include "frame.h"
#include "sine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

const char tool_name[] = "grouping_search";

namespace {

std::string line_of(real v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.15f", v);
    return text;
}

// An alternative's value, before the step that makes it a double.
struct alternative {
    const char *name;
    extended value;
};

// Prints a case when every alternative's line differs from the program's; the lines are formed
// only when every alternative's double differs.
template <typename Line>
bool report(const char *step, const std::string &args, int line, extended program,
            const std::vector<alternative> &others, Line to_line)
{
    for (const alternative &a : others)
        if (static_cast<real>(a.value) == static_cast<real>(program))
            return false;
    const std::string own = to_line(program);
    for (const alternative &a : others)
        if (to_line(a.value) == own)
            return false;
    std::printf("%s: %s, line %d: %s\n", step, args.c_str(), line, own.c_str());
    for (const alternative &a : others)
        std::printf("    %-28s %s\n", a.name, to_line(a.value).c_str());
    return true;
}

// cyclix c A D, line n + 1: the sine or cosine of the angle times A.
int search_cyclix(bool want_cosine, const char *amplitude, int how_many)
{
    const extended pi_extended = 0xc.90fdaa22168c235p-4L * 4.0L;
    const real pi = static_cast<real>(pi_extended);
    const real A = round_real(read_real(amplitude));
    const auto sample = [&](extended theta) {
        const real x = static_cast<real>(theta);
        return line_of(static_cast<real>((want_cosine ? cosine(x) : sine(x)) * A));
    };
    int found = 0;
    for (int D = 3; D <= 32767 && found < how_many; D++)
        for (int n = 1; n < D && found < how_many; n++) {
            const extended two_pi = 2.0L * pi, n_ = n, D_ = D;
            const double two_pi_d = 2.0 * pi, nd = n, Dd = D;
            const std::vector<alternative> others = {
                {"(2pi)*(n/D)", two_pi * (n_ / D_)},
                {"((2pi)/D)*n", two_pi / D_ * n_},
                {"((2/D)*pi)*n", 2.0L / D_ * pi * n_},
                {"((2/D)*n)*pi", 2.0L / D_ * n_ * pi},
                {"(2/D)*(pi*n)", 2.0L / D_ * (pi * n_)},
                {"((2pi)*n)/D in doubles", two_pi_d * nd / Dd},
                {"(2pi)*(n/D) in doubles", two_pi_d * (nd / Dd)},
                {"((2pi)/D)*n in doubles", two_pi_d / Dd * nd},
                {"((2/D)*pi)*n in doubles", 2.0 / Dd * pi * nd},
                {"((2pi)*n)/D, pi extended", 2.0L * pi_extended * n_ / D_},
            };
            const std::string args = (want_cosine ? "1 " : "0 ") + std::string(amplitude) + " " + std::to_string(D);
            found += report(want_cosine ? "cyclix angle, cosine" : "cyclix angle, sine", args, n + 1,
                            two_pi * n_ / D_, others, sample);
        }
    return found;
}

// rampix A D1 D2 D: the rising ramp's n·A/D1 (A d 0 d) or the falling ramp's (D − n)·A/L
// (A 0 0 d, where L = d and line n + 1 takes d − n).
int search_rampix(bool falling, const char *amplitude, int how_many)
{
    const extended A_extended = read_real(amplitude);
    const real A = round_real(A_extended);
    const auto line = [](extended v) { return line_of(static_cast<real>(v)); };
    int found = 0;
    for (int d = 3; d <= 32767 && found < how_many; d++)
        for (int n = 1; n < d && found < how_many; n++) {
            const int m = falling ? d - n : n;
            const extended m_ = m, d_ = d, A_ = A;
            const double md = m, dd = d;
            const std::vector<alternative> others = {
                {"m*(A/d)", m_ * (A_ / d_)},
                {"(m/d)*A", m_ / d_ * A_},
                {"(m*A)/d in doubles", md * A / dd},
                {"m*(A/d) in doubles", md * (A / dd)},
                {"(m/d)*A in doubles", md / dd * A},
                {"(m*A)/d, A extended", m_ * A_extended / d_},
            };
            const std::string d1 = falling ? "0" : std::to_string(d);
            const std::string args = std::string(amplitude) + " " + d1 + " 0 " + std::to_string(d);
            found += report(falling ? "rampix falling ramp" : "rampix rising ramp", args, n + 1, m_ * A_ / d_,
                            others, line);
        }
    return found;
}

} // namespace

int main(int argc, char **argv)
{
    const int how_many = argc > 1 ? std::atoi(argv[1]) : 3;
    search_cyclix(false, "1", how_many);
    search_cyclix(true, "1", how_many);
    search_rampix(false, "0.7", how_many);
    search_rampix(true, "0.7", how_many);
    return 0;
}
