// SPDX-License-Identifier: MIT
// The frame's one writer to standard error, safe in a signal handler: the parts are joined in a
// buffer on the stack and go out with write(2) alone, unbuffered.
#include "frame.h"

#include <cerrno>
#include <unistd.h>

void put_error(std::initializer_list<const char *> parts)
{
    char line[256];
    std::size_t n = 0;
    for (const char *part : parts)
        for (; *part != '\0' && n < sizeof line; ++part)
            line[n++] = *part;
    const char *p = line;
    while (n > 0) {
        const ssize_t w = write(STDERR_FILENO, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return; // nowhere left to report to
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}
