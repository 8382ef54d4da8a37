/*
 * Turns path and name texts into the form the host works with: native separators, split or
 * resolved paths, and matching of file names against patterns. Texts are walked by whole
 * characters of one or two bytes, so a second byte that equals a separator or a wildcard is not
 * taken for one. Splitting and resolving both go through toNativePath first.
 */
#include "vdhost/path_names.h"

#include <optional>
#include <utility>

#include "app_support/ascii_case.h"
#include "app_support/narrow_characters.h"
#include "app_support/narrow_path.h"

namespace vdhost {
namespace {

constexpr std::string_view separators = "\\/";

std::size_t characterLength(std::string_view text, std::size_t at) {
    return app_support::narrowCharacterLength(text, at);
}

// Whether the characters at name[n] and pattern[p] are equal in any ASCII letter case.
bool sameCharacter(std::string_view name, std::size_t n, std::string_view pattern, std::size_t p) {
    // Both positions must lie inside their texts, which the loop in globMatches checks first.
    // Unequal lengths mean different characters, whatever their first bytes are.
    const std::size_t length = characterLength(pattern, p);
    return length == characterLength(name, n) &&
           app_support::equalsIgnoringAsciiCase(name.substr(n, length), pattern.substr(p, length));
}

// Plain glob matching with backtracking over the last "*": linear in practice, never recursive,
// so a hostile pattern cannot exhaust the stack. "?" stands for one character, of one byte or two.
bool globMatches(std::string_view name, std::string_view pattern) {
    std::size_t n = 0;
    std::size_t p = 0;
    std::optional<std::size_t> starAt;
    std::size_t nameAtStar = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            // Remembers the star and where its share of the name begins; at first it takes no
            // characters.
            starAt = p++;
            nameAtStar = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || sameCharacter(name, n, pattern, p))) {
            n += characterLength(name, n);
            p += characterLength(pattern, p);
        } else if (starAt) {
            // On a mismatch the last star takes one character more and matching resumes behind it.
            // With "aab" and "*ab", the first try fails at the second "a"; the star then takes one
            // "a" and "ab" matches.
            p = *starAt + 1;
            nameAtStar += characterLength(name, nameAtStar);
            n = nameAtStar;
        } else {
            return false;
        }
    }
    // The name is used up, so what is left of the pattern may only be stars, which can stand for
    // nothing.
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
    for (std::size_t at = 0; at < native.size(); at += characterLength(native, at)) {
        if (isPathSeparator(native[at])) {
            native[at] = pathSeparator;
        }
    }
    return native;
}

void addBackslash(std::string& path) {
    const std::size_t last = app_support::findLastNarrowCharacterOf(path, separators);
    // An empty path needs its own test: size() - 1 wraps round to npos, which is also what the
    // search gives when it finds nothing, so the two would compare equal.
    if (path.empty() || last != path.size() - 1) {
        path += pathSeparator;
    }
}

bool matchesPattern(std::string_view name, std::string_view pattern) {
    if (globMatches(name, pattern)) {
        return true;
    }
    // A name without a dot also matches a pattern ending in ".*" by the part before it: "README"
    // fails "READ*.*" but matches "READ*".
    const bool endsInDotStar = pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*";
    return endsInDotStar && name.find('.') == std::string_view::npos &&
           globMatches(name, pattern.substr(0, pattern.size() - 2));
}

// The separator stays with the first part, so a path that ends in one gives an empty name.
SplitPath splitAtLastSeparator(std::string_view path) {
    std::string native = toNativePath(path);
    const auto cut = app_support::findLastNarrowCharacterOf(native, separators);
    if (cut == std::string::npos) {
        return {{}, std::move(native)};
    }
    return {native.substr(0, cut + 1), native.substr(cut + 1)};
}

std::filesystem::path resolvePath(const std::filesystem::path& workDir, std::string_view path) {
    const std::filesystem::path native = app_support::pathFromNarrow(toNativePath(path));
    return native.is_absolute() ? native : workDir / native;
}

}  // namespace vdhost
