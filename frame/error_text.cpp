// SPDX-License-Identifier: MIT
// The words of the write-error line: the frame's own text for each error a write or a close of
// standard output can report, the same on every host, in the words of the GNU C library, so
// that the Linux line is the one every build prints. The table holds every number the Linux C
// library names (error_texts.h, written by error_texts.py); each host gives its errors as
// these numbers (the <cerrno> values of its own C library).
#include "frame_internal.h"

#include <cerrno>

namespace {

const struct {
    int error;
    const char *text;
} texts[] = {
#include "error_texts.h"
};

// "Unknown error " and the number in decimal.
char unknown[32] = "Unknown error ";

} // namespace

const char *error_text(int error)
{
    for (const auto &t : texts)
        if (t.error == error)
            return t.text;
    char digits[12];
    int n = 0;
    unsigned magnitude = error < 0 ? 0u - static_cast<unsigned>(error) : static_cast<unsigned>(error);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    char *at = unknown + sizeof "Unknown error " - 1;
    if (error < 0)
        *at++ = '-';
    while (n > 0)
        *at++ = digits[--n];
    *at = '\0';
    return unknown;
}
