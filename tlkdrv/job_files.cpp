/*
 * Turns a send pattern into the sorted list of files to move and adds up their bytes.
 * filesOfPattern splits the pattern into directory and mask, has listFiles read the directory, and
 * drops protected names before it checks the others, so a protected file cannot fail the whole
 * pattern. Failure is nullopt; a pattern that matches nothing gives an empty list.
 */
#include "job_files.h"

#include <algorithm>
#include <filesystem>

#include "app_support/narrow_path.h"
#include "file_calls.h"
#include "file_name_check.h"

namespace tlkdrv {

std::optional<std::vector<OutgoingFile>> filesOfPattern(const std::string& pattern) {
    const std::filesystem::path whole = app_support::pathFromNarrow(pattern);
    std::filesystem::path directory = whole.parent_path();
    // A bare mask such as "*.TXT" has no parent path, and an empty path cannot be listed, so the
    // current directory stands in.
    auto files = listFiles(directory.empty() ? "." : directory,
                           app_support::narrowFromPath(whole.filename()));
    if (!files) {
        return std::nullopt;
    }
    // The host may send from the folder its own files lie in (its start folder, by default):
    // what no HT may send it never leaves for an HT either.
    std::erase_if(*files, [](const OutgoingFile& file) { return isProtectedFileName(file.name); });
    if (!std::all_of(files->begin(), files->end(),
                     [](const OutgoingFile& file) { return isSafeFileName(file.name); })) {
        return std::nullopt;
    }
    return files;
}

std::optional<std::vector<OutgoingFile>> listFiles(const std::filesystem::path& directory,
                                                   const std::string& mask) {
    std::vector<OutgoingFile> files;
    std::error_code error;
    // A directory that cannot be opened gives the end iterator: the body never runs and error is
    // still set below.
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        if (!entry.is_regular_file(error)) {
            continue;
        }
        std::string name = app_support::narrowFromPath(entry.path().filename());
        if (mask != "*.*" && !matchesMask(name, mask)) {
            continue;
        }
        files.push_back({entry.path(), name});
    }
    if (error) {
        return std::nullopt;
    }
    std::sort(files.begin(), files.end(),
              [](const OutgoingFile& a, const OutgoingFile& b) { return a.name < b.name; });
    return files;
}

std::uint64_t totalSize(const std::vector<OutgoingFile>& files) {
    std::uint64_t total = 0;
    for (const auto& file : files) {
        std::error_code error;
        auto size = std::filesystem::file_size(file.path, error);
        // On error file_size returns the largest uintmax_t, which would wreck the sum.
        total += error ? 0 : size;
    }
    return total;
}

}  // namespace tlkdrv
