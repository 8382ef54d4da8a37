/*
 * Opens a C stream for a path, on Windows through the wide call, which takes the path's own UTF-16
 * name.
 */
#include "app_support/open_file.h"

#include <cerrno>

#include "app_support/narrow_path.h"

namespace app_support {

FileHandle openFile(const std::filesystem::path& path, const char* mode) {
    // Cleared so that a value left by an earlier call is not taken for this one's.
    errno = 0;
#if defined(_WIN32)
    return FileHandle(_wfopen(path.c_str(), wideFromNarrow(mode).c_str()));
#else
    return FileHandle(std::fopen(path.c_str(), mode));
#endif
}

}  // namespace app_support
