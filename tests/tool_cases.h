// SPDX-License-Identifier: MIT
// The end-to-end table every tool's tests share: an argument vector, the lines a terminal
// shows, the status and the fault word, checked byte for byte with standard output on a pipe,
// a file and a terminal.
#ifndef VELTRAND_TOOL_CASES_H
#define VELTRAND_TOOL_CASES_H

#include "run_tool.h"

#include <gtest/gtest.h>

#include <algorithm>

struct tool_case {
    std::vector<std::string> args;
    std::vector<std::string> out; // the lines a terminal shows
    int status;
    const char *fault; // fault word, or nullptr
};

// A run that ended as a whole run does: by no signal, with status 0, nothing on standard error,
// and the bytes of the whole run.
inline void expect_whole_run(const run_result &r, const std::string &whole)
{
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, whole);
}

// A redirected run keeps only the whole 512-byte blocks of what a terminal shows before a fault.
template <std::size_t N> void expect_cases(const char *tool, const tool_case (&cases)[N])
{
    for (const tool_case &c : cases) {
        const std::string shown = lines(c.out);
        for (sink where : {sink::pipe, sink::file, sink::terminal}) {
            SCOPED_TRACE(::testing::PrintToString(c.args) + " on a " + sink_name(where));
            run_result r = run_tool(tool, c.args, where);
            EXPECT_EQ(r.status, c.status);
            EXPECT_EQ(r.err, c.fault != nullptr ? fault_text(c.fault) : "");
            EXPECT_EQ(r.out, where == sink::terminal ? shown : redirected(shown, c.status));
        }
    }
}

// One line of a run: the argument vector, the line's number from 1 and its text.
struct line_case {
    std::vector<std::string> args;
    std::size_t line;
    const char *text;
};

// Each case's line, on a pipe.
template <std::size_t N> void expect_lines(const char *tool, const line_case (&cases)[N])
{
    for (const line_case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const run_result r = run_tool(tool, c.args);
        EXPECT_EQ(r.status, 0);
        const std::vector<std::string> got = split_lines(r.out);
        ASSERT_GE(got.size(), c.line);
        EXPECT_EQ(got[c.line - 1], c.text) << "line " << c.line;
    }
}

// Every argument vector the tables hold, registered as the tables are defined: `e2e_tests
// --list-cases` prints them, one a line, for tests/corpus to run on every build.
bool list_case(const char *tool, const std::vector<std::string> &args);
template <typename Case, std::size_t N> bool list_cases(const char *tool, const Case (&cases)[N])
{
    for (const Case &c : cases)
        list_case(tool, c.args);
    return true;
}

// The usage text is the run without arguments, whose text the tool's manual page shows (and
// tests/examples runs): status 0, nothing on standard error, the banner and the tool's own
// "Usage: " line among its lines, and the same bytes from every wrong count of arguments, in
// every sink.
template <std::size_t N> void expect_usage(const char *tool, const std::vector<std::string> (&wrong_counts)[N])
{
    const run_result none = run_tool(tool, {}, sink::terminal);
    ASSERT_EQ(none.status, 0);
    ASSERT_EQ(none.err, "");
    const std::vector<std::string> shown = split_lines(none.out);
    const auto has = [&shown](const std::string &prefix) {
        return std::any_of(shown.begin(), shown.end(),
                           [&prefix](const std::string &line) { return line.rfind(prefix, 0) == 0; });
    };
    EXPECT_TRUE(has("Veltrand - Brenmoor ECE Dept - Dorvanel - Jan 1996")) << none.out;
    EXPECT_TRUE(has(std::string("Usage: ") + tool + " ")) << none.out;
    std::vector<std::vector<std::string>> vectors(std::begin(wrong_counts), std::end(wrong_counts));
    vectors.insert(vectors.begin(), std::vector<std::string>{});
    for (const std::vector<std::string> &args : vectors)
        for (sink where : {sink::pipe, sink::file, sink::terminal}) {
            SCOPED_TRACE(::testing::PrintToString(args) + " on a " + sink_name(where));
            const run_result r = run_tool(tool, args, where);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(r.out, none.out);
        }
}

// The largest table of a tool, with its line count: the load, write-error and caller tests run
// each tool's. Each tool's e2e_TOOL.cpp declares its own: LARGEST_TABLE(Suite, tool, lines,
// argument...).
struct table {
    const char *tool;
    std::vector<std::string> args;
    long lines = 0;
};
const std::vector<table> &largest_tables();
bool add_largest_table(const table &t);
#define LARGEST_TABLE(Suite, tool, lines, ...)                                                                         \
    const bool Suite##_largest_listed = add_largest_table({tool, {__VA_ARGS__}, lines});

// A tool's table of single lines: listed, and run by the test Suite.Name.
#define LINE_CASES(Suite, Name, tool, cases)                                                                           \
    const bool Suite##_##Name##_listed = list_cases(tool, cases);                                                      \
    TEST(Suite, Name)                                                                                                  \
    {                                                                                                                  \
        expect_lines(tool, cases);                                                                                     \
    }

// A tool's case table: listed, and run by the test Suite.ArgumentVectorsGiveExactOutputInEverySink.
#define TOOL_CASES(Suite, tool, cases)                                                                                 \
    const bool Suite##_cases_listed = list_cases(tool, cases);                                                        \
    TEST(Suite, ArgumentVectorsGiveExactOutputInEverySink)                                                             \
    {                                                                                                                  \
        expect_cases(tool, cases);                                                                                     \
    }

template <std::size_t N> bool list_usage_cases(const char *tool, const std::vector<std::string> (&wrong_counts)[N])
{
    list_case(tool, {});
    for (const std::vector<std::string> &args : wrong_counts)
        list_case(tool, args);
    return true;
}

// A tool's wrong counts of arguments: listed with the run without any, and run by the test
// Suite.WrongArgumentCountsGiveTheUsageText.
#define USAGE_CASES(Suite, tool, wrong_counts)                                                                         \
    const bool Suite##_usage_listed = list_usage_cases(tool, wrong_counts);                                            \
    TEST(Suite, WrongArgumentCountsGiveTheUsageText)                                                                   \
    {                                                                                                                  \
        expect_usage(tool, wrong_counts);                                                                              \
    }

#endif
