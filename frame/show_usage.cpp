// SPDX-License-Identifier: MIT
#include "frame_internal.h"

#include <cstdlib>
#include <cstring>

// Prints n lines, each newline-terminated, and ends the run with status 0.
void show_usage(const char *const lines[], std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        output_write(lines[i], std::strlen(lines[i]));
        output_write("\n", 1);
    }
    // std::exit never returns to frame_run's own flush and close.
    output_flush();
    output_close();
    std::exit(0);
}
