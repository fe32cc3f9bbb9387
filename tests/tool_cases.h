// SPDX-License-Identifier: MIT
// The end-to-end table every tool's tests share: an argument vector, the lines a terminal
// shows, the status and the fault word, checked byte for byte with standard output on a pipe,
// a file and a terminal.
#ifndef VELTRAND_TOOL_CASES_H
#define VELTRAND_TOOL_CASES_H

#include "run_tool.h"

#include <gtest/gtest.h>

struct tool_case {
    std::vector<std::string> args;
    std::vector<std::string> out; // the lines a terminal shows
    int status;
    const char *fault; // fault word, or nullptr
};

// A redirected run keeps only the whole 512-byte blocks of what a terminal shows before a fault.
template <std::size_t N> void expect_cases(const char *tool, const tool_case (&cases)[N])
{
    for (const tool_case &c : cases) {
        const std::string shown = lines(c.out);
        for (sink where : {sink::pipe, sink::file, sink::terminal}) {
            SCOPED_TRACE(::testing::PrintToString(c.args) + " sink " + std::to_string(static_cast<int>(where)));
            run_result r = run_tool(tool, c.args, where);
            EXPECT_EQ(r.status, c.status);
            EXPECT_EQ(r.err, c.fault != nullptr ? fault_text(c.fault) : "");
            EXPECT_EQ(r.out, where == sink::terminal ? shown : redirected(shown, c.status));
        }
    }
}

#endif
