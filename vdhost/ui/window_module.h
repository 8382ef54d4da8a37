#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "window_session.h"

namespace vdhost {

// Where the window module is looked for: beside the program, then in the program's own library
// folder when it was built knowing one.
std::vector<std::filesystem::path> windowModuleCandidates(const std::filesystem::path& programDir,
                                                          const std::filesystem::path& packageDir);

// Loads the first candidate that exists and opens the window session through it; null with the
// reason in `failure`.
std::unique_ptr<WindowSession> openWindowModule(
    const std::vector<std::filesystem::path>& candidates, char** argv, std::string& failure);

// The same from the places above.
std::unique_ptr<WindowSession> openInstalledWindowModule(char** argv, std::string& failure);

}  // namespace vdhost
