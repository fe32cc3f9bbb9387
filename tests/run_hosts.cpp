// SPDX-License-Identifier: MIT
// What the hosts that run a build's programs do of their own: Wine's console on a terminal, and
// the crashes of a launcher itself (tests/host_crashes).
#include "run_internal.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

// Wine draws a console on a terminal: it hides the cursor around each write and ends each
// line with "\r\n". What remains is what the program wrote; a value line holds no "\r".
std::string from_wine_console(const std::string &drawn)
{
    std::string text;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (drawn.compare(i, 6, "\033[?25l") == 0 || drawn.compare(i, 6, "\033[?25h") == 0)
            i += 5;
        else if (drawn.compare(i, 2, "\r\n") != 0)
            text += drawn[i];
    }
    return text;
}

namespace {

std::vector<std::string> tab_fields(const std::string &line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

// A host's own crash, one line of tests/host_crashes: the launcher it comes from, the sink, the
// status, what standard output and standard error hold, and the reason printed for the start
// again. "any" matches whatever the run did; "empty" matches nothing written; "~TEXT" an error
// that holds TEXT.
struct host_crash {
    std::string launcher, where, status, output, error, reason;
};

const std::vector<host_crash> &host_crashes()
{
    static const std::vector<host_crash> list = [] {
        std::vector<host_crash> each;
        for (const std::string &line : split_lines(read_file(VELTRAND_SOURCE_DIR "/tests/host_crashes"))) {
            if (line.empty() || line[0] == '#')
                continue;
            const std::vector<std::string> fields = tab_fields(line);
            if (fields.size() != 6)
                throw std::runtime_error("tests/host_crashes: not six fields: " + line);
            each.push_back({fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]});
        }
        return each;
    }();
    return list;
}

bool matches(const std::string &field, const std::string &text)
{
    if (field == "any")
        return true;
    if (field == "empty")
        return text.empty();
    return field[0] == '~' && text.find(field.substr(1)) != std::string::npos;
}

} // namespace

std::string host_crash_reason(const std::string &launcher, const run_options &how, const run_result &r)
{
    if (launcher.empty() || how.err_fd >= 0)
        return {};
    for (const host_crash &c : host_crashes())
        if (launcher.compare(0, c.launcher.size(), c.launcher) == 0 &&
            (c.where == "any" || c.where == sink_name(how.where)) &&
            (c.status == "any" || (r.status >= 0 && c.status == std::to_string(r.status))) &&
            matches(c.output, r.out) && matches(c.error, r.err))
            return c.reason;
    return {};
}

// Says that a run is started again, and why: on standard output, and as a line "again" in
// CHECK_RESULTS/started-again.txt for tests/check's closing count (one write, so that runs side
// by side never mix their lines).
void report_start_again(const std::string &reason, const std::string &command)
{
    std::printf("started again after a host's own crash (%s): %s\n", reason.c_str(), command.c_str());
    std::fflush(stdout);
    const char *results = std::getenv("CHECK_RESULTS");
    if (results == nullptr || *results == '\0')
        return;
    const std::string line = "again\t" + command + "\t" + reason + "\n";
    const int fd = open((std::string(results) + "/started-again.txt").c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (fd >= 0) {
        ssize_t written = write(fd, line.data(), line.size());
        (void)written;
        close(fd);
    }
}
