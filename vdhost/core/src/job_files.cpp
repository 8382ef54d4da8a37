#include "vdhost/job_files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include "app_support/ascii_case.h"
#include "app_support/name_ignoring_case.h"
#include "app_support/narrow_path.h"
#include "app_support/open_file.h"
#include "vdhost/append_journal.h"
#include "vdhost/file_error_numbers.h"
#include "vdhost/file_search.h"
#include "vdhost/guarded_files.h"
#include "vdhost/messages.h"
#include "vdhost/path_names.h"
#include "vdhost/protected_names.h"
#include "vdhost/text_file.h"

namespace vdhost {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t appendBlockSize = 512;
constexpr std::string_view stagingFolderName = "SEND";
constexpr std::string_view quarantineFolderName = "QUARANTINE";
constexpr std::string_view caseCollisionText =
    "Two files to send differ only in letter case; nothing was sent";
constexpr std::string_view setAsideText =
    "A received file is named like a folder of its receive folder and was set aside";
constexpr std::string_view loadFileEnding = ".LOD";
constexpr std::string_view mapFileEnding = ".MAP";

int errorNumberOf(const std::error_code& error) {
    return error ? fileErrorNumber(error) : 0;
}

// The error of the last C file call; a short read or write without errno still counts as an
// input/output error.
int lastFileError() {
    return fileErrorNumber(std::error_code(errno != 0 ? errno : EIO, std::generic_category()));
}

bool endsWith(std::string_view name, std::string_view ending) {
    return name.size() >= ending.size() && name.substr(name.size() - ending.size()) == ending;
}

bool sendsStraightFromSource(const ConnInfo& record, std::string_view kind) {
    return app_support::equalsIgnoringAsciiCase(kind, "ALL") ||
           record.sendKind == sendKindApInstall;
}

// Copies src to the end of dest through one 512-byte block; 0 or the file error number. A block
// that the read does not fill is the file's last one and is written as far as it was read.
int copyBlocks(std::FILE* src, std::FILE* dest) {
    std::array<char, appendBlockSize> block{};
    for (;;) {
        errno = 0;
        const std::size_t read = std::fread(block.data(), 1, block.size(), src);
        if (read < block.size() && std::ferror(src)) {
            return lastFileError();
        }
        if (read > 0 && std::fwrite(block.data(), 1, read, dest) != read) {
            return lastFileError();
        }
        if (read < block.size()) {
            return 0;
        }
    }
}

AppendResult appendResultOf(GuardedFiles::Guarded guarded) {
    switch (guarded) {
        case GuardedFiles::Guarded::done:
            return AppendResult::done;
        case GuardedFiles::Guarded::fatal:
            return AppendResult::fatal;
        case GuardedFiles::Guarded::gaveUp:
            break;
    }
    return AppendResult::failed;
}

// Appending onto a folder fails for ever; onto a FIFO or a device it may never end, or the bytes
// go nowhere. (A socket's open fails with a box that offers Retry.)
bool cannotTakeAppends(const fs::file_status& status) {
    return fs::is_directory(status) || fs::is_fifo(status) || fs::is_character_file(status) ||
           fs::is_block_file(status);
}

// Hidden names are the append's records and half-written temporaries, never a received file.
bool isReceivedFileName(std::string_view name) {
    return !name.starts_with('.');
}

// Puts dest back as it was before a failed append: cut to its old length, or gone if it was new.
void restore(const fs::path& dest, bool existed, std::uintmax_t oldSize) {
    std::error_code ignored;
    if (existed) {
        fs::resize_file(dest, oldSize, ignored);
    } else {
        fs::remove(dest, ignored);
    }
}

// Copies in onto the end of out, flushes out to disk and closes it; 0 or the file error number.
int appendBytes(std::FILE* in, app_support::FileHandle out) {
    int failure = copyBlocks(in, out.get());
    if (failure == 0 && !flushToDisk(out.get())) {
        failure = lastFileError();
    }
    if (std::fclose(out.release()) != 0 && failure == 0) {
        failure = lastFileError();
    }
    return failure;
}

}  // namespace

bool kindSelects(std::string_view kind, std::string_view name) {
    const std::string code = app_support::asciiUpperCased(kind);
    const bool loadFile = endsWith(app_support::asciiUpperCased(name), loadFileEnding);
    if (code == "LOD") {
        return loadFile;
    }
    if (code == "OTR") {
        return !loadFile;
    }
    return code == "ALL";
}

JobFiles::JobFiles(GuardedFiles& files, std::string tempDir)
    : files_(files), tempDir_(std::move(tempDir)) {}

// The folder lies inside tempDir_, but the listings of received files take plain files only, so
// staged copies are not mistaken for received ones.
std::string JobFiles::stagingDir() const {
    std::string dir = tempDir_;
    addBackslash(dir);
    return dir + std::string(stagingFolderName);
}

std::string JobFiles::quarantineDir() const {
    std::string dir = tempDir_;
    addBackslash(dir);
    return dir + std::string(quarantineFolderName);
}

// Collects the names before any is worked on, because the search state in files_ is shared and the
// callers delete files or start other operations while they go through the list.
std::vector<std::string> JobFiles::listFiles(std::string d) {
    addBackslash(d);
    std::vector<std::string> names;
    for (std::string name = files_.findFirst(d + "*.*", plainFilesOnly); !name.empty();
         name = files_.findNext()) {
        names.push_back(std::move(name));
    }
    return names;
}

std::optional<std::string> JobFiles::stageFiles(const ConnInfo& record, const std::string& d,
                                                std::string_view kind) {
    if (sendsStraightFromSource(record, kind)) {
        return d;
    }
    const std::string staging = stagingDir();
    files_.makeDir(staging);
    // Copies left behind by an interrupted run must not travel with this transmission.
    removeStagedFiles(record, kind);
    std::string source = d;
    addBackslash(source);
    std::string target = staging;
    addBackslash(target);
    const std::optional<std::vector<std::string>> selected = selectForStaging(d, kind);
    if (!selected) {
        return std::nullopt;
    }
    for (const std::string& name : *selected) {
        if (!copyFile(source + name, target + app_support::asciiUpperCased(name))) {
            return std::nullopt;
        }
    }
    return staging;
}

// The copies go under upper-cased names: two files whose names differ only in letter case would
// give one copy both names, so such a pair refuses the whole job, with a box that names them.
std::optional<std::vector<std::string>> JobFiles::selectForStaging(const std::string& d,
                                                                   std::string_view kind) {
    std::vector<std::string> selected;
    std::map<std::string, std::string> byStagedName;
    for (const std::string& name : listFiles(d)) {
        if (!kindSelects(kind, name) || isHostFileName(name)) {
            continue;
        }
        const auto [taken, fresh] = byStagedName.emplace(app_support::asciiUpperCased(name), name);
        if (!fresh) {
            files_.prompt().ask(
                {std::string(appTitle),
                 std::string(caseCollisionText) + "\r" + taken->second + ", " + name,
                 PromptButtons::ok});
            return std::nullopt;
        }
        selected.push_back(name);
    }
    return selected;
}

void JobFiles::removeStagedFiles(const ConnInfo& record, std::string_view kind) {
    if (sendsStraightFromSource(record, kind)) {
        return;
    }
    std::string staging = stagingDir();
    addBackslash(staging);
    for (const std::string& name : listFiles(staging)) {
        removeFile(staging + name);
    }
}

std::optional<FileTally> JobFiles::countFiles(const ConnInfo& record, const std::string& s) {
    std::string dir = s;
    addBackslash(dir);
    std::uintmax_t count = 0;
    std::uintmax_t total = 0;
    FileTally tally;
    for (const std::string& name : listFiles(s)) {
        // The host's own files, which may lie in a folder sent whole, stay behind.
        if (isHostFileName(name)) {
            continue;
        }
        const fs::path path = resolvePath(files_.workDir(), dir + name);
        std::uintmax_t size = 0;
        const bool sized = files_.guarded(dir + name, [&] {
            std::error_code error;
            size = fs::file_size(path, error);
            return errorNumberOf(error);
        });
        if (!sized) {
            return std::nullopt;
        }
        tally.handedOver.push_back({name, size});
        // The map files of an application install travel with it but are not announced.
        if (record.sendKind == sendKindApInstall &&
            endsWith(app_support::asciiUpperCased(name), mapFileEnding)) {
            continue;
        }
        ++count;
        total += size;
    }
    tally.fileCount = static_cast<std::int16_t>(
        std::min<std::uintmax_t>(count, std::numeric_limits<std::int16_t>::max()));
    tally.totalBytes = static_cast<std::int32_t>(
        std::min<std::uintmax_t>(total, std::numeric_limits<std::int32_t>::max()));
    return tally;
}

AppendResult JobFiles::appendReceivedFiles(const std::string& dest, const std::string& src,
                                           std::vector<MovedFile>* appended) {
    std::string destDir = dest;
    addBackslash(destDir);
    std::string srcDir = src;
    addBackslash(srcDir);
    AppendResult result = AppendResult::done;
    for (const std::string& name : listFiles(src)) {
        if (!isReceivedFileName(name)) {
            continue;
        }
        std::error_code sizeError;
        const std::uintmax_t size =
            fs::file_size(resolvePath(files_.workDir(), srcDir + name), sizeError);
        const AppendResult one =
            appendFile(destDir + app_support::asciiUpperCased(name), srcDir + name);
        if (one == AppendResult::fatal) {
            return one;
        }
        if (one == AppendResult::failed) {
            result = one;
        } else if (appended != nullptr) {
            appended->push_back({name, sizeError ? 0 : size});
        }
    }
    if (result == AppendResult::done) {
        // Nothing waits in src any more, so neither does the record of its folder.
        ReceptionRecord(resolvePath(files_.workDir(), src)).clear();
    }
    return result;
}

// Brings an append that was cut off to its end. The state on disk tells how far it came, since
// appendJournaled deletes the source only after the whole file was added and flushed.
AppendResult JobFiles::completeUnfinishedAppend() {
    AppendJournal journal(resolvePath(files_.workDir(), tempDir_));
    const std::optional<AppendRecord> record = journal.unfinished();
    if (!record) {
        return AppendResult::done;
    }
    std::error_code error;
    const bool sourceLeft = fs::exists(record->src, error);
    if (error) {
        return AppendResult::failed;
    }
    // Without its source the append was complete: only the record was left.
    if (!sourceLeft) {
        return journal.finish() ? AppendResult::failed : AppendResult::done;
    }
    // Undoes the partial append before repeating it. With an old length of 1000 and a size of
    // 1300, dest is cut back to 1000; without an old length the append had created dest, so it is
    // removed.
    if (fs::exists(record->dest, error)) {
        const std::uintmax_t size = fs::file_size(record->dest, error);
        if (!error && record->oldLength && size > *record->oldLength) {
            fs::resize_file(record->dest, *record->oldLength, error);
        } else if (!error && !record->oldLength) {
            fs::remove(record->dest, error);
        }
    }
    if (error) {
        return AppendResult::failed;
    }
    return appendJournaled(record->src, record->dest);
}

AppendResult JobFiles::settleLeftFiles(const std::optional<std::string>& fallback,
                                       const ReceptionJob& job) {
    if (const AppendResult cutOff = completeUnfinishedAppend(); cutOff != AppendResult::done) {
        return cutOff;
    }
    ReceptionRecord record(resolvePath(files_.workDir(), tempDir_));
    if (!holdsReceivedFiles()) {
        record.clear();
        return AppendResult::done;
    }
    const std::optional<StagedReception> staged = record.get();
    if (staged && !staged->complete &&
        (!fallback || (staged->folder == resolvePath(files_.workDir(), *fallback) &&
                       isTheStagedJob(*staged, job)))) {
        return AppendResult::done;
    }
    const std::optional<std::string> folder =
        staged ? app_support::narrowFromPath(staged->folder) : fallback;
    if (!folder) {
        return AppendResult::done;
    }
    if (!canWriteInto(*folder)) {
        return AppendResult::failed;
    }
    return appendReceivedFiles(*folder, tempDir_);
}

// An HT reset, or two HTs set up alike, may number a new job as the staged one: only the same job
// may replace a staged file (one whose end the HT was not told). A try after a cut announces what
// the HT was not told had arrived: the job's first counts less the staged files, or less all but
// one of them (a file whole here whose end did not reach the HT comes again).
bool JobFiles::isTheStagedJob(const StagedReception& staged, const ReceptionJob& job) {
    if (job.job.empty() || staged.job != job.job) {
        return false;
    }
    // It sends nothing, so it replaces nothing; and an older record has no counts to compare.
    if (job.delivered || !staged.whole) {
        return true;
    }
    const fs::path temp = resolvePath(files_.workDir(), tempDir_);
    std::vector<std::int64_t> sizes;
    for (const std::string& name : listFiles(tempDir_)) {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(temp / app_support::pathFromNarrow(name), error);
        if (isReceivedFileName(name) && !error) {
            sizes.push_back(static_cast<std::int64_t>(size));
        }
    }
    const auto count = static_cast<std::int64_t>(sizes.size());
    std::int64_t bytes = 0;
    for (const std::int64_t size : sizes) {
        bytes += size;
    }
    const JobCounts& whole = *staged.whole;
    const JobCounts& now = job.announced;
    if (now.files + count == whole.files && now.bytes + bytes == whole.bytes) {
        return true;
    }
    return now.files + count - 1 == whole.files &&
           std::any_of(sizes.begin(), sizes.end(),
                       [&](std::int64_t size) { return now.bytes + bytes - size == whole.bytes; });
}

AppendResult JobFiles::recordReception(const std::string& d, const ReceptionJob& job,
                                       bool complete) {
    ReceptionRecord record(resolvePath(files_.workDir(), tempDir_));
    StagedReception reception{resolvePath(files_.workDir(), d), job.job, complete, job.announced};
    // Left only when settleLeftFiles took this job for the staged one.
    if (const std::optional<StagedReception> staged = record.get();
        staged && !job.job.empty() && staged->job == job.job &&
        staged->folder == reception.folder) {
        reception.whole = staged->whole;
    }
    return appendResultOf(
        files_.guardedUntilFatal(tempDir_, [&] { return errorNumberOf(record.set(reception)); }));
}

// False only when the system refuses writing (EROFS, EACCES or EPERM). On POSIX, creating a file
// in a folder needs both write and search permission, hence the two flags.
bool JobFiles::canWriteInto(const std::string& d) const {
    const fs::path folder = resolvePath(files_.workDir(), d);
#if defined(_WIN32)
    const bool writable = _waccess(folder.c_str(), 2) == 0;
#else
    const bool writable = ::access(folder.c_str(), W_OK | X_OK) == 0;
#endif
    // Any other failure (a folder that is not there) keeps its own file error box at the append.
    return writable || (errno != EROFS && errno != EACCES && errno != EPERM);
}

bool JobFiles::holdsReceivedFiles() {
    const std::vector<std::string> names = listFiles(tempDir_);
    return std::any_of(names.begin(), names.end(), isReceivedFileName);
}

AppendResult JobFiles::appendFile(const std::string& destFile, const std::string& srcFile) {
    const fs::path src = resolvePath(files_.workDir(), srcFile);
    const fs::path dest =
        app_support::existingNameIgnoringCase(resolvePath(files_.workDir(), destFile));
    std::error_code error;
    const fs::file_status status = fs::status(dest, error);
    if (cannotTakeAppends(status)) {
        setAside(src);
        return AppendResult::failed;
    }
    return appendJournaled(src, dest);
}

// Moved under a name not yet taken there: NAME, else NAME.1, NAME.2 and so on.
void JobFiles::setAside(const fs::path& src) {
    const std::string folder = quarantineDir();
    files_.makeDir(folder);
    const fs::path place = resolvePath(files_.workDir(), folder);
    fs::path target = place / src.filename();
    std::error_code error;
    for (int n = 1; fs::symlink_status(target, error).type() != fs::file_type::not_found; ++n) {
        target = place / src.filename();
        target += "." + std::to_string(n);
    }
    const bool moved = files_.guarded(app_support::narrowFromPath(src), [&] {
        std::error_code renameError;
        fs::rename(src, target, renameError);
        return errorNumberOf(renameError);
    });
    if (moved) {
        files_.prompt().ask({std::string(appTitle),
                             std::string(setAsideText) + "\r" + app_support::narrowFromPath(target),
                             PromptButtons::ok});
    }
}

// Record, append, delete the source, drop the record: whatever step a crash cuts, the record
// tells the next reception how to end up with dest = old bytes + the file, once.
AppendResult JobFiles::appendJournaled(const fs::path& src, const fs::path& dest) {
    AppendJournal journal(resolvePath(files_.workDir(), tempDir_));
    const GuardedFiles::Guarded appended =
        files_.guardedUntilFatal(app_support::narrowFromPath(dest), [&] {
            AppendRecord record{src, dest, std::nullopt};
            std::error_code error;
            const bool existed = fs::exists(dest, error);
            if (error) {
                return errorNumberOf(error);
            }
            app_support::FileHandle in = app_support::openFile(src, "rb");
            if (!in) {
                return lastFileError();
            }
            app_support::FileHandle out = app_support::openFile(dest, "ab");
            if (!out || std::fseek(out.get(), 0, SEEK_END) != 0) {
                return lastFileError();
            }
            const long oldLength = std::ftell(out.get());
            if (oldLength < 0) {
                return lastFileError();
            }
            if (existed) {
                record.oldLength = static_cast<std::uintmax_t>(oldLength);
            }
            if (const std::error_code recorded = journal.begin(record)) {
                restore(dest, existed, record.oldLength.value_or(0));
                return errorNumberOf(recorded);
            }
            const int failure = appendBytes(in.get(), std::move(out));
            if (failure != 0) {
                restore(dest, existed, record.oldLength.value_or(0));
                journal.finish();
            }
            return failure;
        });
    if (appended != GuardedFiles::Guarded::done) {
        return appendResultOf(appended);
    }
    if (!removeFile(app_support::narrowFromPath(src))) {
        return AppendResult::failed;
    }
    journal.finish();
    return AppendResult::done;
}

// Overwriting lets a retry replace a copy that broke off halfway.
bool JobFiles::copyFile(const std::string& from, const std::string& to) {
    const fs::path source = resolvePath(files_.workDir(), from);
    const fs::path target = resolvePath(files_.workDir(), to);
    return files_.guarded(from, [&] {
        std::error_code error;
        fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
        return errorNumberOf(error);
    });
}

// An exact name: a file named with "*" or "?" must not take its neighbours with it.
bool JobFiles::removeFile(const std::string& path) {
    const fs::path target = resolvePath(files_.workDir(), path);
    return files_.guarded(path, [&] {
        std::error_code error;
        // remove reports no error for a file that is already gone, so that counts as success.
        fs::remove(target, error);
        return errorNumberOf(error);
    });
}

}  // namespace vdhost
