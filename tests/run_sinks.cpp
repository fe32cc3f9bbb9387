// SPDX-License-Identifier: MIT
// The sinks of a run's standard output: their two ends, the temporary files, and how the parent
// takes what the program writes.
#include "run_internal.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <tuple>
#include <unistd.h>

namespace {

// VmHWM of a running process. The peak that wait4 reports would include the test's own
// memory, which a forked child holds until its exec.
long peak_resident_kib(pid_t pid)
{
    std::FILE *f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    long kib = 0;
    char line[256];
    while (f != nullptr && std::fgets(line, sizeof line, f) != nullptr)
        if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1)
            break;
    if (f != nullptr)
        std::fclose(f);
    return kib;
}

// A loopback TCP connection with the smallest buffers and segments: {the program's end, the
// reader's end}. A write is cut into segments of at most 100 bytes, and a non-blocking one that
// fills the send buffer part-way takes only the segments that fit.
std::pair<int, int> small_connection()
{
    const int small = 4096;
    const int segment = 100;
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int writer = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &small, sizeof small); // the accepted end's too
    setsockopt(writer, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    setsockopt(listener, IPPROTO_TCP, TCP_MAXSEG, &segment, sizeof segment);
    setsockopt(writer, IPPROTO_TCP, TCP_MAXSEG, &segment, sizeof segment);
    if (listener < 0 || writer < 0 || bind(listener, reinterpret_cast<sockaddr *>(&address), size) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size) != 0 || listen(listener, 1) != 0 ||
        connect(writer, reinterpret_cast<sockaddr *>(&address), size) != 0)
        throw std::runtime_error("cannot make a loopback connection");
    const int reader = accept(listener, nullptr, nullptr);
    close(listener);
    if (reader < 0)
        throw std::runtime_error("cannot accept the loopback connection");
    return {writer, reader};
}

} // namespace

std::string sink_name(sink where)
{
    static const char *const names[] = {"pipe", "file", "terminal", "full", "closed", "broken pipe", "socket"};
    return names[static_cast<int>(where)];
}

temporary make_temporary(const char *kind)
{
    std::string name = std::string("/tmp/veltrand-") + kind + "-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0)
        throw std::runtime_error("cannot make a temporary file");
    return {name, fd};
}

std::string take_temporary(const temporary &t)
{
    std::string text = read_file(t.name.c_str());
    close(t.fd);
    unlink(t.name.c_str());
    return text;
}

sink_ends open_sink(const run_options &how, const temporary &file)
{
    sink_ends ends;
    switch (how.where) {
    case sink::pipe:
    case sink::broken_pipe: {
        int fds[2];
        if (pipe(fds) != 0)
            throw std::runtime_error("cannot make a pipe");
        if (how.slow)
            fcntl(fds[0], F_SETPIPE_SZ, 4096);
        ends = {fds[1], fds[0]};
        // A reader that keeps nothing has gone before the program starts, so that even its
        // first small write, which the pipe would hold, meets it gone.
        if (how.where == sink::broken_pipe || how.keep == 0) {
            close(ends.read);
            ends.read = -1;
        }
        break;
    }
    case sink::socket:
        std::tie(ends.child, ends.read) = small_connection();
        break;
    case sink::file:
        ends.child = dup(file.fd);
        break;
    case sink::full:
        ends.child = open("/dev/full", O_WRONLY);
        break;
    case sink::closed:
    case sink::terminal:
        break;
    }
    return ends;
}

// Takes what the program writes to read_fd as the options say, until its end, the bytes to
// keep, or the run's deadline (stop); false when the deadline came first.
bool take_output(pid_t pid, int read_fd, const run_options &how, steady::time_point stop, run_result &r)
{
    // Small odd reads from the connection leave its buffers nearly full, so that the program's
    // writes keep finding room for part of a block only.
    const std::size_t chunk = how.where == sink::socket ? 97 : how.slow ? 512 : 65536;
    std::vector<char> buf(chunk);
    for (;;) {
        if (how.keep >= 0 && static_cast<long>(r.out.size()) >= how.keep)
            return true;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(stop - steady::now()).count();
        if (left <= 0)
            return false;
        pollfd p{read_fd, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        std::size_t want = chunk;
        if (how.keep >= 0 && static_cast<long>(want) > how.keep - static_cast<long>(r.out.size()))
            want = static_cast<std::size_t>(how.keep - static_cast<long>(r.out.size()));
        const ssize_t n = read(read_fd, buf.data(), want);
        if (n > 0)
            r.out.append(buf.data(), static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            return true; // end of file, or EIO once a terminal's last writer has gone
        if (how.slow) {
            // The pipe holds one page, so the last sample comes while the program is still
            // writing its final blocks.
            const long kib = peak_resident_kib(pid);
            r.peak_kib = kib > r.peak_kib ? kib : r.peak_kib;
            usleep(100);
        } else if (how.where == sink::socket) {
            usleep(20);
        }
    }
}
