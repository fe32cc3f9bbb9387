// SPDX-License-Identifier: MIT
// Standard output: one write a line on a terminal; otherwise lines are formed straight into a
// 512-byte block, which goes out the moment it is full.
#include "frame_internal.h"
#include "value_line.h"

#include <bit>
#include <cstdlib>
#include <cstring>

namespace {

// The tail past output_block holds what of the last line overflows the block, until the block
// has gone out and the tail has moved to the front.
char block[output_block + value_line_max];
char *fill = block;
bool direct = false;
bool written = false; // a byte has gone to standard output

// The last value line, where it was written, and what it was formed from: a plateau repeats
// one value thousands of times, and a repeat is copied. When a block goes out its last line
// began at least output_block - value_line_max in, clear of the tail moved to the front.
std::uint64_t last_bits = 0;
// The sign style as a number, or none: no line before the first, nor after bytes that may have
// landed on the last one.
constexpr int no_style = -1;
int last_style = no_style;
std::size_t last_n = 0;
const char *last_line = block;

// A failed write ends the run at once with status 1: the data is lost and the caller must
// not take the run for a success.
[[noreturn]] void write_error(int error)
{
    put_error({tool_name, ": write error on standard output: ", error_text(error), "\n"});
    std::exit(1);
}

void emit(const char *p, std::size_t n)
{
    written = written || n > 0;
    if (const int error = write_all(standard_output, p, n))
        write_error(error);
}

// Sends the full block and moves the overflowing tail to the front. Out of line, so that the
// writer's common path needs no frame of its own.
[[gnu::noinline]] void send_block()
{
    emit(block, output_block);
    fill -= output_block;
    std::memcpy(block, block + output_block, value_line_max);
}

[[gnu::noinline]] void write_direct(sign_style style, real v)
{
    char line[value_line_max];
    emit(line, format_value(line, style, v));
}

} // namespace

void output_setup()
{
    direct = host_output_is_terminal();
}

void output_write(const char *bytes, std::size_t n)
{
    if (direct) {
        emit(bytes, n);
        return;
    }
    last_style = no_style; // these bytes may land on the last value line
    while (n > 0) {
        std::size_t room = static_cast<std::size_t>(block + output_block - fill);
        std::size_t take = n < room ? n : room;
        std::memcpy(fill, bytes, take);
        fill += take;
        bytes += take;
        n -= take;
        if (fill == block + output_block)
            send_block();
    }
}

void output_flush()
{
    if (fill > block) {
        emit(block, static_cast<std::size_t>(fill - block));
        fill = block;
    }
}

void output_close()
{
    // Some file systems (network ones, quotas) report a lost write only when the descriptor is
    // closed. A terminal has nothing to report, and a descriptor never written may not be open.
    if (direct || !written)
        return;
    if (const int error = host_close_output())
        write_error(error);
}

void write_value(sign_style style, real v)
{
    if (direct) {
        write_direct(style, v);
        return;
    }
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
    if (bits == last_bits && static_cast<int>(style) == last_style) {
        char line[value_line_max]; // the two places overlap: all loads, then all stores
        std::memcpy(line, last_line, value_line_max);
        std::memcpy(fill, line, value_line_max);
    } else {
        // The memo is set before the line is formed, so that nothing lives across the call.
        last_bits = bits;
        last_style = static_cast<int>(style);
        // The common line inline, every other one by the general writer.
        last_n = value_line::put_common_line(fill, style, v);
        if (last_n == 0) [[unlikely]]
            last_n = format_value(fill, style, v);
    }
    last_line = fill;
    fill += last_n;
    if (fill >= block + output_block)
        send_block();
}
