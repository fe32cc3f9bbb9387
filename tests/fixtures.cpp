// SPDX-License-Identifier: MIT
// What the tests expect of the frame's output, whatever the program: the fault lines and the
// write-error line.
#include "run_tool.h"

std::string fault_text(const std::string &word)
{
    return "Floating point error: " + word + ".\nAbnormal program termination\r\n";
}

std::string write_error(const std::string &tool, const std::string &reason)
{
    return tool + ": write error on standard output: " + reason + "\n";
}
