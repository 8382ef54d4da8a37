#pragma once

#include <string>
#include <vector>

namespace sendrik {

// The logs that a run's early writability check created. Each is removed at
// the run's end unless a line went to it, so that a clean run leaves the
// same files it would without the check: people's scripts take an error log
// that exists for a sign that something failed. A log that existed before
// the run is never listed, so never removed.
class UnwrittenLogs {
  public:
    void Created(std::string path);
    // Called for every line; costs nothing once each created log had one.
    void Written(const std::string& path);
    // Removes every listed log that had no line and forgets them all.
    // Never throws: it runs while a stop or an error is on its way out.
    void RemoveUnwritten() noexcept;

  private:
    std::vector<std::string> paths_;
};

}  // namespace sendrik
