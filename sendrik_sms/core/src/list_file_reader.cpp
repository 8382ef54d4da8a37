/*
 * Reads a list file in chunks and hands out its lines one at a time without their line ends. A
 * line that lies whole in the buffer and has no CR is returned as a view into it; others are
 * gathered in line_. Either way the view holds only until the next NextLine call. The byte 0x1A
 * ends the text, whatever follows it.
 */
#include "sendrik/list_file_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace sendrik {
namespace {

constexpr std::size_t kChunkSize = 1 << 20;
constexpr char kEndOfFileMark = 0x1A;

bool HasCarriageReturn(std::string_view piece) {
    return std::memchr(piece.data(), '\r', piece.size()) != nullptr;
}

}  // namespace

ListFileReader::ListFileReader(const std::string& path) : path_(path), buffer_(kChunkSize) {
    file_ = std::fopen(path.c_str(), "rb");
    if (file_ == nullptr) {
        throw std::system_error(errno, std::generic_category(), path);
    }
}

ListFileReader::~ListFileReader() {
    // A failed open throws from the constructor, so file_ is not null here.
    std::fclose(file_);
}

// Reads the next chunk once every buffered byte has been taken. False when
// nothing more can come.
bool ListFileReader::Refill() {
    if (endOfFile_) {
        return false;
    }
    begin_ = 0;
    const std::size_t read = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    if (read == 0 && std::ferror(file_)) {
        throw std::system_error(errno, std::generic_category(), path_);
    }
    const char* mark = static_cast<const char*>(std::memchr(buffer_.data(), kEndOfFileMark, read));
    // The bytes before the mark are still handed out; only the next Refill returns false. An empty
    // read returns true once with nothing buffered, and NextLine then asks again.
    if (mark != nullptr || read == 0) {
        endOfFile_ = true;
    }
    end_ = mark != nullptr ? static_cast<std::size_t>(mark - buffer_.data()) : read;
    return true;
}

// Adds a piece of the current line without its CRs, up to the kept length.
void ListFileReader::Keep(std::string_view piece) {
    for (const char c : piece) {
        // The rest of an overlong line is dropped while NextLine runs on to its line feed, so the
        // line is cut short and not split in two. CRs do not count towards the length.
        if (line_.size() == kKeptLineBytes) {
            return;
        }
        if (c != '\r') {
            line_ += c;
        }
    }
}

bool ListFileReader::FinishLastLine(std::string_view& line) {
    // Without a line feed the whole file is one line, so no line has been handed out when this
    // throws.
    if (!sawLineFeed_ && sawCarriageReturn_) {
        throw CrOnlyListError(path_ +
                              ": the lines of this list end in CR alone (an old Mac text file); "
                              "nothing was sent. Save the list with CR LF (Windows) or LF line "
                              "ends and start again");
    }
    line = line_;
    return true;
}

bool ListFileReader::NextLine(std::string_view& line) {
    line_.clear();
    bool started = false;
    for (;;) {
        if (begin_ == end_) {
            if (!Refill()) {
                // Unless bytes have been gathered there is no last line: "a" with a line feed is
                // one line, not two.
                return started && FinishLastLine(line);
            }
            continue;
        }
        const char* start = buffer_.data() + begin_;
        const std::size_t available = end_ - begin_;
        const auto* lineFeed = static_cast<const char*>(std::memchr(start, '\n', available));
        const std::size_t length =
            lineFeed != nullptr ? static_cast<std::size_t>(lineFeed - start) : available;
        const std::string_view piece(start, length);
        const bool carriageReturn = HasCarriageReturn(piece);
        // Both flags cover the whole file, not this line, because FinishLastLine judges the file
        // by them.
        sawCarriageReturn_ = sawCarriageReturn_ || carriageReturn;
        begin_ += length;
        if (lineFeed != nullptr) {
            ++begin_;
            sawLineFeed_ = true;
            // Saves copying the usual line. It must not have begun in an earlier chunk, whose
            // bytes the buffer no longer holds.
            if (!started && !carriageReturn && length <= kKeptLineBytes) {
                line = piece;
                return true;
            }
            Keep(piece);
            line = line_;
            return true;
        }
        Keep(piece);
        started = true;
    }
}

}  // namespace sendrik
