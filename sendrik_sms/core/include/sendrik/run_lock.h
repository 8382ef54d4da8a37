#pragma once

#include <stdexcept>
#include <string>

namespace sendrik {

// Another run holds the lock of the same list: this one must send nothing.
class ListLockedError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The exclusive lock that one run holds on its list for its whole life, so
// that two runs started together (overlapping scheduled runs) never both send
// it. The lock is a lock file in the log folder, held through an open
// descriptor: it is released when the holder ends in any way, even killed,
// and the file itself is left in place.
class RunLock {
  public:
    RunLock() = default;
    ~RunLock();
    RunLock(RunLock&& other) noexcept;
    RunLock& operator=(RunLock&& other) noexcept;
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

    // Takes the lock on path without waiting. Throws ListLockedError when
    // another holder has it, std::system_error (prefixed by the path) when
    // the lock file cannot be created or locked.
    static RunLock Acquire(const std::string& path);

  private:
#ifdef _WIN32
    // The open lock file's HANDLE.
    explicit RunLock(void* file) : file_(file) {}

    void* file_ = nullptr;
#else
    explicit RunLock(int fd) : fd_(fd) {}

    int fd_ = -1;
#endif
};

// The lock file of a list in the log folder: the list's name with ".lock".
std::string LockFileName(const std::string& listFileName);

}  // namespace sendrik
