#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "window_session.h"

namespace sendrik {

// Where the window module is looked for, in order: beside the program (a build, a folder of the
// user's own), then the package's folder for it when the program was built knowing one.
std::vector<std::filesystem::path> WindowModuleCandidates(const std::filesystem::path& programDir,
                                                          const std::filesystem::path& packageDir);

// Loads the first of `candidates` that exists, for the rest of the process, and opens the window
// session through it. Null with the reason in `failure` when none exists or the one found cannot
// be loaded: a module beside the program that fails is reported, not replaced by another.
std::unique_ptr<IWindowSession> OpenWindowModule(
    const std::vector<std::filesystem::path>& candidates, char** argv, std::string& failure);

// The same from the places above.
std::unique_ptr<IWindowSession> OpenInstalledWindowModule(char** argv, std::string& failure);

}  // namespace sendrik
