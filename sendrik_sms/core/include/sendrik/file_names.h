#pragma once

#include <string>
#include <string_view>

namespace sendrik {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// folder, one separator, name.
std::string JoinPath(std::string_view folder, std::string_view name);

// A path setting read from a file with every "\" turned into the native
// separator: settings written on Windows mean the same here.
std::string NativeSeparators(std::string_view pathSetting);

}  // namespace sendrik
