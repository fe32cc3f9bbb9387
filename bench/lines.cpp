// SPDX-License-Identifier: MIT
// One tool's run timed in one process, over and over: lines_NAME ARGUMENTS runs NAME's tool_main
// with those arguments LINES_RUNS times (default 300) with standard output on /dev/null, and
// prints the fastest and the middle run in microseconds and the fastest in nanoseconds a line.
// No start-up, no exec and no file system: what is left is the tool's per-line path and the
// 512-byte writes to /dev/null, timed closely enough to tell builds apart by a few percent,
// which the whole programs' times on this shared host cannot (bench/lines.sh compares builds).
#include "frame_internal.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The lines of one run, written to a temporary file and counted there.
long count_lines(int argc, char **argv)
{
    char name[] = "/tmp/lines_XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0)
        return 0;
    unlink(name);
    dup2(fd, standard_output);
    tool_main(argc, argv);
    output_flush();
    long lines = 0;
    char buffer[4096];
    for (off_t at = 0;;) {
        const ssize_t n = pread(fd, buffer, sizeof buffer, at);
        if (n <= 0)
            break;
        lines += std::count(buffer, buffer + n, '\n');
        at += n;
    }
    close(fd);
    return lines;
}

} // namespace

int main(int argc, char **argv)
{
    const char *given = std::getenv("LINES_RUNS");
    const int runs = given != nullptr ? std::max(1, std::atoi(given)) : 300;
    fp_setup();
    output_setup();
    char **arguments = host_arguments(argc, argv);
    const long lines = count_lines(argc, arguments);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, standard_output);
    std::vector<double> us;
    for (int i = 0; i < runs; i++) {
        const auto start = std::chrono::steady_clock::now();
        tool_main(argc, arguments);
        output_flush();
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(us.begin(), us.end());
    std::fprintf(stderr, "%.1f us fastest, %.1f us middle, %.2f ns a line (%ld lines)\n", us[0], us[us.size() / 2],
                 lines > 0 ? us[0] * 1000 / static_cast<double>(lines) : 0.0, lines);
    return 0;
}
