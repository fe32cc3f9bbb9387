// SPDX-License-Identifier: MIT
// Programs timed run by run in turn: interleave ROUNDS OUTPUT COMMANDS_FILE. Each line of
// COMMANDS_FILE is a program and its arguments, split at spaces. Every round runs each command
// once, its standard output on OUTPUT (a file, truncated for each run, or /dev/null), starting
// from the next command each round so that no command always follows the same one; the first
// tenth of the rounds warms up and is not counted. Prints each command's median time in ms, one a
// line, in the file's order. A change in the machine's load falls on every command alike, run
// by run, where timing each command's runs together lets it fall on one of them.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

struct command {
    std::vector<std::string> words;
    std::vector<double> ms;
};

// One run: the time from the spawn to the end of the wait, as hyperfine -N times it.
double run_once(const command &c, const char *output)
{
    const int fd = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) {
        std::perror(output);
        std::exit(2);
    }
    std::vector<char *> argv;
    for (const std::string &w : c.words)
        argv.push_back(const_cast<char *>(w.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fd);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ)) {
        std::fprintf(stderr, "interleave: %s: %s\n", argv[0], std::strerror(error));
        std::exit(2);
    }
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    close(fd);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "interleave: %s did not end with status 0\n", argv[0]);
        std::exit(2);
    }
    return std::chrono::duration<double, std::milli>(end - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: interleave ROUNDS OUTPUT COMMANDS_FILE\n");
        return 2;
    }
    const int rounds = std::max(1, std::atoi(argv[1]));
    std::vector<command> commands;
    std::ifstream file(argv[3]);
    for (std::string line; std::getline(file, line);) {
        command c;
        std::istringstream words(line);
        for (std::string w; words >> w;)
            c.words.push_back(w);
        if (!c.words.empty())
            commands.push_back(c);
    }
    if (commands.empty())
        return 2;
    const int warmup = rounds / 10;
    const std::size_t n = commands.size();
    for (int r = 0; r < warmup + rounds; r++)
        for (std::size_t i = 0; i < n; i++) {
            command &c = commands[(i + static_cast<std::size_t>(r)) % n];
            const double ms = run_once(c, argv[2]);
            if (r >= warmup)
                c.ms.push_back(ms);
        }
    for (command &c : commands) {
        std::sort(c.ms.begin(), c.ms.end());
        const std::size_t m = c.ms.size();
        std::printf("%.4f\n", m % 2 ? c.ms[m / 2] : (c.ms[m / 2 - 1] + c.ms[m / 2]) / 2);
    }
    return 0;
}
