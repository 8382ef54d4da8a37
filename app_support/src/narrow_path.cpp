/*
 * Converts between narrow strings and file system paths. On Windows the bytes are taken in the
 * ANSI code page and go through UTF-16, which is what a path holds there. Elsewhere a path holds
 * bytes already, so they pass unchanged.
 */
#include "app_support/narrow_path.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace app_support {

#if defined(_WIN32)

std::wstring wideFromNarrow(std::string_view name) {
    // The conversion call treats a length of 0 as an error, so an empty name is answered before
    // it.
    if (name.empty()) {
        return {};
    }
    const int size = static_cast<int>(name.size());
    // Without a buffer the call only measures; the second one fills. The length is passed, so no
    // terminating null is counted or written.
    const int count = MultiByteToWideChar(CP_ACP, 0, name.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(count), L'\0');
    MultiByteToWideChar(CP_ACP, 0, name.data(), size, wide.data(), count);
    return wide;
}

std::filesystem::path pathFromNarrow(std::string_view name) {
    return std::filesystem::path(wideFromNarrow(name));
}

std::string narrowFromPath(const std::filesystem::path& path) {
    const std::wstring& wide = path.native();
    if (wide.empty()) {
        return {};
    }
    const int size = static_cast<int>(wide.size());
    const int count =
        WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(count), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), size, narrow.data(), count, nullptr, nullptr);
    return narrow;
}

#else

std::filesystem::path pathFromNarrow(std::string_view name) {
    return std::filesystem::path(std::string(name));
}

std::string narrowFromPath(const std::filesystem::path& path) {
    return path.native();
}

#endif

}  // namespace app_support
