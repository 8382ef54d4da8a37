#pragma once

#include <filesystem>
#include <string>

#include "vdhost/prompt.h"

namespace vdhost {

// One vdhost per start folder: two of them would both append the receptions waiting in TEMP and
// both write the folder's settings and record. The lock is a file in TEMP (which every start makes
// anyway, and which no HT file is received into or sent from) holding the holder's process number,
// locked for as long as this object lives: the program's life. The system drops the lock when the
// process ends, however it ends, so a killed run never leaves the folder locked.
class StartFolderLock {
  public:
    enum class State {
        held,    // this program holds the folder
        taken,   // another program holds it
        failed,  // the lock file could not be made or locked (error() says why)
    };

    explicit StartFolderLock(const std::filesystem::path& workDir);
    ~StartFolderLock();
    StartFolderLock(const StartFolderLock&) = delete;
    StartFolderLock& operator=(const StartFolderLock&) = delete;

    State state() const { return state_; }
    // The process number the holder wrote into the lock file; empty when it cannot be read.
    const std::string& holder() const { return holder_; }
    const std::string& error() const { return error_; }
    const std::filesystem::path& file() const { return file_; }
    // The box that says why this start ends: who holds the folder, or why it cannot be locked.
    PromptBox refusal() const;

  private:
    std::filesystem::path file_;
    State state_ = State::failed;
    std::string holder_;
    std::string error_;
    int fd_ = -1;
};

// The name of the lock file in TEMP: hidden, so no append or listing of received files takes it.
inline constexpr const char* startFolderLockName = ".VDHOST.LOCK";

}  // namespace vdhost
