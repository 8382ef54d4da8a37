#include "sendrik/sendrik_common.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "log_file.h"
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

}  // namespace

LogStamp LocalLogStamp() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const auto seconds = system_clock::to_time_t(now);
    const auto sinceEpoch = now.time_since_epoch();
    // Rounding down with floor, not toward zero, keeps the remainder within 0 to 999 even for a
    // clock before 1970: -0.3 s floors to -1 s and leaves 700 ms.
    const auto millisecond =
        duration_cast<milliseconds>(sinceEpoch - floor<std::chrono::seconds>(sinceEpoch));
    const std::tm calendar = LocalCalendar(seconds);
    // std::tm counts years from 1900 and months from 0, so both are shifted to calendar values
    // here.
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
            std::snprintf(stamp, sizeof stamp, "%04d:%02d:%02d\r\n", s.Year, s.Month, s.Day);
            return stamp;
        case 3:
            std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d\r\n", s.Hour, s.Minute,
                          s.Second, s.Millisecond);
            return stamp;
        case 4: {
            std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d:%02d:%02d.%03d ===> ", s.Year,
                          s.Month, s.Day, s.Hour, s.Minute, s.Second, s.Millisecond);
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
    // Type 1 turns logging off, and returning before the LogFile is constructed means the path is
    // not touched at all. Unknown types do go on and append an empty string.
    if (logType == 1) {
        return;
    }
    LogFile file(JoinPath(folder, name));
    file.Append(FormatLogLine(logType, LocalLogStamp(), text));
    file.Close();
}

void OpenLog(std::string_view folder, std::string_view name) {
    LogFile file(JoinPath(folder, name));
    file.Open();
    file.Close();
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
    // An empty piece stands for one blank, so a count of 3 with "" gives three blanks.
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

// Cuts width bytes out of text as if width blanks followed it. Start counts from 1, and smaller
// values are taken as 1. With "abc", start 2 and width 5 the result is "bc" and three blanks.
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
    // The imagined padding ends at paddedLength, so a late start gives less than the full width:
    // "abc" with width 5 ends at 8, start 7 yields two blanks, and start 9 was already answered
    // with an empty string.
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
