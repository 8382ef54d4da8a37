#include "sendrik/list_file_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace sendrik {
namespace {

constexpr std::size_t kChunkSize = 1 << 20;
constexpr char kEndOfFileMark = 0x1A;

}  // namespace

ListFileReader::ListFileReader(const std::string& path) : path_(path), buffer_(kChunkSize) {
    file_ = std::fopen(path.c_str(), "rb");
    if (file_ == nullptr) {
        throw std::system_error(errno, std::generic_category(), path);
    }
}

ListFileReader::~ListFileReader() {
    std::fclose(file_);
}

// Moves the unread bytes to the front, grows the buffer when one line fills
// it, and reads the next chunk. False when nothing more can come.
bool ListFileReader::Refill() {
    if (endOfFile_) {
        return false;
    }
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    if (buffer_.size() - end_ < kChunkSize / 2) {
        buffer_.resize(buffer_.size() * 2);
    }
    const std::size_t read = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
    if (read == 0 && std::ferror(file_)) {
        throw std::system_error(errno, std::generic_category(), path_);
    }
    const char* mark =
        static_cast<const char*>(std::memchr(buffer_.data() + end_, kEndOfFileMark, read));
    if (mark != nullptr || read == 0) {
        endOfFile_ = true;
    }
    end_ = mark != nullptr ? static_cast<std::size_t>(mark - buffer_.data()) : end_ + read;
    return true;
}

std::string_view ListFileReader::TakeLine(std::size_t length, std::size_t consumed) {
    std::string_view line(buffer_.data() + begin_, length);
    begin_ += consumed;
    if (line.find('\r') == std::string_view::npos) {
        return line;
    }
    line_.assign(line);
    std::erase(line_, '\r');
    return line_;
}

bool ListFileReader::NextLine(std::string_view& line) {
    std::size_t searched = 0;
    for (;;) {
        const char* start = buffer_.data() + begin_;
        const std::size_t available = end_ - begin_;
        const auto* lineFeed =
            static_cast<const char*>(std::memchr(start + searched, '\n', available - searched));
        if (lineFeed != nullptr) {
            const auto length = static_cast<std::size_t>(lineFeed - start);
            line = TakeLine(length, length + 1);
            return true;
        }
        searched = available;
        if (!Refill()) {
            if (available == 0) {
                return false;
            }
            line = TakeLine(available, available);
            return true;
        }
    }
}

}  // namespace sendrik
