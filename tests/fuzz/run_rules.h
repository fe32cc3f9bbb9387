// SPDX-License-Identifier: MIT
// What a tool's run target knows of that tool alone, each tool in its own file run_TOOL.cpp:
// the shape of its value lines, how many its arguments ask for, and which faults they can
// raise. The arguments are as many as the toolkit's list gives the tool.
#ifndef VELTRAND_RUN_RULES_H
#define VELTRAND_RUN_RULES_H

#include <string>
#include <vector>

// Whether a non-negative value line starts with a space.
extern const bool blank_before_positive;

// How many value lines the arguments ask for.
long lines_wanted(const std::vector<std::string> &args);

// Whether these arguments can end the run with these fault lines on standard error.
bool fault_possible(const std::vector<std::string> &args, const std::string &err);

inline long max0(long x)
{
    return x > 0 ? x : 0;
}

inline const std::string domain_fault = "Floating point error: Domain.\nAbnormal program termination\r\n";
inline const std::string overflow_fault = "Floating point error: Overflow.\nAbnormal program termination\r\n";

// A bound within a hair of the double range (a margin of 2^-10): a value beyond it may overflow
// on the way to its line, one below it cannot.
inline constexpr long double near_max = 0x1.fffffffffffffp1023L * (1 - 0x1p-10L);

#endif
