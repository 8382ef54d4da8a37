/*
 * Lets one process at a time hold a work folder, by a lock on a file in its TEMP folder. The
 * constructor creates TEMP, tries the lock without waiting, and ends up holding it, finding it
 * taken, or keeping an error text. The holder writes its process number into the file, which a
 * refused process reads for its message box. The lock lives as long as the open descriptor, so a
 * file left behind by an ended process blocks nobody.
 */
#include "vdhost/start_folder_lock.h"

#include <fcntl.h>

#include <cerrno>
#include <fstream>
#include <system_error>

#include "app_support/narrow_path.h"
#include "vdhost/messages.h"

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <sys/file.h>
#include <unistd.h>
#endif

namespace vdhost {
namespace {

namespace fs = std::filesystem;

std::string reasonOf(int error) {
    return std::generic_category().message(error);
}

std::string holderWritten(const fs::path& file) {
    std::ifstream in(file);
    std::string number;
    in >> number;
    // An empty file gives an empty string here too, since there is no character to reject.
    return number.find_first_not_of("0123456789") == std::string::npos ? number : std::string();
}

#if defined(_WIN32)
// Another program's handle that denies writing is the lock; it goes with that program.
int openLocked(const fs::path& file, bool& taken) {
    int fd = -1;
    // Denying only writing makes a second read-write open fail, yet still lets the refused process
    // read the holder's number.
    const errno_t failed =
        _wsopen_s(&fd, file.c_str(), _O_RDWR | _O_CREAT | _O_NOINHERIT | _O_BINARY, _SH_DENYWR,
                  _S_IREAD | _S_IWRITE);
    taken = failed == EACCES;
    return failed == 0 ? fd : -1;
}

void writeHolder(int fd) {
    const std::string number = std::to_string(_getpid()) + "\n";
    _chsize_s(fd, 0);
    _write(fd, number.data(), static_cast<unsigned>(number.size()));
}

void closeLocked(int fd) {
    _close(fd);
}
#else
int openLocked(const fs::path& file, bool& taken) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        taken = error == EWOULDBLOCK;
        ::close(fd);
        // close() may change errno, and the constructor builds its error text from it.
        errno = error;
        return -1;
    }
    return fd;
}

void writeHolder(int fd) {
    const std::string number = std::to_string(::getpid()) + "\n";
    // The number only tells an operator who holds the folder; the lock itself is the flock.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, number.data(), number.size());
    }
}

void closeLocked(int fd) {
    ::close(fd);
}
#endif

}  // namespace

StartFolderLock::StartFolderLock(const fs::path& workDir)
    : file_(workDir / "TEMP" / startFolderLockName) {
    std::error_code made;
    // A folder that already exists is no error here, but the work folder itself must exist, as
    // just one level is created.
    fs::create_directory(file_.parent_path(), made);
    if (made) {
        error_ = made.message();
        return;
    }
    errno = 0;
    bool taken = false;
    fd_ = openLocked(file_, taken);
    if (taken) {
        // The holder may have locked the file without having written its number yet; holder_ is
        // then empty and refusal() leaves the process out.
        state_ = State::taken;
        holder_ = holderWritten(file_);
        return;
    }
    if (fd_ < 0) {
        error_ = reasonOf(errno != 0 ? errno : EIO);
        return;
    }
    writeHolder(fd_);
    state_ = State::held;
}

StartFolderLock::~StartFolderLock() {
    if (fd_ >= 0) {
        closeLocked(fd_);
    }
}

PromptBox StartFolderLock::refusal() const {
    // file_ is the work folder, TEMP and the lock's name, so two steps up give the work folder.
    const std::string folder = app_support::narrowFromPath(file_.parent_path().parent_path());
    if (state_ == State::taken) {
        const std::string who = holder_.empty() ? "" : " (process " + holder_ + ")";
        return {std::string(appTitle),
                "Another vdhost is running in this folder" + who + "\r" + folder,
                PromptButtons::ok};
    }
    return {std::string(appTitle),
            "This folder cannot be locked for vdhost: " + error_ + "\r" +
                app_support::narrowFromPath(file_),
            PromptButtons::ok};
}

}  // namespace vdhost
