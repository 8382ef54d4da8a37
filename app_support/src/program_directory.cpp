/*
 * Finds the folder of the running executable, from its module name on Windows and from the
 * /proc/self/exe link elsewhere, and gives an empty path when that fails.
 */
#include "app_support/program_directory.h"

#include <system_error>

#if defined(_WIN32)
#include <windows.h>

#include <vector>
#endif

namespace app_support {

#if defined(_WIN32)

std::filesystem::path programDirectory() {
    std::vector<wchar_t> name(MAX_PATH);
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        // A name that does not fit is cut and the length returned equals the buffer size, so only
        // a smaller length means a whole name. Otherwise the buffer doubles, from 260 to 520 and
        // on.
        if (length < name.size()) return std::filesystem::path(name.data()).parent_path();
        name.resize(name.size() * 2);
    }
}

#else

std::filesystem::path programDirectory() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : program.parent_path();
}

#endif

}  // namespace app_support
