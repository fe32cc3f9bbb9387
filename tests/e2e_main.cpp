// SPDX-License-Identifier: MIT
// The end-to-end tests' entry: the GoogleTest run, or with --list-cases the argument vectors of
// every table, one a line: the tool and each argument, separated by tabs, with a tab, a
// backslash and every byte outside printable ASCII written as \xHH.
#include "tool_cases.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace {

std::vector<std::pair<std::string, std::vector<std::string>>> &listed()
{
    static std::vector<std::pair<std::string, std::vector<std::string>>> all;
    return all;
}

std::vector<table> &largest()
{
    static std::vector<table> all;
    return all;
}

} // namespace

const std::vector<table> &largest_tables()
{
    return largest();
}

bool add_largest_table(const table &t)
{
    largest().push_back(t);
    return true;
}

bool list_case(const char *tool, const std::vector<std::string> &args)
{
    listed().emplace_back(tool, args);
    return true;
}

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--list-cases") == 0) {
        for (const auto &[tool, args] : listed()) {
            std::fputs(tool.c_str(), stdout);
            for (const std::string &a : args) {
                std::putchar('\t');
                for (unsigned char c : a) {
                    if (c < 0x20 || c > 0x7e || c == '\\')
                        std::printf("\\x%02x", c);
                    else
                        std::putchar(c);
                }
            }
            std::putchar('\n');
        }
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
