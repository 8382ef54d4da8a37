#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace sendrik {

// Reads a list file line by line in one pass, holding only the current line:
// a line ends at LF or CR LF, a CR not followed by LF is dropped from the
// line, a byte 0x1A ends the file, and a line has no length limit.
class ListFileReader {
  public:
    // Throws std::system_error when the file cannot be opened.
    explicit ListFileReader(const std::string& path);
    ~ListFileReader();
    ListFileReader(const ListFileReader&) = delete;
    ListFileReader& operator=(const ListFileReader&) = delete;

    // The next line, valid until the next call; false at the end of the file.
    // Throws std::system_error on a read error.
    bool NextLine(std::string_view& line);

  private:
    bool Refill();
    std::string_view TakeLine(std::size_t length, std::size_t consumed);

    std::string path_;
    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;  // unread bytes are buffer_[begin_, end_)
    std::size_t end_ = 0;
    bool endOfFile_ = false;
    std::string line_;  // the current line when it had CRs to drop
};

}  // namespace sendrik
