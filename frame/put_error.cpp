// SPDX-License-Identifier: MIT
// The frame's writes to a descriptor, safe in a signal handler: write(2) until every byte is
// out, through interruptions and a non-blocking descriptor inherited from the caller, and the
// one writer to standard error, whose parts are joined in a buffer on the stack.
#include "frame.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

int write_all(int fd, const char *p, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd wait{fd, POLLOUT, 0};
                poll(&wait, 1, -1);
                continue;
            }
            return errno;
        }
        if (w == 0)
            return EIO; // no progress and no error: the bytes would never go out
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return 0;
}

void put_error(std::initializer_list<const char *> parts)
{
    char line[256];
    std::size_t n = 0;
    for (const char *part : parts)
        for (; *part != '\0' && n < sizeof line; ++part)
            line[n++] = *part;
    write_all(STDERR_FILENO, line, n); // an error here has nowhere left to be reported
}
