#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace app_support {

// A program whose window lives in a module of its own loads the module only when a display can
// be shown, so that a run nobody sees maps no toolkit. The module's one entry point makes the
// application object (the toolkit sees only argv[0]) and returns the program's window session,
// which the caller deletes; null when the module was built for another version than
// `programVersion`, since the two then need not agree on the session's classes.
template <class Session>
using WindowSessionEntry = Session* (*)(char** argv, const char* programVersion);

// Where the window module is looked for, in order: beside the program (a build, a folder of the
// user's own), then the package's folder for it when the program was built knowing one.
std::vector<std::filesystem::path> windowModuleCandidates(const std::filesystem::path& programDir,
                                                          const std::filesystem::path& packageDir,
                                                          const std::filesystem::path& moduleName);

// A window module loaded for the rest of the process (the toolkit keeps plug-ins, threads and
// exit handlers of its libraries), with its entry point.
struct LoadedWindowModule {
    std::filesystem::path file;
    void* entry = nullptr;
};

// Loads the first of `candidates` that exists and finds its entry point by name. None, with the
// reason in `failure`, when none exists, when the one found cannot be loaded (a module beside the
// program that fails is reported, not replaced by another) or when it has no such entry point.
std::optional<LoadedWindowModule> loadWindowModule(
    const std::vector<std::filesystem::path>& candidates, const char* entryName,
    std::string_view programName, std::string& failure);

// Loads the module as above and opens the window session through its entry point. Null with the
// reason in `failure` when the module cannot be loaded or is of another version.
template <class Session>
std::unique_ptr<Session> openWindowModule(const std::vector<std::filesystem::path>& candidates,
                                          const char* entryName, std::string_view programName,
                                          const char* programVersion, char** argv,
                                          std::string& failure) {
    const std::optional<LoadedWindowModule> module =
        loadWindowModule(candidates, entryName, programName, failure);
    if (!module) return nullptr;
    const auto open = reinterpret_cast<WindowSessionEntry<Session>>(module->entry);
    std::unique_ptr<Session> session(open(argv, programVersion));
    if (!session) failure = module->file.string() + " is not of version " + programVersion;
    return session;
}

// The one line a run that goes on without its window writes on `err`: "NAME: the window cannot
// be shown (FAILURE); running without a window".
void reportRunWithoutWindow(std::ostream& err, std::string_view programName,
                            std::string_view failure);

}  // namespace app_support

// Marks a window module's entry point, the only symbol the module shows.
#if defined(_WIN32)
#define APP_SUPPORT_MODULE_ENTRY extern "C" __declspec(dllexport)
#else
#define APP_SUPPORT_MODULE_ENTRY extern "C" __attribute__((visibility("default")))
#endif
