/*
 * Finds and loads the module that shows a program's window. Candidate paths are built in order of
 * preference, the first that exists is loaded, and its entry point is looked up by name. When one
 * of these steps fails, the failure text says why, in a form that fits the message for a run
 * without a window.
 */
#include "app_support/window_module.h"

#include <system_error>

#include "app_support/shared_library.h"

namespace app_support {

namespace {

// The result points into the caller's vector and holds only while that is unchanged. A candidate
// that cannot be checked counts as missing, because the error code keeps exists from throwing.
const std::filesystem::path* firstExisting(const std::vector<std::filesystem::path>& candidates) {
    for (const std::filesystem::path& file : candidates) {
        std::error_code ignored;
        if (std::filesystem::exists(file, ignored)) return &file;
    }
    return nullptr;
}

std::string listed(const std::vector<std::filesystem::path>& candidates) {
    std::string list;
    for (const std::filesystem::path& file : candidates)
        list += (list.empty() ? "" : " or ") + file.string();
    return list;
}

}  // namespace

std::vector<std::filesystem::path> windowModuleCandidates(const std::filesystem::path& programDir,
                                                          const std::filesystem::path& packageDir,
                                                          const std::filesystem::path& moduleName) {
    std::vector<std::filesystem::path> candidates;
    // An empty folder is left out: joined with the name it would give a relative path, which would
    // be looked up in the current folder.
    if (!programDir.empty()) candidates.push_back(programDir / moduleName);
    if (!packageDir.empty()) candidates.push_back(packageDir / moduleName);
    return candidates;
}

std::optional<LoadedWindowModule> loadWindowModule(
    const std::vector<std::filesystem::path>& candidates, const char* entryName,
    std::string_view programName, std::string& failure) {
    const std::filesystem::path* file = firstExisting(candidates);
    if (file == nullptr) {
        failure = "no window module at " + listed(candidates);
        return std::nullopt;
    }
    // Closing this object leaves the module, and the toolkit with it, loaded until the process
    // ends.
    SharedLibrary module;
    // Only the first existing file is tried. If it does not load, failure holds the loader's
    // reason and later candidates are not a fallback.
    if (!module.open(*file, failure, SharedLibrary::Unload::never)) return std::nullopt;
    void* entry = module.symbol(entryName);
    if (entry == nullptr) {
        failure = file->string() + " is no window module of " + std::string(programName);
        return std::nullopt;
    }
    // The entry address is used after the local module object is gone, which relies on
    // Unload::never above.
    return LoadedWindowModule{*file, entry};
}

void reportRunWithoutWindow(std::ostream& err, std::string_view programName,
                            std::string_view failure) {
    err << programName << ": the window cannot be shown (" << failure
        << "); running without a window" << std::endl;
}

}  // namespace app_support
