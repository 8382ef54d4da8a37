/*
 * Starts a program as a child whose standard input and output are both the given descriptor, and
 * returns its pid without waiting for it.
 */
#include "test_support/line_program.h"

#include <fcntl.h>
#include <unistd.h>

namespace test_support {

pid_t startOnLine(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                  int line) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) {
            _exit(126);
        }
        dup2(line, 0);
        dup2(line, 1);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 2);
        std::vector<char*> argv;
        for (const auto& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails; 126 above means the folder could not be entered.
        _exit(127);
    }
    return pid;
}

}  // namespace test_support
