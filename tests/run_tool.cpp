// SPDX-License-Identifier: MIT
// One way to start a program: the child's preparation, the sink, the wait under the run's
// deadline, and the start again of a run that its launcher crashed.
#include "run_internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// In the child: standard error to err_fd, standard output to out_fd (-1: closed), the
// default signals with the case's ignored and blocked ones, its limits, then the program.
[[noreturn]] void start_child(const std::string &path, const std::vector<std::string> &args, const run_options &how,
                              int out_fd, int err_fd)
{
    default_signals();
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

run_result run_tool(const std::string &tool, const std::vector<std::string> &args, sink where, void (*prepare)())
{
    run_options how;
    how.where = where;
    how.prepare = prepare;
    return run_tool(tool, args, how);
}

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
