// SPDX-License-Identifier: MIT
// The frame's one write loop, for standard output and standard error alike: the host sends
// what the descriptor takes and waits while it takes nothing, until every byte is out.
#include "frame_internal.h"

int write_all(int fd, const char *p, std::size_t n)
{
    while (n > 0) {
        int error = 0;
        const std::size_t sent = host_write(fd, p, n, error);
        if (sent == 0)
            return error;
        p += sent;
        n -= sent;
    }
    return 0;
}
