#include "vdhost/guarded_files.h"

#include "app_support/name_ignoring_case.h"
#include "vdhost/fatal_error.h"
#include "vdhost/file_error_numbers.h"
#include "vdhost/file_search.h"
#include "vdhost/path_names.h"

namespace vdhost {
namespace {

constexpr int noError = 0;

int errorNumber(std::error_code error) {
    return error ? fileErrorNumber(error) : noError;
}

// A routine that creates a name finds a missing piece of its path, not a missing file.
int creationErrorNumber(std::error_code error) {
    return error == std::errc::no_such_file_or_directory ? pathNotFound : errorNumber(error);
}

}  // namespace

GuardedFiles::GuardedFiles(Prompt& prompt, EndStep endStep, std::filesystem::path workDir)
    : prompt_(prompt), endStep_(std::move(endStep)), workDir_(std::move(workDir)) {}

void GuardedFiles::end() {
    throw FatalError();
}

void GuardedFiles::endOnFatalError(const std::function<void()>& work) const {
    try {
        work();
    } catch (const FatalError&) {
        takeEndStep(endStep_);
    }
}

// Runs operation again from the beginning on each retry, so a lambda passed here must be
// repeatable after a partial attempt. An error equal to ignoredError counts as success; callers
// with nothing to ignore pass noError. onFatal decides what a fatal answer does: end at once,
// count as giving up, or be reported to the caller.
GuardedFiles::Outcome GuardedFiles::guard(std::string_view messageText, int ignoredError,
                                          OnFatal onFatal, const std::function<int()>& operation) {
    for (;;) {
        const int error = operation();
        if (error == noError || error == ignoredError) {
            return Outcome::done;
        }
        switch (fileErrHandler(prompt_, error, messageText)) {
            case errRetry:
                continue;
            case errGiveUp:
                return Outcome::gaveUp;
            case errFatal:
                if (onFatal == OnFatal::giveUp) {
                    return Outcome::gaveUp;
                }
                if (onFatal == OnFatal::report) {
                    return Outcome::fatal;
                }
                end();
        }
    }
}

// False means only that the user gave up, since a fatal answer goes to end() inside guard.
bool GuardedFiles::guarded(std::string_view text, const std::function<int()>& operation) {
    return guard(text, noError, OnFatal::end, operation) == Outcome::done;
}

// Hands a fatal answer back instead of ending, so that the caller can finish its own work first:
// FileJobs closes the line before it calls end().
GuardedFiles::Guarded GuardedFiles::guardedUntilFatal(std::string_view text,
                                                      const std::function<int()>& operation) {
    switch (guard(text, noError, OnFatal::report, operation)) {
        case Outcome::done:
            return Guarded::done;
        case Outcome::gaveUp:
            return Guarded::gaveUp;
        case Outcome::fatal:
            break;
    }
    return Guarded::fatal;
}

// Replaces the names and position of the previous search. There is one such search per object, so
// a findFirst/findNext loop must not call existsDir, probeFile or existsFile in its body;
// deleteFile keeps its own list and does not disturb it.
int GuardedFiles::startSearch(std::string_view pattern, int attributes) {
    SearchResult result = searchNames(workDir_, pattern, attributes);
    searchNames_ = std::move(result.names);
    searchNext_ = 0;
    return errorNumber(result.error);
}

// Neither giving up nor a fatal answer ends the program here; both give false, and the caller
// decides what follows.
bool GuardedFiles::existsDir(std::string_view path) {
    const Outcome outcome = guard(path, noError, OnFatal::giveUp,
                                  [&] { return startSearch(path, directoryAttribute); });
    return outcome == Outcome::done && !findNext().empty();
}

// Keeps "not there" (false) apart from "could not find out" (nullopt), which existsFile merges
// into false.
std::optional<bool> GuardedFiles::probeFile(std::string_view path) {
    const Outcome outcome =
        guard(path, noError, OnFatal::end, [&] { return startSearch(path, plainFilesOnly); });
    if (outcome == Outcome::gaveUp) {
        return std::nullopt;
    }
    return !findNext().empty();
}

bool GuardedFiles::existsFile(std::string_view path) {
    return probeFile(path).value_or(false);
}

// An empty string means no match, or that the user gave up; the two look the same to the caller.
std::string GuardedFiles::findFirst(std::string_view pattern, int attributes) {
    const Outcome outcome =
        guard(pattern, noError, OnFatal::end, [&] { return startSearch(pattern, attributes); });
    if (outcome == Outcome::gaveUp) {
        searchNames_.clear();
    }
    return findNext();
}

// The names of a search are listed when it starts, so continuing it cannot fail.
std::string GuardedFiles::findNext() {
    return searchNext_ < searchNames_.size() ? searchNames_[searchNext_++] : std::string{};
}

void GuardedFiles::makeDir(std::string_view path) {
    const std::filesystem::path target = resolvePath(workDir_, path);
    guard(path, noError, OnFatal::end, [&] {
        std::error_code error;
        // An existing directory is success here; an existing file of that name is an error.
        std::filesystem::create_directory(target, error);
        return creationErrorNumber(error);
    });
}

// path may be a pattern, and each matching plain file is removed. The names are listed anew on
// each attempt, so a retry after a failure halfway deals only with the files still left.
void GuardedFiles::deleteFile(std::string_view path) {
    const std::string dirPart = splitAtLastSeparator(path).dir;
    guard(path, fileNotFound, OnFatal::end, [&] {
        const SearchResult found = searchNames(workDir_, path, plainFilesOnly);
        if (found.error) {
            return errorNumber(found.error);
        }
        // The search reports a missing folder as an empty result. The two-argument fileErrorNumber
        // looks for the folder again and gives pathNotFound or fileNotFound, and guard ignores
        // only the latter.
        if (found.names.empty()) {
            // Only a missing file is no error; a missing folder is reported.
            return fileErrorNumber(std::make_error_code(std::errc::no_such_file_or_directory),
                                   resolvePath(workDir_, path));
        }
        for (const std::string& name : found.names) {
            std::error_code error;
            std::filesystem::remove(resolvePath(workDir_, dirPart + name), error);
            // A file that vanished between the listing and the removal counts as deleted.
            if (error && error != std::errc::no_such_file_or_directory) {
                return errorNumber(error);
            }
        }
        return noError;
    });
}

// Reads into a local string first, so line keeps its old content when the user gives up.
void GuardedFiles::readLine(TextFile& file, std::string& line) {
    std::string read;
    const Outcome outcome = guard("", noError, OnFatal::end, [&] {
        std::error_code error;
        file.readLine(read, error);
        return errorNumber(error);
    });
    if (outcome == Outcome::done) {
        line = std::move(read);
    }
}

std::filesystem::path GuardedFiles::existingFile(std::string_view path) const {
    return app_support::existingNameIgnoringCase(resolvePath(workDir_, path));
}

std::optional<TextFile> GuardedFiles::openTextFile(std::string_view path) {
    std::optional<TextFile> file;
    const Outcome outcome = guard(path, noError, OnFatal::end, [&] {
        std::error_code error;
        const std::filesystem::path target = existingFile(path);
        file.emplace(target, error);
        // The form with the target tells a missing folder from a missing file, which the bare
        // error code cannot do on POSIX.
        return error ? fileErrorNumber(error, target) : noError;
    });
    // emplace has built the object even though opening failed, so it must be dropped for the
    // caller to see nullopt.
    if (outcome == Outcome::gaveUp) {
        file.reset();
    }
    return file;
}

// Opening and reading are guarded separately: a retry of a failed read goes on with the file
// already open. Giving up at either step yields nullopt, while an empty file yields an empty
// string.
std::optional<std::string> GuardedFiles::readWholeFile(std::string_view path) {
    std::optional<TextFile> file = openTextFile(path);
    if (!file) {
        return std::nullopt;
    }
    std::string bytes;
    const Outcome outcome = guard(path, noError, OnFatal::end, [&] {
        std::error_code error;
        file->readRest(bytes, error);
        return errorNumber(error);
    });
    if (outcome == Outcome::gaveUp) {
        return std::nullopt;
    }
    return bytes;
}

bool GuardedFiles::writeTextFile(std::string_view path, const std::vector<std::string>& lines) {
    const Outcome outcome = guard(path, noError, OnFatal::end, [&] {
        return creationErrorNumber(writeCrLfLines(existingFile(path), lines));
    });
    return outcome == Outcome::done;
}

}  // namespace vdhost
