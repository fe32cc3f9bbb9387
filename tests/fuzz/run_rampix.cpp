// SPDX-License-Identifier: MIT
// rampix's rules for its run target (run_rules.h).
#include "fuzz_check.h"
#include "run_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

const bool blank_before_positive = false;

long lines_wanted(const std::vector<std::string> &a)
{
    return max0(read_count(a[3].c_str()));
}

// The truncation of D1 to an integer is an invalid operation beyond the 64-bit range; so is the
// first rising sample, 0·A, for an infinite A. A sample overflows only on the falling ramp,
// whose largest quotient (D − n)/L is at its first index.
bool fault_possible(const std::vector<std::string> &a, const std::string &err)
{
    if (err != domain_fault && err != overflow_fault)
        return false;
    const long double a_value = static_cast<double>(read_real(a[0].c_str()));
    const long double d1_value = read_real(a[1].c_str());
    if (!(std::fabs(d1_value) < 0x1p63L))
        return err == domain_fault;
    const count d1 = static_cast<count>(static_cast<std::int64_t>(d1_value));
    const count d2 = read_count(a[2].c_str());
    const count d = read_count(a[3].c_str());
    if (err == domain_fault)
        return std::isinf(a_value) && d > 0 && d1 > 0;
    const count e = static_cast<count>(d1 + d2);
    const count l = static_cast<count>(static_cast<count>(d - d1) - d2);
    const long first_falling = std::max({0L, static_cast<long>(d1), static_cast<long>(e)});
    return std::isfinite(a_value) && first_falling < d && l != 0 &&
           std::fabs(a_value) * (d - first_falling) / std::abs(l) > near_max;
}
