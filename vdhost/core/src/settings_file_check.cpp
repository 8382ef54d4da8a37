#include "vdhost/settings_file_check.h"

#include <filesystem>

#include "vdhost/guarded_files.h"
#include "vdhost/messages.h"
#include "vdhost/path_names.h"

namespace vdhost {
namespace {

namespace fs = std::filesystem;

fs::path existingPath(const GuardedFiles& files, std::string_view path) {
    return findExistingName(resolvePath(files.workDir(), path));
}

[[noreturn]] void endWithSettingsError(GuardedFiles& files) {
    showAppError(files.prompt(), envFileError, "");
    files.end();
}

}  // namespace

void refuseFifoSettingsFile(GuardedFiles& files, std::string_view path) {
    std::error_code error;
    if (fs::is_fifo(existingPath(files, path), error)) {
        endWithSettingsError(files);
    }
}

// Other kinds (a folder, a socket) fail their open with their own file error box.
void requireReadableSettingsFile(GuardedFiles& files, std::string_view path) {
    const fs::path target = existingPath(files, path);
    std::error_code error;
    const fs::file_status status = fs::status(target, error);
    const bool endless =
        fs::is_character_file(status) || fs::is_block_file(status) || fs::is_fifo(status);
    if (endless ||
        (fs::is_regular_file(status) && fs::file_size(target, error) > maxSettingsFileSize)) {
        endWithSettingsError(files);
    }
}

}  // namespace vdhost
