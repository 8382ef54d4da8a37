#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace gateway_test {

// A peer program started by a test: its standard output is a pipe the test
// reads, its life ends with the object (SIGTERM, then SIGKILL if it lingers).
class ChildProcess {
  public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    explicit ChildProcess(const std::vector<std::string>& argv, const Environment& extra = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // One line of standard output without its newline; throws when none comes in time.
    std::string readLine(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Reads the "listening on port N" line that the simulator and the npm peers print.
    int listeningPort();
    // Sends SIGTERM and returns the exit code (128 + signal when killed).
    int stop();

  private:
    pid_t pid_ = -1;
    int stdout_ = -1;
    std::string pending_;
};

}  // namespace gateway_test
