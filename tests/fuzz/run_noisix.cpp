// SPDX-License-Identifier: MIT
// noisix's rules for its run target (run_rules.h).
#include "fuzz_check.h"
#include "run_rules.h"

#include <cmath>

const bool blank_before_positive = true;

long lines_wanted(const std::vector<std::string> &a)
{
    return max0(read_count(a[2].c_str()));
}

// Opposite infinities meet in the sum; finite levels overflow only beyond the double range.
bool fault_possible(const std::vector<std::string> &a, const std::string &err)
{
    if (err != domain_fault && err != overflow_fault)
        return false;
    const long double m = read_real(a[0].c_str());
    const long double r = read_real(a[1].c_str());
    if (std::isinf(m) && std::isinf(r))
        return err == domain_fault;
    if (!std::isfinite(m) || !std::isfinite(r))
        return false;
    return err == overflow_fault && !(std::fabs(m) + std::fabs(r) <= 0x1.fffffffffffffp1023L);
}
