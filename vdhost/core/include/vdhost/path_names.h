#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vdhost {

// The separator this platform writes into paths.
#if defined(_WIN32)
constexpr char pathSeparator = '\\';
#else
constexpr char pathSeparator = '/';
#endif

// True for the native separator and for "\", which in a path read from a settings file stands for
// the native separator (settings files travel from the Windows machines).
bool isPathSeparator(char c);

// The path with every "\" turned into the native separator.
std::string toNativePath(std::string_view path);

// Appends the native separator unless the path already ends in a separator; "" becomes the
// separator.
void addBackslash(std::string& path);

// Matches a file name against a pattern of "*" and "?" the way the Windows file search does:
// letters in either case are equal (ASCII), and a trailing ".*" also matches a name without any
// dot, so "*.*" matches every name.
bool matchesPattern(std::string_view name, std::string_view pattern);

// A path cut after its last separator: the directory part keeps that separator ("" when there is
// none), the name part is the rest. Separators are made native first.
struct SplitPath {
    std::string dir;
    std::string name;
};
SplitPath splitAtLastSeparator(std::string_view path);

// Resolves path against workDir unless it is absolute, separators made native.
std::filesystem::path resolvePath(const std::filesystem::path& workDir, std::string_view path);

}  // namespace vdhost
