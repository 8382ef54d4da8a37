#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace vdhost {

// Search attributes: plain files only, or directories as well (the Windows directory attribute).
enum SearchAttributes : int { plainFilesOnly = 0, directoryAttribute = 16 };

struct SearchResult {
    std::vector<std::string> names;  // matching names without their directory, in name order
    std::error_code error;           // set when the directory could not be listed
};

// Lists the names that pattern matches: its last component may hold "*" and "?" and is compared in
// either letter case; a pattern that ends in a separator lists its whole directory. Plain files are
// regular files (after following links); with directoryAttribute, directories match too and "." and
// ".." come first. A directory that does not exist, or a path through a file, finds nothing and is
// no error; nor does the empty pattern find anything.
SearchResult searchNames(const std::filesystem::path& workDir, std::string_view pattern,
                         int attributes);

}  // namespace vdhost
