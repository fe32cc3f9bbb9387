// SPDX-License-Identifier: MIT
// A test fixture built on the frame: fault_probe K WHAT [FIRST] writes the line of FIRST when
// given, then K lines of 0.5, then does one faulting operation (overflow, domain, divide,
// count) or none, and writes one more line.
// It shows what reaches the output before a fault, and that nothing computed after it does.
#include "frame.h"

#include <cstring>

const char tool_name[] = "fault_probe";

static const char *const usage[] = {"fault_probe K overflow|domain|divide|count|none [FIRST]"};

void tool_main(int argc, char **argv)
{
    if (argc != 3 && argc != 4)
        show_usage(usage);
    const long k = read_long(argv[1]);
    const char *what = argv[2];
    if (argc == 4)
        write_value(sign_style::plain, round_real(read_real(argv[3])));
    for (long i = 0; i < k; ++i)
        write_value(sign_style::plain, 0.5);

    extended huge = read_real("1e308");
    extended zero = read_real("0");
    extended inf = read_real("+INF");
    if (std::strcmp(what, "overflow") == 0)
        write_value(sign_style::plain, round_real(huge * 4));
    else if (std::strcmp(what, "domain") == 0)
        write_value(sign_style::plain, round_real(zero * inf));
    else if (std::strcmp(what, "divide") == 0)
        write_value(sign_style::plain, round_real(huge / zero));
    else if (std::strcmp(what, "count") == 0)
        write_value(sign_style::plain, trunc_count(huge));
    else
        write_value(sign_style::plain, round_real(huge));
}
