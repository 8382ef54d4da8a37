/*
 * Names the folder TEMP under the work directory, makes it through files and returns its path.
 */
#include "vdhost/staging_folder.h"

#include "vdhost/guarded_files.h"
#include "vdhost/path_names.h"

namespace vdhost {

std::string makeStagingFolder(GuardedFiles& files) {
    std::string folder = files.workDir().string();
    addBackslash(folder);
    folder += "TEMP";
    files.makeDir(folder);
    return folder;
}

}  // namespace vdhost
