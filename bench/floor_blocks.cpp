// SPDX-License-Identifier: MIT
// The output floor: a static program that only writes the bytes of one table (TABLE, a path
// given when it is built) to standard output in 512-byte blocks.
#include <unistd.h>

extern const char table_begin[], table_end[];
#define STR2(x) #x
#define STR(x) STR2(x)
__asm__(".section .rodata\n.global table_begin\ntable_begin:\n.incbin \"" STR(TABLE) "\"\n"
        ".global table_end\ntable_end:\n.previous");

int main()
{
    const char *p = table_begin;
    while (p < table_end) {
        long n = table_end - p < 512 ? table_end - p : 512;
        long w = write(1, p, static_cast<unsigned long>(n));
        if (w <= 0)
            return 1;
        p += w;
    }
    return 0;
}
