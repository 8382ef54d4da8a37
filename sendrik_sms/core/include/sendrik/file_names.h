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

// The name of the entry in directory whose name equals `name` in any ASCII
// letter case; `name` itself when there is no such entry or it is there as
// given. Fixed file names were found this way on Windows.
std::string NameIgnoringCase(const std::string& directory, const std::string& name);

}  // namespace sendrik
