// SPDX-License-Identifier: MIT
// cyclix's rules for its run target (run_rules.h).
#include "fuzz_check.h"
#include "run_rules.h"

#include <cmath>

const bool blank_before_positive = false;

long lines_wanted(const std::vector<std::string> &a)
{
    return max0(read_count(a[2].c_str()));
}

// Only an infinite amplitude faults: 0·∞ at the first sample.
bool fault_possible(const std::vector<std::string> &a, const std::string &err)
{
    return err == domain_fault && std::isinf(read_real(a[1].c_str()));
}
