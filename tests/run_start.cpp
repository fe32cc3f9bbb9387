// SPDX-License-Identifier: MIT
// Starting a build's program: which programs the build has and how they are started, from its
// toolkit.json.
#include "run_internal.h"

#include "json.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

// Reads the build's toolkit.json into one launch record and answers from it where each program
// lies and how it is started or quoted for a shell. The record is a function-local static, so the
// first call that succeeds fixes the folder for the process, while one that throws leaves the next
// call to try again. exec_program replaces the process that calls it, so it belongs in a forked
// child, after default_signals when inherited signal settings must not reach the program.
const launch &build_launch()
{
    static const launch how = [] {
        launch l;
        const char *dir = std::getenv("VELTRAND_TOOL_DIR");
        // A variable that is set but empty counts as unset.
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
        for (const auto &[key, value] : start.members) // a build configured before it had the field
            if (key == "node_started")
                l.node_started = value.truth;
        for (const json &program : kit["programs"].items)
            l.programs.emplace_back(program["name"].text, program["path"].text);
        return l;
    }();
    return how;
}

// The command as a shell would take it, with the build's launcher: each word in single quotes.
std::string command_line(const std::string &path, const std::vector<std::string> &args)
{
    // A copy, since the program's path and arguments are appended to it.
    std::vector<std::string> words = build_launch().launcher;
    words.push_back(path);
    words.insert(words.end(), args.begin(), args.end());
    std::string line;
    for (const std::string &w : words) {
        line.append(line.empty() ? "'" : " '");
        // A quote cannot stand inside single quotes, so it closes them, adds an escaped quote and
        // opens them again: it's becomes 'it'\''s'.
        for (char c : w)
            line.append(c == '\'' ? "'\\''" : std::string(1, c));
        line.push_back('\'');
    }
    return line;
}

std::string tool_path(const std::string &tool)
{
    // A name with a slash is taken as a path and needs no toolkit.json.
    if (tool.find('/') != std::string::npos)
        return tool;
    const launch &l = build_launch();
    // These two are found by folder and suffix, not in the toolkit's list, whose paths are used
    // without adding the suffix.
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

void default_signals()
{
    for (int s = 1; s < NSIG; ++s)
        if (s != SIGKILL && s != SIGSTOP)
            signal(s, SIG_DFL);
    // Ignored signals and the blocked mask both outlive an exec, so the mask is emptied too.
    // start_child adds a case's own signals after this call, which would otherwise undo them.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

[[noreturn]] void exec_program(const std::string &path, const std::vector<std::string> &args)
{
    const launch &l = build_launch();
    // The pointers borrow from the launch record and the arguments, which stay alive until the
    // exec.
    std::vector<char *> argv;
    for (const std::string &w : l.launcher)
        argv.push_back(const_cast<char *>(w.c_str()));
    argv.push_back(const_cast<char *>(path.c_str()));
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    // The launcher's first word is looked up in PATH; a native program is run from exactly the
    // path given.
    if (!l.launcher.empty())
        execvp(argv[0], argv.data());
    else
        execv(path.c_str(), argv.data());
    // Reached only when the exec failed. _exit skips the exit handlers and stdio buffers that the
    // child copied from its parent.
    _exit(127);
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
