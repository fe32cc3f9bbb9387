// SPDX-License-Identifier: MIT
// The run: environment, standard output, the tool, and the final flush and close.
#include "frame_internal.h"

int frame_run(int argc, char **argv)
{
    fp_setup();
    output_setup();
    tool_main(argc, host_arguments(argc, argv));
    output_flush();
    output_close();
    return 0;
}
