#include "log_file.h"

#include <cerrno>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "app_support/narrow_path.h"

namespace sendrik {
namespace {

#ifdef _WIN32
int OpenForAppend(const std::string& path) {
    return _wopen(app_support::pathFromNarrow(path).c_str(),
                  _O_WRONLY | _O_APPEND | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE);
}
long long FileLength(int fd) {
    return _lseeki64(fd, 0, SEEK_END);
}
int CutBack(int fd, long long length) {
    return _chsize_s(fd, length);
}
long long WriteBytes(int fd, const char* bytes, std::size_t count) {
    return _write(fd, bytes, static_cast<unsigned>(count));
}
int CloseFile(int fd) {
    return _close(fd);
}
#else
int OpenForAppend(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
}
long long FileLength(int fd) {
    return ::lseek(fd, 0, SEEK_END);
}
int CutBack(int fd, long long length) {
    return ::ftruncate(fd, static_cast<off_t>(length));
}
long long WriteBytes(int fd, const char* bytes, std::size_t count) {
    return ::write(fd, bytes, count);
}
int CloseFile(int fd) {
    return ::close(fd);
}
#endif

[[noreturn]] void ThrowFileError(int error, const std::string& path) {
    throw std::system_error(error, std::generic_category(), path);
}

}  // namespace

LogFile::~LogFile() {
    // The result of the close is dropped because a destructor must not throw; Close reports it.
    if (fd_ >= 0) CloseFile(fd_);
}

void LogFile::Open() {
    if (fd_ >= 0) return;
    fd_ = OpenForAppend(path_);
    if (fd_ < 0) ThrowFileError(errno, path_);
}

void LogFile::Append(std::string_view bytes) {
    Open();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const auto written = WriteBytes(fd_, bytes.data() + done, bytes.size() - done);
        // A signal came before any byte was written, so the same piece is tried again.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // Saved first, because the calls below may change errno. A write of zero bytes sets
            // none, hence EIO.
            const int error = written < 0 ? errno : EIO;
            // Appends only ever add at the end, so the torn part is the last
            // `done` bytes; finding the end costs nothing on the good path.
            const long long end = done > 0 ? FileLength(fd_) : -1;
            // With 40 bytes of a line written and the file now 1040 long, it is cut to 1000. An
            // unknown length is -1 and cuts nothing.
            if (end >= static_cast<long long>(done)) {
                CutBack(fd_, end - static_cast<long long>(done));
            }
            ThrowFileError(error, path_);
        }
        done += static_cast<std::size_t>(written);
    }
}

void LogFile::Close() {
    if (fd_ < 0) return;
    const int fd = fd_;
    // Forgotten before the close, so that after a failure the destructor does not close the same
    // descriptor again and a later Open starts afresh.
    fd_ = -1;
    if (CloseFile(fd) != 0) ThrowFileError(errno, path_);
}

}  // namespace sendrik
