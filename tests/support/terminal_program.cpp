/*
 * Runs a program with its standard error on a new pseudo-terminal and collects what it prints
 * there until the terminal closes or the time limit passes. The argument arrays are built before
 * the fork, the parent drains the master end while the child runs, and the child is reaped last.
 */
#include "test_support/terminal_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace test_support {
namespace {

// The result points into the strings of texts, which must outlive it unchanged; the closing null
// marks the end for execve.
std::vector<char*> pointers(const std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (const std::string& text : texts) {
        result.push_back(const_cast<char*>(text.c_str()));
    }
    result.push_back(nullptr);
    return result;
}

// Only system calls after the fork: the test process may have threads, one of them holding the
// allocator's lock.
[[noreturn]] void execOnTerminal(const char* folder, char* const* argv, char* const* environment,
                                 int terminal) {
    if (chdir(folder) != 0) {
        _exit(126);
    }
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(terminal, 2);
    // execve searches no PATH, and a relative program path is resolved from folder, already
    // entered above.
    execve(argv[0], argv, environment);
    _exit(127);
}

// Reads what arrives until the program's end closes the terminal (EIO) or the limit passes.
bool readUntilClosed(int master, std::string& out, std::chrono::steady_clock::time_point limit) {
    char buffer[4096];
    while (std::chrono::steady_clock::now() < limit) {
        pollfd ready{master, POLLIN, 0};
        // Waiting at most 100 ms at a time lets the loop notice the limit even when the program
        // prints nothing.
        if (poll(&ready, 1, 100) <= 0) {
            continue;
        }
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0) {
            return true;
        }
        out.append(buffer, static_cast<std::size_t>(got));
    }
    return false;
}

}  // namespace

TerminalRun runWithStderrOnTerminal(const std::string& program,
                                    const std::vector<std::string>& arguments,
                                    const std::filesystem::path& folder,
                                    const std::vector<std::string>& environment,
                                    std::chrono::seconds limit) {
    TerminalRun run;
    int master = -1;
    int terminal = -1;
    termios raw{};
    // Raw mode turns off output processing, so a printed "\n" is captured as it is and not as
    // "\r\n".
    cfmakeraw(&raw);
    if (openpty(&master, &terminal, nullptr, &raw, nullptr) != 0) {
        return run;
    }
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const std::vector<char*> argvPointers = pointers(argv);
    const std::vector<char*> environmentPointers = pointers(environment);
    const pid_t pid = fork();
    if (pid == 0) {
        close(master);
        execOnTerminal(folder.c_str(), argvPointers.data(), environmentPointers.data(), terminal);
    }
    // While the parent kept its own copy open, the program's end would not close the terminal.
    close(terminal);
    const bool closed =
        readUntilClosed(master, run.terminal, std::chrono::steady_clock::now() + limit);
    if (!closed) {
        // Without the kill, the waitpid below could block past the limit.
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(master);
    if (closed && WIFEXITED(status)) {
        run.exitCode = WEXITSTATUS(status);
    }
    return run;
}

}  // namespace test_support
