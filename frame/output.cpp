// Standard output: one write a call on a terminal, otherwise whole 512-byte blocks.
#include "frame.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {

char block[output_block];
std::size_t filled = 0;
bool direct = false;

// A failed write ends the run at once with status 1: the data is lost and the caller must
// not take the run for a success.
[[noreturn]] void write_error(int error)
{
    const char *parts[] = {tool_name, ": write error on standard output: ", std::strerror(error)};
    char line[256];
    std::size_t n = 0;
    for (const char *part : parts)
        for (; *part != '\0' && n < sizeof line - 1; ++part)
            line[n++] = *part;
    line[n++] = '\n';
    const char *p = line;
    while (n > 0) {
        ssize_t w = write(STDERR_FILENO, p, n);
        if (w <= 0)
            break;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    std::exit(1);
}

void emit(const char *p, std::size_t n)
{
    while (n > 0) {
        ssize_t w = write(STDOUT_FILENO, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // A non-blocking descriptor inherited from the caller: wait until it drains.
                pollfd fd{STDOUT_FILENO, POLLOUT, 0};
                poll(&fd, 1, -1);
                continue;
            }
            write_error(errno);
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

} // namespace

void output_setup()
{
    direct = isatty(STDOUT_FILENO) != 0;
}

void output_write(const char *bytes, std::size_t n)
{
    if (direct) {
        emit(bytes, n);
        return;
    }
    while (n > 0) {
        std::size_t room = output_block - filled;
        std::size_t take = n < room ? n : room;
        std::memcpy(block + filled, bytes, take);
        filled += take;
        bytes += take;
        n -= take;
        if (filled == output_block) {
            emit(block, output_block);
            filled = 0;
        }
    }
}

void output_flush()
{
    if (filled > 0) {
        emit(block, filled);
        filled = 0;
    }
}

void write_value(const char *format, real v)
{
    char line[value_line_max];
    output_write(line, format_value(line, format, v));
}
