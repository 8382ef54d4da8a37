/*
 * Ties the shared app_support module loader to vdhost by supplying its module name, entry symbol,
 * version and session type.
 */
#include "window_module.h"

#include "app_support/program_directory.h"
#include "app_support/window_module.h"

namespace vdhost {

std::vector<std::filesystem::path> windowModuleCandidates(const std::filesystem::path& programDir,
                                                          const std::filesystem::path& packageDir) {
    return app_support::windowModuleCandidates(programDir, packageDir, VDHOST_WINDOW_MODULE);
}

std::unique_ptr<WindowSession> openWindowModule(
    const std::vector<std::filesystem::path>& candidates, char** argv, std::string& failure) {
    // WindowSession must be the type the module's entry was built with, since a symbol found by
    // name carries no type to check.
    return app_support::openWindowModule<WindowSession>(candidates, openWindowSessionSymbol,
                                                        "vdhost", VDHOST_VERSION, argv, failure);
}

std::unique_ptr<WindowSession> openInstalledWindowModule(char** argv, std::string& failure) {
    // The program's folder goes first, so a module there wins over one in VDHOST_WINDOW_DIR.
    return openWindowModule(
        windowModuleCandidates(app_support::programDirectory(), VDHOST_WINDOW_DIR), argv, failure);
}

}  // namespace vdhost
