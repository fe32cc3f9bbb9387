// SPDX-License-Identifier: MIT
#include "run_tool.h"

#include "json.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <tuple>
#include <unistd.h>

namespace {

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

std::vector<std::string> tab_fields(const std::string &line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

const launch &build_launch()
{
    static const launch how = [] {
        launch l;
        const char *dir = std::getenv("VELTRAND_TOOL_DIR");
        l.dir = dir != nullptr && *dir != '\0' ? dir : VELTRAND_BUILD_DIR;
        const std::string path = l.dir + "/toolkit.json";
        const int fd = open(path.c_str(), O_RDONLY);
        if (fd < 0)
            throw std::runtime_error("no toolkit.json in " + l.dir);
        const std::string text = read_all(fd);
        close(fd);
        const json kit = parse_json(text);
        const json &start = kit["start"];
        for (const json &word : start["launcher"].items)
            l.launcher.push_back(word.text);
        l.suffix = start["suffix"].text;
        l.system = start["system"].text;
        l.node_started = start["node_started"].truth;
        for (const json &program : kit["programs"].items)
            l.programs.emplace_back(program["name"].text, program["path"].text);
        return l;
    }();
    return how;
}

std::string read_file(const char *path)
{
    int fd = open(path, O_RDONLY);
    if (fd < 0)
        return {};
    std::string text = read_all(fd);
    close(fd);
    return text;
}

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

// In the child: standard error to err_fd, standard output to out_fd (-1: closed), the
// inherited signals and limits, then the program.
[[noreturn]] void start_child(const std::string &path, const std::vector<std::string> &args, const run_options &how,
                              int out_fd, int err_fd)
{
    signal(SIGPIPE, SIG_DFL);
    for (int s : how.ignored)
        signal(s, SIG_IGN);
    sigset_t mask;
    sigemptyset(&mask);
    for (int s : how.blocked)
        sigaddset(&mask, s);
    sigprocmask(SIG_BLOCK, &mask, nullptr);
    for (const auto &[resource, value] : how.limits) {
        const rlimit limit{value, value};
        setrlimit(resource, &limit);
    }
    if (out_fd != STDOUT_FILENO) {
        if (out_fd < 0)
            close(STDOUT_FILENO);
        else
            dup2(out_fd, STDOUT_FILENO);
    }
    dup2(err_fd, STDERR_FILENO);
    if (how.nonblocking || how.where == sink::socket)
        fcntl(STDOUT_FILENO, F_SETFL, fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
    if (how.prepare != nullptr)
        how.prepare();
    exec_program(path, args);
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

} // namespace

std::string tool_path(const std::string &tool)
{
    if (tool.find('/') != std::string::npos)
        return tool;
    const launch &l = build_launch();
    if (tool == "fault_probe" || tool == "windows_pipe")
        return l.dir + "/tests/" + tool + l.suffix;
    for (const auto &[name, path] : l.programs)
        if (name == tool)
            return l.dir + "/" + path;
    throw std::runtime_error("the build in " + l.dir + " has no program " + tool);
}

std::vector<std::string> program_names()
{
    std::vector<std::string> names;
    for (const auto &[name, path] : build_launch().programs)
        names.push_back(name);
    return names;
}

[[noreturn]] void exec_program(const std::string &path, const std::vector<std::string> &args)
{
    const launch &l = build_launch();
    std::vector<char *> argv;
    for (const std::string &w : l.launcher)
        argv.push_back(const_cast<char *>(w.c_str()));
    argv.push_back(const_cast<char *>(path.c_str()));
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    if (!l.launcher.empty())
        execvp(argv[0], argv.data());
    else
        execv(path.c_str(), argv.data());
    _exit(127);
}

void wait_for(pid_t pid, int &status, int &signal)
{
    int how = 0;
    while (waitpid(pid, &how, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(how))
        status = WEXITSTATUS(how);
    else if (WIFSIGNALED(how))
        signal = WTERMSIG(how);
}

std::string sink_name(sink where)
{
    static const char *const names[] = {"pipe", "file", "terminal", "full", "closed", "broken pipe", "socket"};
    return names[static_cast<int>(where)];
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

const char *emulator()
{
    const launch &l = build_launch();
    return l.launcher.empty() ? nullptr : l.launcher[0].c_str();
}

bool wasi_runner()
{
    return build_launch().system == "WASI";
}

bool node_started()
{
    return build_launch().node_started;
}

bool windows_programs()
{
    return build_launch().system == "Windows";
}

run_result run_tool(const std::string &tool, const std::vector<std::string> &args, sink where, void (*prepare)())
{
    run_options how;
    how.where = where;
    how.prepare = prepare;
    return run_tool(tool, args, how);
}

namespace {

// A temporary file for what a run writes to a file or to standard error: its name and an open
// descriptor.
struct temporary {
    std::string name;
    int fd;
};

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

// The two ends of a sink other than the terminal: the descriptor that becomes the program's
// standard output (-1: closed) and the one the parent reads (-1: nothing to read).
struct sink_ends {
    int child = -1;
    int read = -1;
};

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

// Forks the program with its standard output on the sink and its standard error on err_fd;
// read_fd is the parent's end of a pipe, connection or terminal, or -1.
pid_t start_program(const std::string &path, const std::vector<std::string> &args, const run_options &how,
                    const temporary &file, int err_fd, int &read_fd)
{
    pid_t pid;
    if (how.where == sink::terminal) {
        pid = forkpty(&read_fd, nullptr, nullptr, nullptr);
        if (pid == 0) {
            termios raw{};
            tcgetattr(STDOUT_FILENO, &raw);
            cfmakeraw(&raw); // bytes reach the reader exactly as written
            tcsetattr(STDOUT_FILENO, TCSANOW, &raw);
            start_child(path, args, how, STDOUT_FILENO, err_fd);
        }
    } else {
        const sink_ends ends = open_sink(how, file);
        read_fd = ends.read;
        pid = fork();
        if (pid == 0) {
            if (read_fd >= 0)
                close(read_fd);
            start_child(path, args, how, ends.child, err_fd);
        }
        if (ends.child >= 0)
            close(ends.child);
    }
    if (pid < 0)
        throw std::runtime_error("cannot fork");
    return pid;
}

// Waits for the program's end until stop: a pidfd becomes readable when the child ends. Past
// stop the program is killed and the run marked hung. Either way the child is reaped.
void wait_until(pid_t pid, steady::time_point stop, run_result &r)
{
    const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (ended < 0)
        throw std::runtime_error("cannot open a pidfd for the program");
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(stop - steady::now()).count();
        pollfd p{ended, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(std::max<long long>(left, 0)));
        if (ready != 0 || left <= 0) {
            if (ready < 0 && errno == EINTR)
                continue;
            break;
        }
    }
    close(ended);
    int how = 0;
    const pid_t done = waitpid(pid, &how, WNOHANG);
    if (done < 0)
        return;
    if (done == 0) {
        r.hung = true;
        kill(pid, SIGKILL);
        wait_for(pid, r.status, r.signal);
        return;
    }
    if (WIFEXITED(how))
        r.status = WEXITSTATUS(how);
    else if (WIFSIGNALED(how))
        r.signal = WTERMSIG(how);
}

// The command as a shell would take it, with the build's launcher: each word in single quotes.
std::string command_line(const std::string &path, const std::vector<std::string> &args)
{
    std::vector<std::string> words = build_launch().launcher;
    words.push_back(path);
    words.insert(words.end(), args.begin(), args.end());
    std::string line;
    for (const std::string &w : words) {
        line.append(line.empty() ? "'" : " '");
        for (char c : w)
            line.append(c == '\'' ? "'\\''" : std::string(1, c));
        line.push_back('\'');
    }
    return line;
}

// One run, within one deadline from its start to its end whatever the sink: the temporary
// files, the sink, the program, its output, its end and what it left in the files.
run_result run_once(const std::string &tool, const std::vector<std::string> &args, const run_options &how)
{
    const steady::time_point stop = steady::now() + how.deadline;
    const std::string path = tool_path(tool);
    const temporary err = make_temporary("err");
    const temporary file = make_temporary("out");

    run_result r;
    int read_fd = -1;
    const pid_t pid = start_program(path, args, how, file, how.err_fd >= 0 ? how.err_fd : err.fd, read_fd);
    if (how.meanwhile != nullptr)
        how.meanwhile(pid, read_fd);
    // The reader's end goes once the bytes to keep are in, so that the program meets a reader
    // gone; but at the deadline the program is killed first: a terminal's hang-up would end it
    // by SIGHUP before the kill.
    if (read_fd >= 0) {
        if (take_output(pid, read_fd, how, stop, r)) {
            close(read_fd);
            read_fd = -1;
        }
    }
    wait_until(pid, stop, r);
    if (read_fd >= 0)
        close(read_fd);
    if (r.hung)
        ADD_FAILURE() << "killed after its deadline of " << how.deadline.count() << " ms: "
                      << command_line(path, args) << ", its standard output on the sink \"" << sink_name(how.where)
                      << "\"";

    const std::string written = take_temporary(file);
    if (how.where == sink::file)
        r.out = written;
    if (how.where == sink::terminal && windows_programs())
        r.out = from_wine_console(r.out);
    r.err = take_temporary(err);
    return r;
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

namespace {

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

} // namespace

// A run that its launcher crashed is started again, at most twice: a program that really
// fails so fails again, and is the result.
run_result run_tool(const std::string &tool, const std::vector<std::string> &args, const run_options &how)
{
    // The program under the build's programs: the launcher's first word that is neither env
    // nor a variable it sets (the Windows build's launcher is env LC_ALL=C.UTF-8 wine).
    std::string name;
    for (const std::string &word : build_launch().launcher) {
        name = word.substr(word.rfind('/') + 1);
        if (name != "env" && name.find('=') == std::string::npos)
            break;
        name.clear();
    }
    run_result r = run_once(tool, args, how);
    for (int again = 0; again < 2; ++again) {
        const std::string reason = host_crash_reason(name, how, r);
        if (reason.empty())
            break;
        report_start_again(reason, command_line(tool_path(tool), args));
        r = run_once(tool, args, how);
    }
    return r;
}

std::string redirected(const std::string &shown, int status)
{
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
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        each.push_back(text.substr(start, end - start));
    return each;
}

std::vector<std::string> repeat(int n, const std::string &line)
{
    return std::vector<std::string>(static_cast<std::size_t>(n), line);
}

long count_lines(const std::string &text)
{
    long n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

std::string fault_text(const std::string &word)
{
    return "Floating point error: " + word + ".\nAbnormal program termination\r\n";
}

std::string write_error(const std::string &tool, const std::string &reason)
{
    return tool + ": write error on standard output: " + reason + "\n";
}
