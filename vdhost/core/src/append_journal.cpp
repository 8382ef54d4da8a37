#include "vdhost/append_journal.h"

#include <cerrno>
#include <charconv>
#include <fstream>
#include <string>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include "vdhost/text_file.h"

namespace vdhost {
namespace {

namespace fs = std::filesystem;

constexpr const char* journalName = ".APPEND.JOURNAL";
constexpr const char* freshJournalName = ".APPEND.JOURNAL.NEW";
constexpr const char* noLength = "-";
// Two paths and a number: anything longer is no record of ours.
constexpr std::uintmax_t longestRecord = 16 * 1024;

std::error_code lastError() {
    return {errno != 0 ? errno : EIO, std::generic_category()};
}

std::optional<std::uintmax_t> parseLength(const std::string& text) {
    std::uintmax_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

bool flushToDisk(std::FILE* file) {
    if (std::fflush(file) != 0) {
        return false;
    }
#if defined(_WIN32)
    return _commit(_fileno(file)) == 0;
#else
    return ::fsync(::fileno(file)) == 0;
#endif
}

AppendJournal::AppendJournal(const fs::path& folder)
    : file_(folder / journalName), fresh_(folder / freshJournalName) {}

// Written under another name and renamed, so a cut-off write never passes for a record.
std::error_code AppendJournal::begin(const AppendRecord& record) {
    errno = 0;
    FileHandle out(std::fopen(fresh_.string().c_str(), "wb"));
    if (!out) {
        return lastError();
    }
    const std::string text =
        record.src.string() + "\n" + record.dest.string() + "\n" +
        (record.oldLength ? std::to_string(*record.oldLength) : std::string(noLength)) + "\n";
    if (std::fwrite(text.data(), 1, text.size(), out.get()) != text.size() ||
        !flushToDisk(out.get())) {
        return lastError();
    }
    if (std::fclose(out.release()) != 0) {
        return lastError();
    }
    std::error_code error;
    fs::rename(fresh_, file_, error);
    return error;
}

std::error_code AppendJournal::finish() {
    std::error_code error;
    fs::remove(file_, error);
    return error;
}

std::optional<AppendRecord> AppendJournal::unfinished() const {
    std::error_code error;
    if (!fs::is_regular_file(file_, error) || fs::file_size(file_, error) > longestRecord ||
        error) {
        return std::nullopt;
    }
    std::ifstream in(file_, std::ios::binary);
    std::string src;
    std::string dest;
    std::string length;
    if (!std::getline(in, src) || !std::getline(in, dest) || !std::getline(in, length) ||
        src.empty() || dest.empty()) {
        return std::nullopt;
    }
    AppendRecord record{src, dest, std::nullopt};
    if (length != noLength) {
        record.oldLength = parseLength(length);
        if (!record.oldLength) {
            return std::nullopt;
        }
    }
    return record;
}

}  // namespace vdhost
