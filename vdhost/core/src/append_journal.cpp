/*
 * Keeps two small text records in one folder: the append under way and the reception staged there.
 * AppendJournal and ReceptionRecord share one path: writeRecord puts the new text under a fresh
 * name and renames it over the old record, and readRecord hands back its first lines or none at
 * all. The getters then check the lines, so a damaged record reads like a missing one. A record
 * lasts until finish or clear removes it or the next write replaces it.
 */
#include "vdhost/append_journal.h"

#include <cerrno>
#include <charconv>
#include <fstream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include "app_support/narrow_path.h"
#include "app_support/open_file.h"
#include "vdhost/text_file.h"

namespace vdhost {
namespace {

namespace fs = std::filesystem;

constexpr const char* journalName = ".APPEND.JOURNAL";
constexpr const char* freshJournalName = ".APPEND.JOURNAL.NEW";
constexpr const char* receptionName = ".APPEND.RECEPTION";
constexpr const char* freshReceptionName = ".APPEND.RECEPTION.NEW";
constexpr const char* complete = "complete";
constexpr const char* cutShort = "cut short";
constexpr const char* noLength = "-";
// Two paths and a number: anything longer is no record of ours.
constexpr std::uintmax_t longestRecord = 16 * 1024;

std::error_code lastError() {
    // A call can fail without setting errno; EIO then stands in, since an error code of 0 would
    // read as success.
    return {errno != 0 ? errno : EIO, std::generic_category()};
}

// The whole text must be digits: an empty text, a sign, a trailing character or a number too large
// for the type gives no value, so "12x" is refused rather than read as 12.
std::optional<std::uintmax_t> parseLength(const std::string& text) {
    std::uintmax_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// "files bytes"; none for anything else.
std::optional<JobCounts> parseCounts(const std::string& text) {
    // "3 4096" gives 3 files and 4096 bytes. The split is at the first blank, so a second one
    // lands in the bytes part and makes it fail.
    const std::size_t blank = text.find(' ');
    if (blank == std::string::npos) {
        return std::nullopt;
    }
    const auto files = parseLength(text.substr(0, blank));
    const auto bytes = parseLength(text.substr(blank + 1));
    if (!files || !bytes) {
        return std::nullopt;
    }
    return JobCounts{static_cast<std::int64_t>(*files), static_cast<std::int64_t>(*bytes)};
}

// Written under another name, flushed and renamed, so a cut-off write never passes for a record.
std::error_code writeRecord(const fs::path& fresh, const fs::path& file, const std::string& text) {
    // Mode "wb" empties whatever an earlier failed write left under the fresh name. Until the
    // rename, the record under its real name stays as it was.
    app_support::FileHandle out = app_support::openFile(fresh, "wb");
    if (!out) {
        return lastError();
    }
    if (std::fwrite(text.data(), 1, text.size(), out.get()) != text.size() ||
        !flushToDisk(out.get())) {
        return lastError();
    }
    // release() gives up ownership first, so the handle does not close the file a second time, and
    // the result of fclose can still be checked. The file must be closed before the rename, as
    // Windows may refuse to rename an open one.
    if (std::fclose(out.release()) != 0) {
        return lastError();
    }
    std::error_code error;
    fs::rename(fresh, file, error);
    return error;
}

// The record's lines; none when it is missing, too long to be ours, or lacks a line.
std::optional<std::vector<std::string>> readRecord(const fs::path& file, std::size_t count) {
    std::error_code error;
    // A missing file fails the first test; if the size cannot be read, file_size answers the
    // largest value, which is also over the limit.
    if (!fs::is_regular_file(file, error) || fs::file_size(file, error) > longestRecord || error) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> lines(count);
    for (std::string& line : lines) {
        // An empty line counts as a line, but nothing after the last line end does. Lines beyond
        // count are ignored.
        if (!std::getline(in, line)) {
            return std::nullopt;
        }
    }
    return lines;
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

std::error_code AppendJournal::begin(const AppendRecord& record) {
    // Three lines: source, destination, then the old length in digits, or "-" when there was none.
    return writeRecord(
        fresh_, file_,
        app_support::narrowFromPath(record.src) + "\n" + app_support::narrowFromPath(record.dest) +
            "\n" + (record.oldLength ? std::to_string(*record.oldLength) : std::string(noLength)) +
            "\n");
}

std::error_code AppendJournal::finish() {
    std::error_code error;
    // Removing a record that is not there is no error, so finish may be called without a begin.
    fs::remove(file_, error);
    return error;
}

std::optional<AppendRecord> AppendJournal::unfinished() const {
    const auto lines = readRecord(file_, 3);
    if (!lines || (*lines)[0].empty() || (*lines)[1].empty()) {
        return std::nullopt;
    }
    AppendRecord record{app_support::pathFromNarrow((*lines)[0]),
                        app_support::pathFromNarrow((*lines)[1]), std::nullopt};
    if ((*lines)[2] != noLength) {
        // A length that is neither "-" nor a number voids the whole record: passing it on without
        // a length would make it look like an append that had no old length.
        record.oldLength = parseLength((*lines)[2]);
        if (!record.oldLength) {
            return std::nullopt;
        }
    }
    return record;
}

ReceptionRecord::ReceptionRecord(const fs::path& folder)
    : file_(folder / receptionName), fresh_(folder / freshReceptionName) {}

std::error_code ReceptionRecord::set(const StagedReception& reception) {
    std::string counts;
    // The fourth line is written only when the full counts are known; its absence is what get()
    // reads as unknown.
    if (reception.whole) {
        counts = std::to_string(reception.whole->files) + " " +
                 std::to_string(reception.whole->bytes) + "\n";
    }
    return writeRecord(fresh_, file_,
                       app_support::narrowFromPath(reception.folder) + "\n" + reception.job + "\n" +
                           (reception.complete ? complete : cutShort) + "\n" + counts);
}

void ReceptionRecord::clear() {
    std::error_code ignored;
    fs::remove(file_, ignored);
}

std::optional<StagedReception> ReceptionRecord::get() const {
    const auto lines = readRecord(file_, 3);
    // The job line may be empty, but the folder may not, and the third line must be exactly one of
    // the two words.
    if (!lines || (*lines)[0].empty() || ((*lines)[2] != complete && (*lines)[2] != cutShort)) {
        return std::nullopt;
    }
    StagedReception reception{app_support::pathFromNarrow((*lines)[0]), (*lines)[1],
                              (*lines)[2] == complete, std::nullopt};
    // Read a second time asking for four lines, because a record of three is valid too. Missing or
    // malformed counts leave whole empty and keep the rest.
    if (const auto withCounts = readRecord(file_, 4)) {
        reception.whole = parseCounts((*withCounts)[3]);
    }
    return reception;
}

}  // namespace vdhost
