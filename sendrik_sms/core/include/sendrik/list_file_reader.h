#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sendrik {

// A list whose lines end in CR alone: read as one line, its first recipient
// would get every later line's text.
class CrOnlyListError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads a list file line by line in one pass with bounded memory, however
// long a line is: a line ends at LF or CR LF, a CR not followed by LF is
// dropped from the line, a byte 0x1A ends the file. Of a longer line only the
// first kKeptLineBytes bytes (after dropped CRs) are kept; the rest is skipped
// as it is read.
class ListFileReader {
  public:
    static constexpr std::size_t kKeptLineBytes = 64 * 1024;

    // Throws std::system_error when the file cannot be opened.
    explicit ListFileReader(const std::string& path);
    ~ListFileReader();
    ListFileReader(const ListFileReader&) = delete;
    ListFileReader& operator=(const ListFileReader&) = delete;

    // The next line, valid until the next call; false at the end of the file.
    // Throws std::system_error on a read error, and CrOnlyListError before
    // returning anything when the file holds CRs but no LF at all.
    bool NextLine(std::string_view& line);

  private:
    bool Refill();
    void Keep(std::string_view piece);
    bool FinishLastLine(std::string_view& line);

    std::string path_;
    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;  // unread bytes are buffer_[begin_, end_)
    std::size_t end_ = 0;
    bool endOfFile_ = false;
    bool sawLineFeed_ = false;
    bool sawCarriageReturn_ = false;
    std::string line_;  // the current line when it is not one piece of the buffer
};

}  // namespace sendrik
