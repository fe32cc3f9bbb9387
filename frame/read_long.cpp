// SPDX-License-Identifier: MIT
// The integer readers: decimal digits taken modulo 2^32, the way a 32-bit accumulator wraps.
#include "frame_internal.h"

std::int32_t read_long(const char *text)
{
    char sign;
    const char *p = number_start(text, &sign);

    // Unsigned arithmetic wraps by definition; the 32 bits are read as signed only at the end,
    // so 4294967297 reads as 1 and 2147483648 as -2147483648.
    std::uint32_t v = 0;
    for (; *p >= '0' && *p <= '9'; p++)
        v = v * 10 + (*p - '0');
    if (sign == '-')
        v = 0u - v;
    return static_cast<std::int32_t>(v);
}

// A count is the low 16 bits of the same reading, read as signed: 65536 gives 0 and 32768 gives
// -32768.
count read_count(const char *text)
{
    return static_cast<count>(static_cast<std::uint16_t>(read_long(text)));
}
