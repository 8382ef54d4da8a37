#include "sendrik/sendrik_common.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "sendrik/file_names.h"

namespace sendrik {
namespace {

std::tm LocalCalendar(std::time_t seconds) {
    std::tm calendar{};
#ifdef _WIN32
    localtime_s(&calendar, &seconds);
#else
    localtime_r(&seconds, &calendar);
#endif
    return calendar;
}

#ifdef _WIN32
int OpenForAppend(const std::string& path) {
    return _open(path.c_str(), _O_WRONLY | _O_APPEND | _O_CREAT | _O_BINARY, _S_IREAD | _S_IWRITE);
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

int OpenOrThrow(const std::string& path) {
    const int fd = OpenForAppend(path);
    if (fd < 0) {
        ThrowFileError(errno, path);
    }
    return fd;
}

// Creates the file when it is missing, appends the line and closes it. The
// bytes go straight to the system, so nothing stays buffered between calls.
// A write that fails part way cuts the file back, so that no reader ever
// takes a torn line (a full disk) for a whole one.
void AppendToFile(const std::string& path, const std::string& line) {
    const int fd = OpenOrThrow(path);
    const long long lengthBefore = line.empty() ? 0 : FileLength(fd);
    std::size_t done = 0;
    while (done < line.size()) {
        const auto written = WriteBytes(fd, line.data() + done, line.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            const int error = written < 0 ? errno : EIO;
            if (done > 0 && lengthBefore >= 0) {
                CutBack(fd, lengthBefore);
            }
            CloseFile(fd);
            ThrowFileError(error, path);
        }
        done += static_cast<std::size_t>(written);
    }
    if (CloseFile(fd) != 0) {
        ThrowFileError(errno, path);
    }
}

}  // namespace

LogStamp LocalLogStamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto seconds = system_clock::to_time_t(now);
    const auto sinceEpoch = now.time_since_epoch();
    const auto millisecond =
        duration_cast<milliseconds>(sinceEpoch - floor<std::chrono::seconds>(sinceEpoch));
    const std::tm calendar = LocalCalendar(seconds);
    return {calendar.tm_year + 1900,
            calendar.tm_mon + 1,
            calendar.tm_mday,
            calendar.tm_hour,
            calendar.tm_min,
            calendar.tm_sec,
            static_cast<int>(millisecond.count())};
}

std::string FormatLogLine(std::int32_t logType, const LogStamp& s, std::string_view text) {
    char stamp[64];
    switch (logType) {
        case 2:
            std::snprintf(stamp, sizeof stamp, "%04d:%02d:%02d\r\n", s.year, s.month, s.day);
            return stamp;
        case 3:
            std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d\r\n", s.hour, s.minute,
                          s.second, s.millisecond);
            return stamp;
        case 4: {
            std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d:%02d:%02d.%03d ===> ", s.year,
                          s.month, s.day, s.hour, s.minute, s.second, s.millisecond);
            std::string line(stamp);
            line.append(text);
            line.append("\r\n");
            return line;
        }
        default:
            return {};
    }
}

void WriteLog(std::int32_t logType, std::string_view folder, std::string_view name,
              std::string_view text) {
    if (logType == 1) {
        return;
    }
    AppendToFile(JoinPath(folder, name), FormatLogLine(logType, LocalLogStamp(), text));
}

void OpenLog(std::string_view folder, std::string_view name) {
    const std::string path = JoinPath(folder, name);
    if (CloseFile(OpenOrThrow(path)) != 0) {
        ThrowFileError(errno, path);
    }
}

std::string OnlyDigits(std::string_view text) {
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    return digits;
}

std::string RepeatText(std::int64_t count, std::string_view piece) {
    if (piece.empty()) {
        piece = " ";
    }
    std::string repeated;
    if (count <= 0) {
        return repeated;
    }
    repeated.reserve(static_cast<std::size_t>(count) * piece.size());
    for (std::int64_t i = 0; i < count; ++i) {
        repeated.append(piece);
    }
    return repeated;
}

std::string FixedWidth(std::string_view text, std::int64_t start, std::int64_t width) {
    if (width <= 0) {
        return {};
    }
    const auto first = static_cast<std::size_t>(std::max<std::int64_t>(start, 1) - 1);
    const auto padding = static_cast<std::size_t>(width);
    const std::size_t paddedLength = text.size() + padding;
    if (first >= paddedLength) {
        return {};
    }
    const std::size_t length = std::min(padding, paddedLength - first);
    std::string piece;
    piece.reserve(length);
    if (first < text.size()) {
        piece.append(text.substr(first, length));
    }
    piece.append(length - piece.size(), ' ');
    return piece;
}

}  // namespace sendrik
