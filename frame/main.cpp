// SPDX-License-Identifier: MIT
// The programs' entry. It lives apart from the run so that a test program can link the frame
// with a main of its own, and a fuzz target can call frame_run from its own.
#include "frame_internal.h"

int main(int argc, char **argv)
{
    return frame_run(argc, argv);
}
