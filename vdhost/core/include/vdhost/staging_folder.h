#pragma once

#include <string>

namespace vdhost {

class GuardedFiles;

// The staging folder of every run, "TEMP" under the start folder: received files wait there to be
// appended, and files to send are copied there first. Made once at start-up, after the settings
// files are read; a folder that is already there is kept with what it holds, and one that cannot
// be made is a file error like any other. Answers the folder's path.
std::string makeStagingFolder(GuardedFiles& files);

}  // namespace vdhost
