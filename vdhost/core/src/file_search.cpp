#include "vdhost/file_search.h"

#include <algorithm>

#include "app_support/narrow_path.h"
#include "vdhost/path_names.h"

namespace vdhost {
namespace {

namespace fs = std::filesystem;

bool isNothingThere(std::error_code error) {
    return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
}

bool entryMatches(const fs::directory_entry& entry, int attributes) {
    std::error_code error;
    const fs::file_status status = entry.status(error);
    if (error) {
        return false;  // a dangling link or an entry gone meanwhile is nothing to list
    }
    return fs::is_regular_file(status) ||
           ((attributes & directoryAttribute) != 0 && fs::is_directory(status));
}

}  // namespace

SearchResult searchNames(const fs::path& workDir, std::string_view pattern, int attributes) {
    SearchResult result;
    if (pattern.empty()) {
        return result;
    }
    const SplitPath split = splitAtLastSeparator(pattern);
    const std::string& dirPart = split.dir;
    // A pattern that ends in a separator lists the whole directory.
    const std::string namePattern = split.name.empty() ? std::string(1, '*') : split.name;
    const fs::path dir = dirPart.empty() ? workDir : resolvePath(workDir, dirPart);

    std::error_code error;
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        std::string name = app_support::narrowFromPath(it->path().filename());
        if (matchesPattern(name, namePattern) && entryMatches(*it, attributes)) {
            result.names.push_back(std::move(name));
        }
    }
    if (error) {
        if (!isNothingThere(error)) {
            result.error = error;
        }
        result.names.clear();
        return result;
    }
    std::sort(result.names.begin(), result.names.end());
    if ((attributes & directoryAttribute) != 0) {
        for (const char* dotName : {"..", "."}) {
            if (matchesPattern(dotName, namePattern)) {
                result.names.insert(result.names.begin(), dotName);
            }
        }
    }
    return result;
}

}  // namespace vdhost
