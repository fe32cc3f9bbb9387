// SPDX-License-Identifier: MIT
// The one writer to standard error, safe in a signal handler: the parts are joined in a buffer
// on the stack and go out in one write.
#include "frame_internal.h"

void put_error(std::initializer_list<const char *> parts)
{
    char line[256];
    std::size_t n = 0;
    for (const char *part : parts)
        for (; *part != '\0' && n < sizeof line; ++part)
            line[n++] = *part;
    write_all(standard_error, line, n); // an error here has nowhere left to be reported
}
