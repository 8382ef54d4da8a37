#include "received_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "write_all.h"

namespace tlkdrv {

ReceivedFile::ReceivedFile(const std::filesystem::path& directory, const std::string& name,
                           bool joinEarlier)
    : target_(directory / name) {
    std::string pattern = (directory / ("." + name + ".XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    fd_ = mkostemp(buffer.data(), O_CLOEXEC);
    if (fd_ >= 0) {
        temporary_.assign(buffer.data());
        ::flock(fd_, LOCK_EX | LOCK_NB);
    }
    if (fd_ >= 0 && joinEarlier && !copyEarlier()) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool ReceivedFile::copyEarlier() {
    const int earlier = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC);
    if (earlier < 0) {
        return false;
    }
    std::vector<std::uint8_t> block(64 * 1024);
    bool ok = true;
    for (;;) {
        const ssize_t read = ::read(earlier, block.data(), block.size());
        if (read <= 0) {
            ok = read == 0;
            break;
        }
        if (!writeAll(fd_, std::span(block).first(static_cast<std::size_t>(read)))) {
            ok = false;
            break;
        }
    }
    ::close(earlier);
    return ok;
}

ReceivedFile::~ReceivedFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
    }
}

bool ReceivedFile::write(std::span<const std::uint8_t> bytes) {
    return writeAll(fd_, bytes);
}

bool ReceivedFile::commit() {
    // mkstemp makes the file private (0600); a received file gets the usual umask-governed mode.
    mode_t mask = ::umask(0);
    ::umask(mask);
    bool ok = ::fchmod(fd_, 0666 & ~mask) == 0 && ::fsync(fd_) == 0;
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    if (!ok || std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        return false;
    }
    temporary_.clear();
    return true;
}

namespace {

// mkstemp's six characters after the name and a dot.
constexpr std::size_t kUniqueLength = 6;

bool looksLikeTemporary(std::string_view name) {
    if (name.size() < kUniqueLength + 3 || name.front() != '.') {
        return false;
    }
    std::string_view unique = name.substr(name.size() - kUniqueLength);
    return name[name.size() - kUniqueLength - 1] == '.' &&
           std::all_of(unique.begin(), unique.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
           });
}

// A temporary file whose lock can be taken has no writer left.
void removeIfAbandoned(const std::filesystem::path& path) {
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

}  // namespace

void removeLeftTemporaries(const std::filesystem::path& directory) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        if (looksLikeTemporary(it->path().filename().string())) {
            removeIfAbandoned(it->path());
        }
    }
}

}  // namespace tlkdrv
