#pragma once

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sendrik/utf16_decoder.h"

namespace sendrik {

// A list that is not read at all, so that none of it is sent.
class ListRefusedError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A list whose lines end in CR alone: read as one line, its first recipient
// would get every later line's text.
class CrOnlyListError : public ListRefusedError {
  public:
    using ListRefusedError::ListRefusedError;
};

// The byte-order mark a list file begins with.
enum class ListFileMark { None, Utf8, Utf16Le, Utf16Be };

// Reads a list file line by line in one pass with bounded memory, however
// long a line is: a line ends at LF or CR LF, a CR not followed by LF is
// dropped from the line, a byte 0x1A ends the file. Of a longer line only the
// first kKeptLineBytes bytes (after dropped CRs) are kept; the rest is skipped
// as it is read. A UTF-8 byte-order mark is skipped; after a UTF-16 one
// (either byte order) the file is read as UTF-16 and its lines come out in
// UTF-8, an unpaired surrogate or a stray last byte as bytes no UTF-8 reader
// takes for a character.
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

    ListFileMark Mark() const { return mark_; }

  private:
    void TakeMark();
    std::size_t ReadChunk(bool& atEnd);
    bool Refill();
    void Keep(std::string_view piece);
    bool FinishLastLine(std::string_view& line);

    std::string path_;
    std::FILE* file_ = nullptr;
    ListFileMark mark_ = ListFileMark::None;
    std::optional<Utf16Decoder> decoder_;
    std::vector<char> raw_;  // a UTF-16 file's bytes before decoding
    std::string decoded_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;  // unread bytes are buffer_[begin_, end_)
    std::size_t end_ = 0;
    bool endOfFile_ = false;
    bool sawLineFeed_ = false;
    bool sawCarriageReturn_ = false;
    std::string line_;  // the current line when it is not one piece of the buffer
};

}  // namespace sendrik
