// SPDX-License-Identifier: MIT
#include "run_tool.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <stdexcept>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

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

std::string read_file(const char *path)
{
    int fd = open(path, O_RDONLY);
    if (fd < 0)
        return {};
    std::string text = read_all(fd);
    close(fd);
    return text;
}

[[noreturn]] void exec_tool(const std::string &path, const std::vector<std::string> &args,
                            int err_fd, void (*prepare)())
{
    dup2(err_fd, STDERR_FILENO);
    if (prepare != nullptr)
        prepare();
    exec_program(path, args);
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

} // namespace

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

const char *emulator()
{
    const char *name = std::getenv("VELTRAND_EMULATOR");
    return name != nullptr && *name != '\0' ? name : nullptr;
}

void exec_program(const std::string &path, const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    const char *emulator = ::emulator();
    const bool emulated = emulator != nullptr;
    if (emulated)
        argv.push_back(const_cast<char *>(emulator));
    argv.push_back(const_cast<char *>(path.c_str()));
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    if (emulated)
        execvp(emulator, argv.data());
    else
        execv(path.c_str(), argv.data());
    _exit(127);
}

bool windows_programs()
{
    const char *host = std::getenv("VELTRAND_TOOL_HOST");
    return host != nullptr && std::strcmp(host, "windows") == 0;
}

// The programs of this build, or of the build that VELTRAND_TOOL_DIR names (a cross build).
std::string tool_path(const std::string &tool)
{
    if (tool.find('/') != std::string::npos)
        return tool;
    const char *dir = std::getenv("VELTRAND_TOOL_DIR");
    const std::string build = dir != nullptr && *dir != '\0' ? dir : VELTRAND_BUILD_DIR;
    const char *suffix = windows_programs() ? ".exe" : "";
    if (tool == "fault_probe")
        return build + "/tests/fault_probe" + suffix;
    return build + "/" + tool + "/" + tool + suffix;
}

namespace {

run_result run_once(const std::string &tool, const std::vector<std::string> &args, sink where,
                    void (*prepare)())
{
    const std::string path = tool_path(tool);
    char err_name[] = "/tmp/veltrand-err-XXXXXX";
    char out_name[] = "/tmp/veltrand-out-XXXXXX";
    int err_fd = mkstemp(err_name);
    int out_fd = mkstemp(out_name);
    if (err_fd < 0 || out_fd < 0)
        throw std::runtime_error("cannot make temporary files");

    run_result result;
    pid_t pid = -1;
    int read_fd = -1;

    if (where == sink::terminal) {
        int master = -1;
        pid = forkpty(&master, nullptr, nullptr, nullptr);
        if (pid == 0) {
            termios raw{};
            tcgetattr(STDOUT_FILENO, &raw);
            cfmakeraw(&raw); // bytes reach the reader exactly as written
            tcsetattr(STDOUT_FILENO, TCSANOW, &raw);
            exec_tool(path, args, err_fd, prepare);
        }
        read_fd = master;
    } else {
        int fds[2] = {-1, -1};
        if ((where == sink::pipe || where == sink::broken_pipe) && pipe(fds) != 0)
            throw std::runtime_error("cannot make a pipe");
        if (where == sink::broken_pipe)
            close(fds[0]);
        pid = fork();
        if (pid == 0) {
            signal(SIGPIPE, SIG_DFL);
            switch (where) {
            case sink::pipe:
                close(fds[0]);
                dup2(fds[1], STDOUT_FILENO);
                break;
            case sink::broken_pipe:
                dup2(fds[1], STDOUT_FILENO);
                break;
            case sink::file:
                dup2(out_fd, STDOUT_FILENO);
                break;
            case sink::full: {
                int full = open("/dev/full", O_WRONLY);
                dup2(full, STDOUT_FILENO);
                break;
            }
            case sink::closed:
                close(STDOUT_FILENO);
                break;
            case sink::terminal:
                break;
            }
            exec_tool(path, args, err_fd, prepare);
        }
        if (where == sink::pipe) {
            close(fds[1]);
            read_fd = fds[0];
        } else if (where == sink::broken_pipe) {
            close(fds[1]);
        }
    }
    if (pid < 0)
        throw std::runtime_error("cannot fork");

    if (read_fd >= 0) {
        result.out = read_all(read_fd);
        close(read_fd);
    }
    wait_for(pid, result.status, result.signal);

    if (where == sink::file)
        result.out = read_file(out_name);
    if (where == sink::terminal && windows_programs())
        result.out = from_wine_console(result.out);
    result.err = read_file(err_name);
    close(err_fd);
    close(out_fd);
    unlink(err_name);
    unlink(out_name);
    return result;
}

} // namespace

// Wine now and then ends a run with status 1 having written nothing at all, which no program of
// the toolkit does (a failed write says so on standard error): such a run is started again once.
run_result run_tool(const std::string &tool, const std::vector<std::string> &args, sink where,
                    void (*prepare)())
{
    run_result r = run_once(tool, args, where, prepare);
    if (windows_programs() && r.status == 1 && r.out.empty() && r.err.empty())
        r = run_once(tool, args, where, prepare);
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

std::string fault_text(const std::string &word)
{
    return "Floating point error: " + word + ".\nAbnormal program termination\r\n";
}
