#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>

namespace app_support {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// std::fopen of path with mode, through the wide call on Windows so that the path's name is kept
// whatever its characters (std::fopen would read a narrow name as UTF-8 there); errno tells why
// when the handle is empty.
FileHandle openFile(const std::filesystem::path& path, const char* mode);

}  // namespace app_support
