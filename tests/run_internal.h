// SPDX-License-Identifier: MIT
// What the harness's own files share (run_tool.cpp, run_start.cpp, run_sinks.cpp, run_hosts.cpp,
// run_text.cpp): the build's start, the sinks' pieces and the hosts' quirks. Tests include
// run_tool.h.
#ifndef VELTRAND_RUN_INTERNAL_H
#define VELTRAND_RUN_INTERNAL_H

#include "run_tool.h"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

using steady = std::chrono::steady_clock;

// The programs under test: those of this build, or of the build that VELTRAND_TOOL_DIR names
// (a cross build), started the way that build's toolkit.json says (cmake/toolkit.cmake writes
// it, and the scripts read it too): the command words that run a program of the build (an
// emulator; none for a native build), the programs' file suffix, the system they are for,
// whether Node starts them itself (the npm commands), and each program's name and its path in
// the build folder.
struct launch {
    std::string dir;
    std::vector<std::string> launcher;
    std::string suffix;
    std::string system;
    bool node_started = false;
    std::vector<std::pair<std::string, std::string>> programs; // name, path in dir
};

const launch &build_launch();

std::string command_line(const std::string &path, const std::vector<std::string> &args);

// A temporary file for what a run writes to a file or to standard error: its name and an open
// descriptor.
struct temporary {
    std::string name;
    int fd;
};

temporary make_temporary(const char *kind);
// What the file holds; the file goes.
std::string take_temporary(const temporary &t);

// The two ends of a sink other than the terminal: the descriptor that becomes the program's
// standard output (-1: closed) and the one the parent reads (-1: nothing to read).
struct sink_ends {
    int child = -1;
    int read = -1;
};

sink_ends open_sink(const run_options &how, const temporary &file);
bool take_output(pid_t pid, int read_fd, const run_options &how, steady::time_point stop, run_result &r);

// A file's whole text ("" when it cannot be read).
std::string read_file(const char *path);

// What a program wrote to Wine's console on a terminal, without what Wine draws around it.
std::string from_wine_console(const std::string &drawn);
// Says that a run is started again after its launcher's own crash, and why.
void report_start_again(const std::string &reason, const std::string &command);

#endif
