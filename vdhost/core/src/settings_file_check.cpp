/*
 * Stops the run when its settings name a file that could not be read to an end, or a receive
 * folder that lies in the staging folder. Each check resolves its path against the work folder
 * first. A bad one goes through a shared exit that shows the settings error box and ends the run
 * through GuardedFiles, so a check that returns has found nothing to refuse.
 */
#include "vdhost/settings_file_check.h"

#include <algorithm>
#include <filesystem>

#include "app_support/name_ignoring_case.h"
#include "app_support/narrow_path.h"
#include "vdhost/guarded_files.h"
#include "vdhost/messages.h"
#include "vdhost/path_names.h"
#include "vdhost/settings_state.h"

namespace vdhost {
namespace {

namespace fs = std::filesystem;

fs::path existingPath(const GuardedFiles& files, std::string_view path) {
    return app_support::existingNameIgnoringCase(resolvePath(files.workDir(), path));
}

[[noreturn]] void endWithSettingsError(GuardedFiles& files) {
    showAppError(files.prompt(), envFileError, "");
    files.end();
}

// The folder as the system reaches it: links followed, "." and ".." gone, no closing separator.
fs::path folderPath(const GuardedFiles& files, std::string_view dir) {
    std::error_code error;
    fs::path path =
        fs::weakly_canonical(resolvePath(files.workDir(), dir), error).lexically_normal();
    // With a closing separator the last component is empty, and parent_path() then drops just that
    // separator.
    return path.has_filename() ? path : path.parent_path();
}

// Compares whole components: for outer /w/TEMP, /w/TEMP/A is inside and /w/TEMPO is not. Both
// paths must come from folderPath(), since a closing separator on outer would add an empty
// component that matches nothing.
bool isSameOrInside(const fs::path& folder, const fs::path& outer) {
    return std::mismatch(outer.begin(), outer.end(), folder.begin(), folder.end()).first ==
           outer.end();
}

}  // namespace

// Asks for the kind without opening the file, because opening a fifo for reading waits for a
// writer. A missing file passes.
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
    // The kind alone decides for endless files, which have no useful size. A regular file of
    // exactly maxSettingsFileSize bytes still passes.
    if (endless ||
        (fs::is_regular_file(status) && fs::file_size(target, error) > maxSettingsFileSize)) {
        endWithSettingsError(files);
    }
}

void refuseReceiveFolderInStaging(const SettingsState& state, GuardedFiles& files,
                                  std::string_view tempDir) {
    if (tempDir.empty()) {
        return;
    }
    const fs::path staging = folderPath(files, tempDir);
    auto refused = [&](std::string_view dir) {
        return !dir.empty() && isSameOrInside(folderPath(files, dir), staging);
    };
    bool inStaging = refused(app_support::narrowFromPath(state.host.receiveDir));
    for (std::int16_t k = 0; k < state.htIdCount; ++k) {
        inStaging = inStaging || refused(state.htIdTable[static_cast<std::size_t>(k)].recvDir);
    }
    if (inStaging) {
        endWithSettingsError(files);
    }
}

}  // namespace vdhost
