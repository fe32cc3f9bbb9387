// SPDX-License-Identifier: MIT
// The frame's run as seen from outside, through a probe program that faults on request:
// what each sink keeps before a fault, the fault lines, and the whole output of a run that
// ends normally; and argument texts beyond ASCII, as every host hands them to the readers.
#include "tool_cases.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

std::string halves(int k)
{
    return lines(repeat(k, "0.500000000000000")); // 18 bytes a line
}

struct probe_case {
    int lines_before;
    const char *what;
    const char *word;  // nullptr: no fault
    const char *first; // a value written before the halves, or nullptr
};

const std::string hundred_million = "100000000.000000000000000\n"; // 26 bytes
// Without a fault the probe's last line is 1e308, read rounded toward zero to a double.
const std::string last_line = "9.999999999999998110000000000000000000000e+307\n";

// 28 lines fill 504 bytes (no whole block), 29 lines one block and 10 bytes, 57 lines two
// blocks and 2 bytes: a fault keeps only the whole blocks of a redirected run. After a first
// line of 26 bytes, 27 halves end exactly at the block's end, which must go out before the
// fault, and 26 halves stop 18 bytes short of it. A run without a fault ends with its last
// line and flushes the partial block, in every sink.
const probe_case probe_cases[] = {
    {0, "overflow", "Overflow", nullptr},   {1, "overflow", "Overflow", nullptr},
    {28, "overflow", "Overflow", nullptr},  {29, "overflow", "Overflow", nullptr},
    {57, "divide", "Divide by 0", nullptr}, {3, "domain", "Domain", nullptr},
    {2, "count", "Domain", nullptr},        {2, "none", nullptr, nullptr},
    {30, "none", nullptr, nullptr},         {27, "none", nullptr, "1e8"},
    {27, "overflow", "Overflow", "1e8"},    {26, "domain", "Domain", "1e8"},
};

TEST(FrameRun, FaultStopsAtTheFaultingOperationAndANormalEndFlushesInEverySink)
{
    for (const probe_case &c : probe_cases) {
        SCOPED_TRACE(std::to_string(c.lines_before) + " " + c.what + " " + (c.first ? c.first : ""));
        std::vector<std::string> args = {std::to_string(c.lines_before), c.what};
        if (c.first != nullptr)
            args.push_back(c.first);
        const int status = c.word != nullptr ? 3 : 0;
        const std::string shown = (c.first != nullptr ? hundred_million : "") + halves(c.lines_before) +
                                  (c.word == nullptr ? last_line : "");
        for (sink where : {sink::terminal, sink::file, sink::pipe}) {
            SCOPED_TRACE(sink_name(where));
            run_result r = run_tool("fault_probe", args, where);
            EXPECT_EQ(r.status, status);
            EXPECT_EQ(r.err, c.word != nullptr ? fault_text(c.word) : "");
            EXPECT_EQ(r.out, where == sink::terminal ? shown : redirected(shown, status));
        }
    }
}

// An argument reaches the readers as the bytes the caller gave, UTF-8 here, on every host: the
// first byte above 127 ends a number, so no look-alike of a digit, sign, space, quote or letter
// (nor a superscript or a fraction) is read as one, and none splits an argument in two. Each
// text is the amplitude of a one-sample cosine, which prints it as read, or a period or a seed.
const struct {
    const char *tool;
    std::vector<std::string> args;
    std::vector<std::string> out;
} beyond_ascii[] = {
    {"cyclix", {"1", "10\u2074", "1"}, {"10.000000000000000"}},       // superscript four
    {"cyclix", {"1", "2\u00b3", "1"}, {"2.000000000000000"}},         // superscript three
    {"cyclix", {"1", "\uff11", "1"}, {"0.000000000000000"}},          // fullwidth one
    {"cyclix", {"1", "\u22121", "1"}, {"0.000000000000000"}},         // minus sign
    {"cyclix", {"1", "1\uff453", "1"}, {"1.000000000000000"}},        // fullwidth e
    {"cyclix", {"1", "1\u1d073", "1"}, {"1.000000000000000"}},        // small capital E
    {"cyclix", {"1", "1e\u00b2", "1"}, {"1.000000000000000"}},        // superscript exponent
    {"cyclix", {"1", "\u20025", "1"}, {"0.000000000000000"}},         // en space
    {"cyclix", {"1", "\u00a05", "1"}, {"0.000000000000000"}},         // no-break space
    {"cyclix", {"1", "\u00bd", "1"}, {"0.000000000000000"}},          // one half
    {"cyclix", {"1", "2\u00bd", "1"}, {"2.000000000000000"}},
    {"cyclix", {"1", "\u20801", "1"}, {"0.000000000000000"}},         // subscript zero
    {"cyclix", {"1", "+\uff29NF", "1"}, {"0.000000000000000"}},       // fullwidth I
    {"cyclix", {"1", "+I\uff2eF", "1"}, {"0.000000000000000"}},       // fullwidth N
    {"cyclix", {"1", "+\u2160NF", "1"}, {"0.000000000000000"}},       // roman numeral one
    {"cyclix", {"1", "-NA\uff2e", "1"}, {"-0.000000000000000"}},
    {"cyclix", {"1", "\u2212INF", "1"}, {"0.000000000000000"}},
    {"cyclix", {"1", "1\uff02 2", "1"}, {"1.000000000000000"}},       // fullwidth quote
    {"cyclix", {"0", "1", "\uff18"}, {}},                              // fullwidth eight
    {"cyclix", {"0", "1", "\u0663"}, {}},                              // Arabic-Indic three
    {"cyclix", {"0", "1", "2\u2074"}, {"0.000000000000000", "0.000000000000000"}},
    {"rampix", {"1", "2", "1", "\u00b3"}, {}},
    {"noisix", {"0", "1", "1", "\uff14\uff12"}, {"-1.000000000000000"}}, // the seed 0, not 42
};
const bool beyond_ascii_listed = [] {
    for (const auto &c : beyond_ascii)
        list_case(c.tool, c.args);
    return true;
}();

TEST(FrameReaders, TextsBeyondAsciiReachTheReadersAsTheirBytes)
{
    for (const auto &c : beyond_ascii) {
        SCOPED_TRACE(std::string(c.tool) + " " + ::testing::PrintToString(c.args));
        const run_result r = run_tool(c.tool, c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, lines(c.out));
    }
}

// Wildcards and quotes reach the readers as text, in a folder of files they would match: no
// host expands an argument into file names (a Windows program's runtime would, if asked) or
// takes its quotes away. Each case runs beside the same vector with the text it must read as.
const char *wildcard_folder = nullptr;

void in_wildcard_folder()
{
    if (chdir(wildcard_folder) != 0)
        _exit(125);
}

TEST(FrameReaders, WildcardsAndQuotesAreText)
{
    char folder[] = "/tmp/veltrand-wildcards-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string at = folder;
    for (const char *name : {"10", "4.txt", "a b.txt", "8"})
        std::fclose(std::fopen((at + "/" + name).c_str(), "w"));
    wildcard_folder = folder;
    const struct {
        std::vector<std::string> args, reads_as;
    } cases[] = {
        {{"*", "1.0", "4"}, {"0", "1.0", "4"}},
        {{"0", "?", "4"}, {"0", "0", "4"}},
        {{"0", "1*", "4"}, {"0", "1", "4"}},
        {{"0", "1.0", "*.txt"}, {"0", "1.0", "0"}},
        {{"0", "\"a b\"", "4"}, {"0", "0", "4"}},
        {{"0", "1.0", "4\"*\""}, {"0", "1.0", "4"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        run_options how;
        how.prepare = in_wildcard_folder;
        const run_result r = run_tool("cyclix", c.args, how);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, run_tool("cyclix", c.reads_as).out);
    }
    for (const char *name : {"10", "4.txt", "a b.txt", "8"})
        std::remove((at + "/" + name).c_str());
    rmdir(folder);
}

} // namespace
