#include "vdhost/path_names.h"

#include <algorithm>
#include <optional>

#include "app_support/ascii_case.h"

namespace vdhost {
namespace {

// Plain glob matching with backtracking over the last "*": linear in practice, never recursive,
// so a hostile pattern cannot exhaust the stack.
bool globMatches(std::string_view name, std::string_view pattern) {
    std::size_t n = 0;
    std::size_t p = 0;
    std::optional<std::size_t> starAt;
    std::size_t nameAtStar = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            nameAtStar = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' ||
                    app_support::asciiUpper(pattern[p]) == app_support::asciiUpper(name[n]))) {
            ++p;
            ++n;
        } else if (starAt) {
            p = *starAt + 1;
            n = ++nameAtStar;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace

bool isPathSeparator(char c) {
    return c == pathSeparator || c == '\\' || c == '/';
}

std::string toNativePath(std::string_view path) {
    std::string native(path);
    std::replace_if(native.begin(), native.end(), isPathSeparator, pathSeparator);
    return native;
}

void addBackslash(std::string& path) {
    if (path.empty() || !isPathSeparator(path.back())) {
        path += pathSeparator;
    }
}

bool matchesPattern(std::string_view name, std::string_view pattern) {
    if (globMatches(name, pattern)) {
        return true;
    }
    const bool endsInDotStar = pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*";
    return endsInDotStar && name.find('.') == std::string_view::npos &&
           globMatches(name, pattern.substr(0, pattern.size() - 2));
}

SplitPath splitAtLastSeparator(std::string_view path) {
    std::string native = toNativePath(path);
    const auto cut = native.find_last_of(pathSeparator);
    if (cut == std::string::npos) {
        return {{}, std::move(native)};
    }
    return {native.substr(0, cut + 1), native.substr(cut + 1)};
}

std::filesystem::path resolvePath(const std::filesystem::path& workDir, std::string_view path) {
    const std::filesystem::path native(toNativePath(path));
    return native.is_absolute() ? native : workDir / native;
}

}  // namespace vdhost
