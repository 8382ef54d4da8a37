/*
 * Ties the shared module loader to this program by supplying its folders, module file name, entry
 * symbol and version.
 */
#include "window_module.h"

#include "app_support/program_directory.h"
#include "app_support/window_module.h"
#include "program_info.h"

namespace sendrik {

std::vector<std::filesystem::path> WindowModuleCandidates(const std::filesystem::path& programDir,
                                                          const std::filesystem::path& packageDir) {
    return app_support::windowModuleCandidates(programDir, packageDir, SENDRIK_WINDOW_MODULE);
}

std::unique_ptr<IWindowSession> OpenWindowModule(
    const std::vector<std::filesystem::path>& candidates, char** argv, std::string& failure) {
    // The module's entry point compares this version with its own SENDRIK_VERSION and returns null
    // on any difference, so both must be built from the same version.
    return app_support::openWindowModule<IWindowSession>(
        candidates, kOpenWindowSessionSymbol, kProgramName, SENDRIK_VERSION, argv, failure);
}

std::unique_ptr<IWindowSession> OpenInstalledWindowModule(char** argv, std::string& failure) {
    // The program's folder is found at run time, the package's is fixed at build time.
    return OpenWindowModule(
        WindowModuleCandidates(app_support::programDirectory(), SENDRIK_WINDOW_DIR), argv, failure);
}

}  // namespace sendrik
