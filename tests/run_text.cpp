// SPDX-License-Identifier: MIT
// The harness's text helpers: whole files and descriptors, lines, and what a redirected run keeps.
#include "run_internal.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

// Reads files and descriptors whole, and turns text into lines and back. read_file leaves the
// reading to read_all, which goes on until the end or an error and returns what came before it.
// lines ends each entry with a newline, and split_lines undoes that for entries that hold none
// themselves.
std::string read_file(const char *path)
{
    int fd = open(path, O_RDONLY);
    if (fd < 0)
        return {};
    std::string text = read_all(fd);
    close(fd);
    return text;
}

std::string read_all(int fd)
{
    std::string text;
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0)
            text.append(buf, static_cast<std::size_t>(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break; // end of file, or EIO once a terminal's last writer has gone
    }
    return text;
}

std::string redirected(const std::string &shown, int status)
{
    // Status 3 marks a fault. The integer division rounds down to whole blocks: 1300 bytes give 2
    // blocks, so 1024 are kept.
    if (status != 3)
        return shown;
    return shown.substr(0, shown.size() / 512 * 512);
}

std::string lines(const std::vector<std::string> &each)
{
    std::string text;
    for (const std::string &line : each)
        text += line + "\n";
    return text;
}

std::vector<std::string> split_lines(const std::string &text)
{
    std::vector<std::string> each;
    std::size_t start = 0;
    // Text after the last newline is dropped: "a\nb" gives just "a".
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        each.push_back(text.substr(start, end - start));
    return each;
}

std::vector<std::string> repeat(int n, const std::string &line)
{
    // n must not be negative, as the cast would make it a huge size.
    return std::vector<std::string>(static_cast<std::size_t>(n), line);
}

long count_lines(const std::string &text)
{
    long n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}
