/*
 * Creates, writes, renames and removes files through POSIX calls. A LockedFile holds its
 * descriptor and flock from construction until finish() or close(), and a failed creation leaves
 * it closed, so later writes return false. removeIfAbandoned() tries for the same lock to tell a
 * live writer from a gone one. Destruction closes the file but leaves it on disk.
 */
#include "file_calls.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "write_all.h"

namespace tlkdrv {

LockedFile::LockedFile(const std::filesystem::path& stem) {
    // mkostemp overwrites the trailing X's in place, so it needs a writable, NUL-terminated copy
    // of the stem.
    std::vector<char> buffer(stem.native().begin(), stem.native().end());
    buffer.insert(buffer.end(), kUniqueLength, 'X');
    buffer.push_back('\0');
    const int fd = mkostemp(buffer.data(), O_CLOEXEC);
    handle_ = fd;
    if (fd >= 0) {
        path_ = buffer.data();
        ::flock(fd, LOCK_EX | LOCK_NB);
    }
}

LockedFile::~LockedFile() {
    close();
}

bool LockedFile::isOpen() const {
    return handle_ >= 0;
}

void LockedFile::close() {
    if (handle_ >= 0) {
        ::close(static_cast<int>(handle_));
        handle_ = -1;
    }
}

bool LockedFile::write(std::span<const std::uint8_t> bytes) {
    return handle_ >= 0 && writeAll(static_cast<int>(handle_), bytes);
}

bool LockedFile::finish() {
    if (handle_ < 0) {
        return false;
    }
    const int fd = static_cast<int>(handle_);
    // mkstemp makes the file private (0600); a finished file gets the usual umask-governed mode.
    mode_t mask = ::umask(0);
    ::umask(mask);
    // With a umask of 022 the mode becomes 0666 & ~022 = 0644.
    bool ok = ::fchmod(fd, 0666 & ~mask) == 0 && ::fsync(fd) == 0;
    // The close stands before && so that it runs even when an earlier step failed.
    ok = ::close(fd) == 0 && ok;
    handle_ = -1;
    return ok;
}

bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// A file whose lock can be taken has no writer left.
void removeIfAbandoned(const std::filesystem::path& path) {
    // O_NOFOLLOW refuses a symbolic link as the last component, and O_NONBLOCK keeps the open from
    // waiting on a FIFO.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ::unlink(path.c_str());
    }
    ::close(fd);
}

bool writeWholeFile(const std::filesystem::path& path, const std::string& text) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    // fflush must precede fsync, which reaches only what has left the stdio buffer.
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size() &&
                         std::fflush(out) == 0 && ::fsync(::fileno(out)) == 0;
    return std::fclose(out) == 0 && written;
}

bool matchesMask(const std::string& name, const std::string& mask) {
    return fnmatch(mask.c_str(), name.c_str(), FNM_PERIOD) == 0;
}

}  // namespace tlkdrv
