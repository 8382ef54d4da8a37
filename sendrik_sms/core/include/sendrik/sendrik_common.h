#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sendrik {

// Local clock reading of one log call; every number is printed with leading
// zeros, hours 00 to 23.
struct LogStamp {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
};

LogStamp LocalLogStamp();

// The bytes one WriteLog call adds for this log type, CR LF included:
// 2 "2009:03:14", 3 "15:09:26.535", 4 "20090314-15:09:26.535 ===> text",
// any other type nothing.
std::string FormatLogLine(std::int32_t logType, const LogStamp& stamp, std::string_view text);

// Adds one line to folder/name: type 1 touches no file at all, types other
// than 1 to 4 create the file empty or leave it as it is. The file is opened,
// written, flushed and closed within the call, so each line is on disk when it
// returns. Throws std::system_error (the platform's I/O text, prefixed by the
// path) when any file operation fails.
void WriteLog(std::int32_t logType, std::string_view folder, std::string_view name,
              std::string_view text);

// Opens folder/name for append, creating it when missing, and closes it;
// throws as WriteLog does when that fails. A line is never torn: when a write
// fails or falls short, WriteLog cuts the file back to its length before the
// line.
void OpenLog(std::string_view folder, std::string_view name);

// The text without every byte that is not an ASCII digit 0 to 9.
std::string OnlyDigits(std::string_view text);

// The piece of `width` bytes that begins at the 1-based `start` of the text
// padded with `width` spaces; shorter when the padded text ends sooner, empty
// when start lies beyond it. A start below 1 counts as 1.
std::string FixedWidth(std::string_view text, std::int64_t start, std::int64_t width);

// The piece repeated count times; an empty piece counts as one space, a
// count of zero or less gives an empty text.
std::string RepeatText(std::int64_t count, std::string_view piece);

}  // namespace sendrik
