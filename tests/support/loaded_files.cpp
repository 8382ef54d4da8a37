/*
 * Uses glibc's LD_DEBUG tracing: one function supplies the variables, the other joins the trace
 * files.
 */
#include "test_support/loaded_files.h"

#include "test_support/temp_dir.h"

namespace test_support {

std::vector<std::pair<std::string, std::string>> loaderTraceVariables(
    const std::filesystem::path& folder) {
    return {{"LD_DEBUG", "files"}, {"LD_DEBUG_OUTPUT", (folder / "loader").string()}};
}

std::string loadedFiles(const std::filesystem::path& folder) {
    std::string files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // The loader adds a dot and the process id to LD_DEBUG_OUTPUT, hence the prefix match.
        if (entry.path().filename().string().starts_with("loader.")) {
            files += readFile(entry.path());
        }
    }
    return files;
}

}  // namespace test_support
