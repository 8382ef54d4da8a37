#include "sendrik/list_file_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "app_support/narrow_path.h"
#include "app_support/open_file.h"

namespace sendrik {
namespace {

constexpr std::size_t kChunkSize = 1 << 20;
constexpr char kEndOfFileMark = 0x1A;
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
// Stands for a UTF-16 file's stray last byte: no UTF-8 sequence begins with it.
constexpr char kStrayByte = '\xFF';

bool HasCarriageReturn(std::string_view piece) {
    return std::memchr(piece.data(), '\r', piece.size()) != nullptr;
}

}  // namespace

ListFileReader::ListFileReader(const std::string& path) : path_(path), buffer_(kChunkSize) {
    file_ = app_support::openFile(app_support::pathFromNarrow(path), "rb").release();
    if (file_ == nullptr) {
        throw std::system_error(errno, std::generic_category(), path);
    }
    TakeMark();
}

void ListFileReader::TakeMark() {
    char start[3] = {};
    const std::size_t read = std::fread(start, 1, sizeof start, file_);
    const std::string_view head(start, read);
    long skip = 0;
    if (head.starts_with(kUtf8Mark)) {
        mark_ = ListFileMark::Utf8;
        skip = 3;
    } else if (head.starts_with(kUtf16LeMark) || head.starts_with(kUtf16BeMark)) {
        mark_ = head.starts_with(kUtf16LeMark) ? ListFileMark::Utf16Le : ListFileMark::Utf16Be;
        decoder_.emplace(mark_ == ListFileMark::Utf16Be);
        raw_.resize(kChunkSize);
        skip = 2;
    }
    if (std::fseek(file_, skip, SEEK_SET) != 0) {
        throw std::system_error(errno, std::generic_category(), path_);
    }
}

ListFileReader::~ListFileReader() {
    // A failed open throws from the constructor, so file_ is not null here.
    std::fclose(file_);
}

// Fills buffer_ with the next bytes of the file, decoded when it is UTF-16;
// their count.
std::size_t ListFileReader::ReadChunk(bool& atEnd) {
    std::vector<char>& into = decoder_ ? raw_ : buffer_;
    const std::size_t read = std::fread(into.data(), 1, into.size(), file_);
    if (read == 0 && std::ferror(file_)) {
        throw std::system_error(errno, std::generic_category(), path_);
    }
    atEnd = read == 0;
    if (!decoder_) {
        return read;
    }
    decoded_.clear();
    decoder_->Decode(std::string_view(raw_.data(), read), decoded_);
    if (atEnd && decoder_->Finish(decoded_)) {
        decoded_ += kStrayByte;
    }
    buffer_.assign(decoded_.begin(), decoded_.end());
    return decoded_.size();
}

// Reads the next chunk once every buffered byte has been taken. False when
// nothing more can come.
bool ListFileReader::Refill() {
    if (endOfFile_) {
        return false;
    }
    begin_ = 0;
    bool atEnd = false;
    const std::size_t read = ReadChunk(atEnd);
    const char* mark =
        read == 0 ? nullptr
                  : static_cast<const char*>(std::memchr(buffer_.data(), kEndOfFileMark, read));
    if (mark != nullptr || atEnd) {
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
