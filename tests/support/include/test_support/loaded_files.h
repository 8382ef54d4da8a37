#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace test_support {

// The variables (name, value) that make the dynamic loader of a program started with them name
// every file it maps, in files under `folder` whose names start with "loader.".
std::vector<std::pair<std::string, std::string>> loaderTraceVariables(
    const std::filesystem::path& folder);

// Every file the loader mapped for the programs started so, as its debugging output names them.
std::string loadedFiles(const std::filesystem::path& folder);

}  // namespace test_support
