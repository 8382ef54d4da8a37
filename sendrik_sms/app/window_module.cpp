#include "window_module.h"

#include <system_error>

#include "app_support/program_directory.h"
#include "app_support/shared_library.h"

namespace sendrik {

namespace {

const std::filesystem::path* FirstExisting(const std::vector<std::filesystem::path>& candidates) {
    for (const std::filesystem::path& file : candidates) {
        std::error_code ignored;
        if (std::filesystem::exists(file, ignored)) return &file;
    }
    return nullptr;
}

std::string Listed(const std::vector<std::filesystem::path>& candidates) {
    std::string list;
    for (const std::filesystem::path& file : candidates)
        list += (list.empty() ? "" : " or ") + file.string();
    return list;
}

}  // namespace

std::vector<std::filesystem::path> WindowModuleCandidates(const std::filesystem::path& programDir,
                                                          const std::filesystem::path& packageDir) {
    std::vector<std::filesystem::path> candidates;
    if (!programDir.empty()) candidates.push_back(programDir / SENDRIK_WINDOW_MODULE);
    if (!packageDir.empty()) candidates.push_back(packageDir / SENDRIK_WINDOW_MODULE);
    return candidates;
}

std::unique_ptr<IWindowSession> OpenWindowModule(
    const std::vector<std::filesystem::path>& candidates, char** argv, std::string& failure) {
    const std::filesystem::path* file = FirstExisting(candidates);
    if (file == nullptr) {
        failure = "no window module at " + Listed(candidates);
        return nullptr;
    }
    // Closing this object leaves the module, and Qt with it, loaded until the process ends.
    app_support::SharedLibrary module;
    if (!module.open(*file, failure, app_support::SharedLibrary::Unload::never)) return nullptr;
    const auto open =
        reinterpret_cast<OpenWindowSessionRoutine>(module.symbol(OpenWindowSessionSymbol));
    if (open == nullptr) {
        failure = file->string() + " is no window module of SendrikSMS";
        return nullptr;
    }
    std::unique_ptr<IWindowSession> session(open(argv, SENDRIK_VERSION));
    if (!session) failure = file->string() + " is not of version " SENDRIK_VERSION;
    return session;
}

std::unique_ptr<IWindowSession> OpenInstalledWindowModule(char** argv, std::string& failure) {
    return OpenWindowModule(
        WindowModuleCandidates(app_support::programDirectory(), SENDRIK_WINDOW_DIR), argv, failure);
}

}  // namespace sendrik
