/*
 * Reads a file, or bytes already in memory, as lines ended by CR, LF or CRLF, and writes lines
 * with CRLF. Reading goes through one buffer: pos_ marks the first unread byte, and fill() drops
 * what lies before it and appends up to one block. A failed read is kept in readError_, which
 * tells it apart from the end of the file; the public calls clear it before they start.
 */
#include "vdhost/text_file.h"

#include <cerrno>

namespace vdhost {
namespace {

constexpr std::size_t blockSize = 64 * 1024;

// Must run straight after the failed call, before anything else can change errno.
std::error_code lastError() {
    return {errno, std::generic_category()};
}

}  // namespace

TextFile::TextFile(const std::filesystem::path& path, std::error_code& error) {
    file_ = app_support::openFile(path, "rb");
    error = file_ ? std::error_code{} : lastError();
}

TextFile TextFile::fromBytes(std::string bytes) {
    TextFile text;
    text.buffer_ = std::move(bytes);
    return text;
}

bool TextFile::fill() {
    // Text made by fromBytes() has no file, so its buffer is all there is.
    if (!file_) {
        return false;
    }
    buffer_.erase(0, pos_);
    pos_ = 0;
    const std::size_t kept = buffer_.size();
    buffer_.resize(kept + blockSize);
    errno = 0;
    const std::size_t got = std::fread(buffer_.data() + kept, 1, blockSize, file_.get());
    buffer_.resize(kept + got);
    if (got == 0 && std::ferror(file_.get())) {
        readError_ = lastError();
        // Without this the stream would stay marked as failed, and a later successful end of file
        // would look like another error.
        std::clearerr(file_.get());
    }
    return got > 0;
}

bool TextFile::atEnd() {
    readError_.clear();
    // A read error is not the end: the result is false, which leaves it to the next read to try
    // again and report.
    return pos_ == buffer_.size() && !fill() && !readError_;
}

// At the end of the text this still succeeds with an empty line, so a caller has to ask atEnd() to
// know when to stop.
bool TextFile::readLine(std::string& line, std::error_code& error) {
    readError_.clear();
    // Offsets count from pos_, since fill() moves the unread bytes to the front of the buffer.
    std::size_t searchFrom = 0;
    std::size_t lineEnd = std::string::npos;
    bool mayHaveMore = true;
    for (;;) {
        const std::size_t found = buffer_.find_first_of("\r\n", pos_ + searchFrom);
        const bool lineEndKnown =
            found != std::string::npos && (buffer_[found] == '\n' || found + 1 < buffer_.size());
        if (lineEndKnown || !mayHaveMore) {
            lineEnd = found == std::string::npos ? found : found - pos_;
            break;
        }
        // No CR yet, or a CR as the last byte read so far, which an LF may still follow.
        searchFrom = found == std::string::npos ? buffer_.size() - pos_ : found - pos_;
        mayHaveMore = fill();
        if (readError_) {
            error = readError_;
            return false;
        }
    }
    error.clear();
    if (lineEnd == std::string::npos) {
        line.assign(buffer_, pos_, std::string::npos);
        pos_ = buffer_.size();
        return true;
    }
    line.assign(buffer_, pos_, lineEnd);
    // For "AB\r\nCD" lineEnd is 2: the line is "AB", pos_ moves to 3, and the LF found there moves
    // it to 4, the start of "CD".
    const bool endsAtCr = buffer_[pos_ + lineEnd] == '\r';
    pos_ += lineEnd + 1;
    if (endsAtCr && pos_ < buffer_.size() && buffer_[pos_] == '\n') {
        ++pos_;
    }
    return true;
}

bool TextFile::readRest(std::string& bytes, std::error_code& error) {
    readError_.clear();
    // Gathers the whole rest in the buffer. On an error pos_ has not passed those bytes, so they
    // remain unread.
    while (fill()) {
    }
    if (readError_) {
        error = readError_;
        return false;
    }
    error.clear();
    bytes.assign(buffer_, pos_, std::string::npos);
    pos_ = buffer_.size();
    return true;
}

std::error_code writeCrLfLines(const std::filesystem::path& path,
                               const std::vector<std::string>& lines) {
    app_support::FileHandle file = app_support::openFile(path, "wb");
    if (!file) {
        return lastError();
    }
    for (const std::string& line : lines) {
        if (std::fwrite(line.data(), 1, line.size(), file.get()) != line.size() ||
            std::fwrite("\r\n", 1, 2, file.get()) != 2) {
            return lastError();
        }
    }
    // A full disk often shows only when the buffered bytes go out.
    if (std::fflush(file.get()) != 0) {
        return lastError();
    }
    // release() comes first because fclose() ends the stream even when it fails, and the handle
    // must not close it again.
    if (std::fclose(file.release()) != 0) {
        return lastError();
    }
    return {};
}

}  // namespace vdhost
