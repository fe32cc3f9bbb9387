// SPDX-License-Identifier: MIT
// pulsix's rules for its run target (run_rules.h).
#include "fuzz_check.h"
#include "run_rules.h"

#include <cmath>

const bool blank_before_positive = false;

// Both transition samples always, the A1 plateau from 1 below D1, the A2 plateau from D1 + 1
// (in 16 bits) below D.
long lines_wanted(const std::vector<std::string> &a)
{
    const count d1 = read_count(a[2].c_str());
    const count d = read_count(a[3].c_str());
    const count a2_start = static_cast<count>(d1 + 1);
    return 2 + max0(d1 - 1) + max0(d - a2_start);
}

// Only an infinity among A1, A2 and t makes an invalid operation (∞ − ∞, 0·∞). Every transition
// sample lies within max(|A1|, |A2|)·(1 + |1 − t|), and g = 1 − t overflows only when t lies
// beyond the double range.
bool fault_possible(const std::vector<std::string> &a, const std::string &err)
{
    if (err != domain_fault && err != overflow_fault)
        return false;
    const long double a1 = static_cast<double>(read_real(a[0].c_str()));
    const long double a2 = static_cast<double>(read_real(a[1].c_str()));
    const long double t = read_real(a[4].c_str());
    if (err == domain_fault)
        return std::isinf(a1) || std::isinf(a2) || std::isinf(t);
    return std::isfinite(a1) && std::isfinite(a2) && std::isfinite(t) &&
           (std::fabs(1 - t) > near_max || std::fmax(std::fabs(a1), std::fabs(a2)) * (1 + std::fabs(1 - t)) > near_max);
}
