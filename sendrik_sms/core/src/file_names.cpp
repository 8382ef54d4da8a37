/*
 * Joins folder and file names, turns backslashes in settings into the platform's separator, and
 * finds a file whose name differs only in letter case.
 */
#include "sendrik/file_names.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace sendrik {
namespace {

// Only ASCII letters are folded, 'A' (65) to 'a' (97); other bytes compare as they are.
char FoldCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, {}, FoldCase, FoldCase);
}

}  // namespace

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    path += kPathSeparator;
    path.append(name);
    return path;
}

std::string NativeSeparators(std::string_view pathSetting) {
    std::string path(pathSetting);
    std::ranges::replace(path, '\\', kPathSeparator);
    return path;
}

std::string NameIgnoringCase(const std::string& directory, const std::string& name) {
    namespace fs = std::filesystem;
    // With an error code a folder that cannot be read raises nothing, and the name comes back as
    // given. An exact match wins over the search.
    std::error_code error;
    if (fs::exists(fs::path(directory) / name, error)) {
        return name;
    }
    for (fs::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        const std::string entry = it->path().filename().string();
        if (EqualsIgnoringCase(entry, name)) {
            return entry;
        }
    }
    return name;
}

}  // namespace sendrik
