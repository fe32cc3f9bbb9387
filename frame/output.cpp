// Standard output: one write a call on a terminal, otherwise whole 512-byte blocks.
#include "frame.h"
#include "short_line.h"

#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {

// A value line is formatted straight into the block at fill; the tail past output_block holds
// the part of the last line that overflows it until the block has gone out.
char block[output_block + value_line_max];
char *fill = block;
bool direct = false;
bool written = false; // a byte has gone to standard output

// The value handed in last, not yet turned into its line: format is null when there is none.
// Its line goes at fill, and is formed when the next value or other bytes arrive, or at the
// flush. A value is held back only while its line cannot complete the block, so every block
// still goes out right after the line that fills it, before the tool computes its next
// sample, and what a fault leaves behind is unchanged: a held line is in the unsent block.
// The line is formed inside the next call, from a value that is long known, so its digits
// no longer wait on each sample's last rounding and the processor overlaps them with the next
// sample's arithmetic.
const char *held_format = nullptr;
real held_value = 0;
// A value held with no look at its length must not be able to fill the block: every line is
// shorter than value_line_max (the longest, an exponent form with its sign, has 48 bytes).
static_assert(value_line_max > 48);

// The last value line and what it was formed from: plateaus repeat one value thousands of times.
// The line stays where it was written, at last_line, and a repeat copies it from there: when a
// block goes out, its last line began at least output_block - value_line_max in, clear of the
// tail moved to the front.
std::uint64_t last_bits = 0;
// The format is compared by its address: the tools pass their format texts as literals, and
// the same text at another address is only formed again.
const char *last_format = nullptr; // none before the first line
std::size_t last_n = 0;
const char *last_line = block;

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
    written = written || n > 0;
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
        if (w == 0)
            write_error(EIO); // no progress and no error: the bytes would never go out
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

// Sends the full block and moves the overflowing tail to the front. Out of line, so that the
// writer's common path needs no frame of its own.
[[gnu::noinline]] void send_block()
{
    emit(block, output_block);
    fill -= output_block;
    std::memcpy(block, block + output_block, value_line_max);
}

[[gnu::noinline]] void write_direct(const char *format, real v)
{
    char line[value_line_max];
    emit(line, format_value(line, format, v));
}

// Forms a value line at fill, copying the last one where the value and format repeat, and
// returns its length.
[[gnu::always_inline]] inline std::size_t put_line(const char *format, real v)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
    if (bits != last_bits || format != last_format) {
        // The memo is set before the line is formed, so that nothing lives across a call.
        last_bits = bits;
        last_format = format;
        if (has_fraction_line(bits))
            last_n = put_fraction_line(fill, bits, format[1] == ' ');
        else
            last_n = format_value(fill, format, v);
    } else {
        char line[value_line_max]; // the two places overlap: all loads, then all stores
        std::memcpy(line, last_line, value_line_max);
        std::memcpy(fill, line, value_line_max);
    }
    last_line = fill;
    return last_n;
}

// Forms the held value's line, if there is one. It cannot fill the block.
inline void settle()
{
    if (held_format != nullptr) {
        fill += put_line(held_format, held_value);
        held_format = nullptr;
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
    settle();
    last_format = nullptr; // these bytes may land on the last value line
    while (n > 0) {
        std::size_t filled = static_cast<std::size_t>(fill - block);
        std::size_t room = output_block - filled;
        std::size_t take = n < room ? n : room;
        std::memcpy(fill, bytes, take);
        fill += take;
        bytes += take;
        n -= take;
        if (fill == block + output_block) {
            emit(block, output_block);
            fill = block;
        }
    }
}

void output_flush()
{
    settle();
    if (fill > block) {
        emit(block, static_cast<std::size_t>(fill - block));
        fill = block;
    }
}

void output_close()
{
    // Some file systems (network ones, quotas) report a lost write only when the descriptor is
    // closed. A terminal has nothing to report, and a descriptor never written may not be open.
    if (!direct && written && close(STDOUT_FILENO) != 0)
        write_error(errno);
}

void write_value(const char *format, real v)
{
    if (direct) {
        write_direct(format, v);
        return;
    }
    // The new value is held first; the one held before is formed. Near the end of the block the
    // new line's length decides: a short line, whose length the value gives, stays held while it
    // stops short of the end; any other line is formed at once, and the block goes out when full.
    const char *earlier_format = held_format;
    const real earlier_value = held_value;
    held_format = format;
    held_value = v;
    if (earlier_format != nullptr)
        fill += put_line(earlier_format, earlier_value);
    if (fill + value_line_max > block + output_block) {
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
        if (has_short_line(bits) &&
            fill + short_line_length(bits, format[1] == ' ') < block + output_block)
            return;
        held_format = nullptr;
        fill += put_line(format, held_value);
        if (fill >= block + output_block)
            send_block();
    }
}
