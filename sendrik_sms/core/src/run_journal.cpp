#include "sendrik/run_journal.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "app_support/narrow_path.h"
#include "app_support/open_file.h"

namespace sendrik {
namespace {

constexpr std::string_view kHeaderWord = "SendrikSMS-journal 1 ";
constexpr std::string_view kSendingDone = "E";

// Digest 255 and 3 entries give "SendrikSMS-journal 1 ff 3". 64 bits need at most 16 hex digits;
// to_chars writes no terminator, so the string is built up to the end it returns.
std::string Header(std::uint64_t digest, std::int32_t entryCount) {
    char hex[17];
    auto [end, ec] = std::to_chars(hex, hex + 16, digest, 16);
    return std::string(kHeaderWord) + std::string(hex, end) + " " + std::to_string(entryCount) +
           "\n";
}

// Takes the reason from errno, so call it before anything else can change errno.
std::runtime_error JournalError(const std::string& what, const std::string& path) {
    return std::runtime_error(what + " " + path + ": " + std::strerror(errno));
}

// Asks the system to put the file's data on the disk itself.
void SyncToDisk(std::FILE* file) {
#ifdef _WIN32
    _commit(_fileno(file));
#else
    fdatasync(fileno(file));
#endif
}

// "H index", or "A index result" and after a blank the message id the SMSC
// gave an accepted entry, "R index" for a receipt written, "E" for a run
// whose sending is done; false for anything else (a torn line).
bool ApplyRecord(std::string_view line, JournalContents& contents) {
    if (line == kSendingDone) {
        contents.SendingDone = true;
        return true;
    }
    if (line.size() < 3 || line[1] != ' ' || (line[0] != 'H' && line[0] != 'A' && line[0] != 'R')) {
        return false;
    }
    const char* from = line.data() + 2;
    const char* end = line.data() + line.size();
    std::int32_t index = 0;
    auto parsed = std::from_chars(from, end, index);
    // from_chars reports a number too big for the type as an error and accepts a minus sign, so
    // both are refused here before the index reaches Marks.
    if (parsed.ec != std::errc() || index < 0 ||
        index >= static_cast<std::int32_t>(contents.Marks.size())) {
        return false;
    }
    EntryMark& mark = contents.Marks[static_cast<std::size_t>(index)];
    if (line[0] == 'R') {
        if (parsed.ptr != end) return false;
        contents.Receipted.insert(index);
        return true;
    }
    if (line[0] == 'H') {
        if (parsed.ptr != end) return false;
        // A hand-over line never takes back an answer already read.
        if (mark == EntryMark::NotHandedOver) mark = EntryMark::HandedOver;
        return true;
    }
    std::int32_t result = 0;
    if (parsed.ptr == end || *parsed.ptr != ' ') return false;
    auto code = std::from_chars(parsed.ptr + 1, end, result);
    if (code.ec != std::errc()) return false;
    // "A 4 0 7F01" gives index 4, result 0 and id "7F01". The id is all that follows the blank, so
    // it may hold blanks itself.
    if (code.ptr != end) {
        if (*code.ptr != ' ' || code.ptr + 1 == end) return false;
        contents.MessageIds[index] = std::string(code.ptr + 1, end);
    }
    // Tested before the mark changes, so a repeated answer line does not count the entry twice.
    if (mark != EntryMark::Answered && result == 0) ++contents.Accepted;
    mark = EntryMark::Answered;
    return true;
}

}  // namespace

std::uint64_t ListDigest(const std::string& path) {
    std::ifstream file(app_support::pathFromNarrow(path), std::ios::binary);
    if (!file) throw JournalError("cannot read", path);
    std::uint64_t hash = 14695981039346656037ULL;
    char buffer[65536];
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        for (std::streamsize i = 0; i < file.gcount(); ++i) {
            hash = (hash ^ static_cast<unsigned char>(buffer[i])) * 1099511628211ULL;
        }
    }
    return hash;
}

JournalContents RunJournal::Read(const std::string& path, std::uint64_t digest,
                                 std::int32_t entryCount) {
    JournalContents contents;
    std::ifstream file(app_support::pathFromNarrow(path), std::ios::binary);
    if (!file) return contents;
    contents.Found = true;
    std::string line;
    if (!std::getline(file, line) || line + "\n" != Header(digest, entryCount)) return contents;
    contents.MatchesList = true;
    contents.Marks.assign(static_cast<std::size_t>(entryCount), EntryMark::NotHandedOver);
    for (std::int64_t number = 2; std::getline(file, line) && !file.eof(); ++number) {
        if (!ApplyRecord(line, contents)) {
            contents.DamagedLine = number;
            break;
        }
    }
    return contents;
}

RunJournal::RunJournal(std::string path, std::uint64_t digest, std::int32_t entryCount,
                       bool continueExisting)
    : path_(std::move(path)), lastSync_(std::chrono::steady_clock::now()) {
    if (continueExisting) CutTornTail();
    file_ =
        app_support::openFile(app_support::pathFromNarrow(path_), continueExisting ? "ab" : "wb")
            .release();
    if (file_ == nullptr) throw JournalError("cannot open the journal", path_);
    if (!continueExisting) {
        pending_ = Header(digest, entryCount);
        Flush();
    }
}

// Everything after the last line end goes: the bytes of a record whose write
// was cut short.
void RunJournal::CutTornTail() {
    const std::filesystem::path path = app_support::pathFromNarrow(path_);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        throw std::runtime_error("cannot read the journal " + path_ + ": " + error.message());
    std::ifstream file(path, std::ios::binary);
    std::uintmax_t whole = size;
    char piece[4096];
    bool lineEndFound = false;
    while (whole > 0 && !lineEndFound) {
        const std::uintmax_t length = std::min<std::uintmax_t>(whole, sizeof piece);
        file.seekg(static_cast<std::streamoff>(whole - length));
        if (!file.read(piece, static_cast<std::streamsize>(length))) {
            throw JournalError("cannot read the journal", path_);
        }
        const std::string_view read(piece, static_cast<std::size_t>(length));
        const std::size_t lineEnd = read.rfind('\n');
        lineEndFound = lineEnd != std::string_view::npos;
        whole -= lineEndFound ? length - lineEnd - 1 : length;
    }
    if (whole == size) return;
    std::filesystem::resize_file(path, whole, error);
    if (error) {
        throw std::runtime_error("cannot cut the torn last record off the journal " + path_ + ": " +
                                 error.message());
    }
}

// Does not write what is still in pending_: call Flush before letting the journal go.
RunJournal::~RunJournal() {
    if (file_ != nullptr) std::fclose(file_);
}

// Only buffers the line. The caller must Flush before the message leaves, or a killed run would
// show a sent entry as not handed over and a resume would send it twice.
void RunJournal::HandedOver(std::int32_t index) {
    pending_.append("H ").append(std::to_string(index)).push_back('\n');
}

void RunJournal::Answered(std::int32_t index, std::int16_t result, std::string_view messageId) {
    pending_.append("A ").append(std::to_string(index)).push_back(' ');
    pending_.append(std::to_string(result));
    // An id is a C-octet string of the SMSC's choosing: one that would break
    // the line is not kept (its receipt will then be unmatched).
    if (!messageId.empty() && messageId.find_first_of("\r\n") == std::string_view::npos) {
        pending_.append(" ").append(messageId);
    }
    pending_.push_back('\n');
}

void RunJournal::Flush() {
    if (pending_.empty()) return;
    WriteAll(pending_);
    // Reached only when the write succeeded; after a throw the records stay pending for the next
    // Flush.
    pending_.clear();
    const auto now = std::chrono::steady_clock::now();
    if (now - lastSync_ >= kSyncInterval) {
        // Syncing at intervals spares a disk wait per batch; records since the last sync survive a
        // killed process but may be lost if the machine goes down. It works on the descriptor, so
        // it must follow the fflush in WriteAll.
        SyncToDisk(file_);
        lastSync_ = now;
    }
}

void RunJournal::Receipted(std::int32_t index) {
    pending_.append("R ").append(std::to_string(index)).push_back('\n');
}

// Syncs whatever the interval says, then closes. Nothing may be flushed through this object
// afterwards, as file_ is null.
void RunJournal::KeepForReceipts() {
    pending_.append(kSendingDone).push_back('\n');
    Flush();
    SyncToDisk(file_);
    std::fclose(file_);
    file_ = nullptr;
}

bool RunJournal::KeptForReceipts(const std::string& path) {
    std::ifstream file(app_support::pathFromNarrow(path), std::ios::binary);
    std::string line;
    while (std::getline(file, line)) {
        if (line == kSendingDone) return true;
    }
    return false;
}

void RunJournal::Finish() {
    std::fclose(file_);
    file_ = nullptr;
    // A journal already gone is no fault: removing it was all that was left to do.
    std::error_code error;
    std::filesystem::remove(app_support::pathFromNarrow(path_), error);
    if (error) {
        throw std::runtime_error("cannot remove the finished journal " + path_ + ": " +
                                 error.message());
    }
}

// fflush hands the records to the system, which keeps them when the process
// is killed.
void RunJournal::WriteAll(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
        throw JournalError("cannot write the journal", path_);
    }
}

}  // namespace sendrik
