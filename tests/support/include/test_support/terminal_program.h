#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// One finished run of a program whose standard error was a terminal.
struct TerminalRun {
    int exitCode = -1;     // -1 when it did not end normally or was stopped at the limit
    std::string terminal;  // every byte it wrote there, as written (the terminal is raw)
};

// Runs `program` in `folder` with exactly `environment` ("NAME=VALUE"), standard error on a
// pseudo-terminal of its own and standard input and output on /dev/null, as a person starting
// it from a shell with its output sent elsewhere would. A run that outlasts `limit` is killed.
TerminalRun runWithStderrOnTerminal(const std::string& program,
                                    const std::vector<std::string>& arguments,
                                    const std::filesystem::path& folder,
                                    const std::vector<std::string>& environment,
                                    std::chrono::seconds limit);

}  // namespace test_support
