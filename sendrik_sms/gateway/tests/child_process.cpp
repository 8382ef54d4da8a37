/*
 * Starts a program with its standard output on a pipe, hands that output to the test line by line,
 * and ends the program. The constructor spawns the child, readLine keeps bytes it has read but not
 * yet returned in pending_, and stop reaps the child and resets pid_, which tells the destructor
 * that no process is left to kill. listeningPort consumes a line, so it has to come before other
 * reads.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace gateway_test {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Environment& extra) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
    for (const auto& [name, value] : extra) environment.push_back(name + "=" + value);
    // The pointers refer to the strings' own buffers, so the vector must stay alive and unchanged
    // until the spawn returns.
    auto pointers = [](std::vector<std::string>& strings) {
        std::vector<char*> result;
        for (auto& s : strings) result.push_back(s.data());
        result.push_back(nullptr);
        return result;
    };
    std::vector<std::string> args = argv;
    auto argPointers = pointers(args);
    auto envPointers = pointers(environment);

    int pipeFds[2];
    // Close-on-exec keeps the original descriptors out of the child; the copy made on standard
    // output survives the exec.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    int rc = posix_spawnp(&pid_, args[0].c_str(), &actions, nullptr, argPointers.data(),
                          envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this write end, read would not see end of file after the child exits.
    close(pipeFds[1]);
    stdout_ = pipeFds[0];
    if (rc != 0) {
        // The destructor does not run when a constructor throws, so the pipe is closed here.
        close(stdout_);
        throw std::runtime_error("cannot start " + args[0] + ": " + std::strerror(rc));
    }
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) stop();
    close(stdout_);
}

std::string ChildProcess::readLine(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // One read may bring several lines or part of one, so the buffer is searched before
        // waiting again.
        if (auto newline = pending_.find('\n'); newline != std::string::npos) {
            std::string line = pending_.substr(0, newline);
            pending_.erase(0, newline + 1);
            return line;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd waiter{stdout_, POLLIN, 0};
        if (left.count() <= 0 || poll(&waiter, 1, static_cast<int>(left.count())) <= 0) {
            throw std::runtime_error("no line from the child process in time");
        }
        char buffer[512];
        ssize_t got = read(stdout_, buffer, sizeof buffer);
        if (got <= 0) throw std::runtime_error("the child process closed its output");
        pending_.append(buffer, static_cast<std::size_t>(got));
    }
}

int ChildProcess::listeningPort() {
    const std::string prefix = "listening on port ";
    std::string line = readLine();
    if (line.rfind(prefix, 0) != 0) throw std::runtime_error("unexpected first line: " + line);
    return std::stoi(line.substr(prefix.size()));
}

int ChildProcess::stop() {
    kill(pid_, SIGTERM);
    int status = 0;
    for (int waited = 0; waitpid(pid_, &status, WNOHANG) == 0; ++waited) {
        if (waited == 500) kill(pid_, SIGKILL);  // after 5 s
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    // A child ended by SIGTERM (15) gives 143.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace gateway_test
