#include <windows.h>

#include <system_error>
#include <utility>

#include "app_support/narrow_path.h"
#include "run_lock_common.h"
#include "sendrik/run_lock.h"

namespace sendrik {
namespace {

void CloseLockFile(void* file) {
    if (file != nullptr) {
        ::CloseHandle(file);
    }
}

}  // namespace

RunLock::~RunLock() {
    CloseLockFile(file_);
}

RunLock::RunLock(RunLock&& other) noexcept : file_(std::exchange(other.file_, nullptr)) {}

RunLock& RunLock::operator=(RunLock&& other) noexcept {
    if (this != &other) {
        CloseLockFile(file_);
        file_ = std::exchange(other.file_, nullptr);
    }
    return *this;
}

// The same lock file as on Linux, held by a lock on its whole range rather than flock. Windows
// ends the lock with the handle, which it closes when the holder ends in any way, and a handle
// made without security attributes is never inherited by a child process. Other programs may
// still open, read and delete the file: only a second lock is refused.
RunLock RunLock::Acquire(const std::string& path) {
    HANDLE file =
        ::CreateFileW(app_support::pathFromNarrow(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), path);
    }
    RunLock lock(file);
    OVERLAPPED fromStart{};
    if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                      MAXDWORD, &fromStart)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_LOCK_VIOLATION) {
            throw HeldByAnotherRun(path);
        }
        throw std::system_error(static_cast<int>(error), std::system_category(), path);
    }
    return lock;
}

}  // namespace sendrik
