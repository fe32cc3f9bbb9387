// One tool's whole run on an arbitrary argument vector (the input split at its NUL bytes), in a
// child process with standard output and standard error on pipes. The run must end with the
// usage text or with value lines (status 0), or with the two fault lines (status 3); nothing
// else, no other status and never a signal. Built once for each tool (TOOL_NAME, TOOL_PATH).
#include "fuzz_check.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

const std::string tool = TOOL_NAME;
const bool blank = tool == "noisix";
const int argc_wanted = tool == "cyclix" ? 4 : tool == "pulsix" ? 6 : 5;
std::string usage_text;
std::vector<char *> child_env;

struct run {
    std::string out, err;
    int status = -1, signal = 0;
};

run spawn(const std::vector<std::string> &args)
{
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        fail("cannot make pipes", "");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    for (int fd : {out[0], out[1], err[0], err[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(TOOL_PATH));
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, TOOL_PATH, &actions, &attr, argv.data(), child_env.data()) != 0)
        fail("cannot start " TOOL_PATH, "");
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    close(out[1]);
    close(err[1]);

    run r;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open_fds = 2;
    char buf[65536];
    while (open_fds > 0) {
        if (poll(fds, 2, -1) < 0 && errno == EINTR)
            continue;
        for (int i = 0; i < 2; i++) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                (i == 0 ? r.out : r.err).append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                open_fds--;
            }
        }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        r.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        r.signal = WTERMSIG(status);
    return r;
}

long max0(long x)
{
    return x > 0 ? x : 0;
}

// How many value lines the arguments ask for.
long lines_wanted(const std::vector<std::string> &a)
{
    if (tool == "cyclix")
        return max0(read_count(a[2].c_str()));
    if (tool == "rampix")
        return max0(read_count(a[3].c_str()));
    if (tool == "noisix")
        return max0(read_count(a[2].c_str()));
    // pulsix: both transition samples always, the A1 plateau from 1 below D1, the A2 plateau
    // from D1 + 1 (in 16 bits) below D.
    const count d1 = read_count(a[2].c_str());
    const count d = read_count(a[3].c_str());
    const count a2_start = static_cast<count>(d1 + 1);
    return 2 + max0(d1 - 1) + max0(d - a2_start);
}

// Which fault words the tool can meet, and whether these arguments can fault at all.
bool fault_possible(const std::vector<std::string> &a, const std::string &err)
{
    const std::string domain = "Floating point error: Domain.\nAbnormal program termination\r\n";
    const std::string overflow = "Floating point error: Overflow.\nAbnormal program termination\r\n";
    if (tool == "cyclix")
        return err == domain && std::isinf(read_real(a[1].c_str()));
    if (err != domain && err != overflow)
        return false;
    if (tool == "noisix") {
        // Opposite infinities meet in the sum; finite levels overflow only beyond the double range.
        const long double m = read_real(a[0].c_str());
        const long double r = read_real(a[1].c_str());
        if (std::isinf(m) && std::isinf(r))
            return err == domain;
        if (!std::isfinite(m) || !std::isfinite(r))
            return false;
        return err == overflow && !(std::fabs(m) + std::fabs(r) <= 0x1.fffffffffffffp1023L);
    }
    return true;
}

std::string show(const std::vector<std::string> &args, const run &r)
{
    std::string s = tool;
    for (const std::string &a : args)
        s += " '" + a.substr(0, 100) + "'";
    s += "\nstatus " + std::to_string(r.status) + " signal " + std::to_string(r.signal);
    s += "\nstderr [" + r.err.substr(0, 2000) + "]\nstdout " + std::to_string(r.out.size()) +
         " bytes, starting [" + r.out.substr(0, 300) + "]";
    return s;
}

// Every whole line of out is a value line; returns their number.
long check_lines(const std::string &out, const std::string &context)
{
    long n = 0;
    std::size_t start = 0;
    for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1, n++) {
        value_line shape;
        const std::string line = out.substr(start, end - start);
        const std::string wrong = line_shape(line, blank, shape);
        if (!wrong.empty())
            fail(("value line " + std::to_string(n + 1) + ": " + wrong).c_str(), "[" + line + "]\n" + context);
    }
    return n;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The frame's own fault handler must see SIGFPE; a sanitizer's report gets a status of
    // its own.
    static std::string asan = "ASAN_OPTIONS=handle_sigfpe=0:exitcode=86:detect_leaks=1";
    static std::string ubsan = "UBSAN_OPTIONS=halt_on_error=1:exitcode=86:print_stacktrace=1";
    child_env = {asan.data(), ubsan.data(), nullptr};
    run u = spawn({});
    if (u.status != 0 || u.err != "" || u.out.find("\nVeltrand - ") == std::string::npos)
        fail("the usage run", show({}, u));
    usage_text = u.out;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; i++) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    if (size == 0)
        args.clear();
    if (args.size() > 16)
        return 0;

    const run r = spawn(args);
    const std::string context = show(args, r);
    if (r.signal != 0)
        fail("the run ended by a signal", context);
    const bool counted = static_cast<int>(args.size()) + 1 == argc_wanted;
    if (r.status == 0) {
        if (!r.err.empty())
            fail("nothing on standard error after status 0", context);
        if (!counted) {
            if (r.out != usage_text)
                fail("a wrong count gives the usage text", context);
            return 0;
        }
        if (!r.out.empty() && r.out.back() != '\n')
            fail("output ends with a whole line", context);
        if (check_lines(r.out, context) != lines_wanted(args))
            fail("the number of value lines", context + "\nwanted " + std::to_string(lines_wanted(args)));
        return 0;
    }
    if (r.status == 3) {
        if (!counted || !fault_possible(args, r.err))
            fail("a fault these arguments cannot raise, or other fault lines", context);
        if (r.out.size() % output_block != 0)
            fail("a fault keeps only whole 512-byte blocks", context);
        if (check_lines(r.out, context) > lines_wanted(args))
            fail("more lines than the table holds before a fault", context);
        return 0;
    }
    fail(r.status == 86 ? "a sanitizer report in the tool" : "an exit status other than 0 or 3", context);
}
