#include "vdhost/run_record_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <utility>

#if defined(_WIN32)
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "app_support/narrow_path.h"
#include "app_support/open_file.h"
#include "vdhost/text_file.h"

namespace vdhost {
namespace {

std::tm localTime(std::time_t when) {
    std::tm parts{};
#ifdef _WIN32
    localtime_s(&parts, &when);
#else
    localtime_r(&when, &parts);
#endif
    return parts;
}

#if !defined(_WIN32)
// Takes the last `written` bytes off a plain file again; a FIFO or a device keeps what it got.
void cutBack(int fd, off_t written) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        return;
    }
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    if (end >= written) {
        [[maybe_unused]] const int cut = ::ftruncate(fd, end - written);
    }
}

// One write of the whole line, which an append-mode file takes whole at its end. A write cut
// short (a full disk) is tried once more for the rest, whose failure says why; the part written
// is then taken off again, so that the next line does not go on from half a line.
bool writeWhole(int fd, std::string_view line) {
    const ssize_t written = ::write(fd, line.data(), line.size());
    if (written == static_cast<ssize_t>(line.size())) {
        return true;
    }
    if (written <= 0) {
        if (written == 0) {
            errno = EIO;
        }
        return false;
    }
    const std::size_t left = line.size() - static_cast<std::size_t>(written);
    const ssize_t rest = ::write(fd, line.data() + written, left);
    if (rest == static_cast<ssize_t>(left)) {
        return true;
    }
    const int writeError = rest < 0 ? errno : EIO;
    cutBack(fd, static_cast<off_t>(written + std::max<ssize_t>(rest, 0)));
    errno = writeError;
    return false;
}
#endif

}  // namespace

std::string localTimeStamp() {
    const std::tm parts =
        localTime(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &parts);
    return stamp;
}

RunRecordFile::RunRecordFile(std::optional<std::string> path, std::ostream* copy,
                             std::ostream& errors)
    : path_(std::move(path)), copy_(copy), errors_(errors) {}

void RunRecordFile::write(std::string_view text) {
    const std::string line = localTimeStamp() + " " + std::string(text) + "\n";
    if (copy_ != nullptr) {
        *copy_ << line << std::flush;
    }
    if (path_ && !append(line) && !failureSaid_) {
        failureSaid_ = true;
        errors_ << "vdhost: the run record " << *path_ << " cannot be written ("
                << std::strerror(errno) << "); the run goes on without it\n"
                << std::flush;
    }
}

#if defined(_WIN32)
// The stream's buffer holds the whole line, so flushing it hands the line to the system in one
// write, which an append-mode file takes whole at its end. A write that fails part-way (a full
// disk) is cut back to the record's length before it, so that the next line does not go on from
// half a line.
bool RunRecordFile::append(const std::string& line) {
    rotateWhenFull(line.size());
    std::FILE* file = app_support::openFile(app_support::pathFromNarrow(*path_), "ab").release();
    if (file == nullptr) {
        return false;
    }
    std::setvbuf(file, nullptr, _IOFBF, line.size() + 1);
    const __int64 before = _filelengthi64(_fileno(file));
    const bool written =
        std::fwrite(line.data(), 1, line.size(), file) == line.size() && std::fflush(file) == 0;
    const int writeError = errno;
    if (!written && before >= 0) {
        _chsize_s(_fileno(file), before);
    }
    const bool closed = std::fclose(file) == 0;
    if (!written) {
        errno = writeError;
    }
    return written && closed;
}
#else
// Neither the open nor the write ever waits: a FIFO nobody reads (or a full one) loses the line
// instead of holding the program before its line is opened, where no stop signal would end it.
bool RunRecordFile::append(const std::string& line) {
    rotateWhenFull(line.size());
    const int fd =
        ::open(path_->c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        return false;
    }
    const bool whole = writeWhole(fd, line);
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (!whole) {
        errno = writeError;
    }
    return whole && closed;
}
#endif

// A record that cannot be moved aside keeps growing rather than losing lines; the write that
// follows says what is wrong with the file, if anything.
void RunRecordFile::rotateWhenFull(std::uintmax_t adding) {
    std::error_code error;
    const std::filesystem::path record = app_support::pathFromNarrow(*path_);
    const std::uintmax_t size = std::filesystem::file_size(record, error);
    if (error || size + adding <= runRecordCap) {
        return;
    }
    std::filesystem::rename(
        record, app_support::pathFromNarrow(*path_ + std::string(olderRecordEnding)), error);
}

}  // namespace vdhost
