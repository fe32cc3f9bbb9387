// SPDX-License-Identifier: MIT
// Where the readers' number begins: white space (space, tab, line feed, vertical tab, form
// feed, carriage return, nothing else) is skipped, then one optional sign.
#include "frame_internal.h"

const char *number_start(const char *text, char *sign)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        text++;
    *sign = *text == '+' || *text == '-' ? *text++ : '\0';
    return text;
}
