#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace app_support {

// File names as both programs and the line library hold them: narrow strings in the system's own
// code page. On Windows that is the ANSI code page (932 on Japanese machines, 949 on Korean ones),
// as the A calls of the system take them; on POSIX the bytes the file system keeps. Every file
// name goes between a narrow string and a path through these two, never through the path's own
// narrow conversions: on Windows those read and write UTF-8, so a name in 932 or 949 would reach
// the disk under another name.

// The path that the name stands for.
std::filesystem::path pathFromNarrow(std::string_view name);

// The name of path as a narrow string; on Windows a character the ANSI code page lacks becomes
// "?", as the system's A calls give it.
std::string narrowFromPath(const std::filesystem::path& path);

#if defined(_WIN32)
// The name in UTF-16, for the system's W calls.
std::wstring wideFromNarrow(std::string_view name);
#endif

}  // namespace app_support
