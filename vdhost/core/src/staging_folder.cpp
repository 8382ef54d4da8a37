/*
 * Has GuardedFiles create the TEMP folder under the work folder, and returns its path without a
 * closing separator.
 */
#include "vdhost/staging_folder.h"

#include "app_support/narrow_path.h"
#include "vdhost/guarded_files.h"
#include "vdhost/path_names.h"

namespace vdhost {

std::string makeStagingFolder(GuardedFiles& files) {
    std::string folder = app_support::narrowFromPath(files.workDir());
    addBackslash(folder);
    folder += "TEMP";
    files.makeDir(folder);
    return folder;
}

}  // namespace vdhost
