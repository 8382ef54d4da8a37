#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "app_support/open_file.h"

namespace vdhost {

// A text file open for reading, read in blocks. Lines end at CR LF, as the host writes them, or at
// a CR or a line feed alone, so that a file written by hand on Linux reads the same.
class TextFile {
  public:
    // Opens path for reading; on failure error is set and the file reads as empty.
    TextFile(const std::filesystem::path& path, std::error_code& error);
    // A file held in memory, for parsing without the file system.
    static TextFile fromBytes(std::string bytes);

    // True when no byte is left. A read error counts as not at the end, so the next read reports
    // it.
    bool atEnd();

    // Reads the next line without its line end. On a read error nothing is consumed, so the same
    // call may be tried again, and error tells why; the result is false then.
    bool readLine(std::string& line, std::error_code& error);

    // Reads every byte not yet read; on a read error nothing is consumed and error tells why.
    bool readRest(std::string& bytes, std::error_code& error);

  private:
    TextFile() = default;
    // Appends the next block to the buffer; false at the end of the file or on a read error.
    bool fill();

    app_support::FileHandle file_;
    std::string buffer_;
    std::size_t pos_ = 0;
    std::error_code readError_;
};

// Creates or replaces path with the lines, each ended by CR LF. A missing directory is reported as
// no_such_file_or_directory like a missing file; the caller tells the two apart.
std::error_code writeCrLfLines(const std::filesystem::path& path,
                               const std::vector<std::string>& lines);

}  // namespace vdhost
