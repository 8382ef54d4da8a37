/*
 * Wraps the build's version constants in a record and formats records for display. The label takes
 * any record, so it can be tested apart from the build's number.
 */
#include "dialogs/version_text.h"

#include "dialogs/vdhost_version.h"

namespace vdhost {

VersionRecord hostVersion() {
    return VersionRecord{vdhostVersionMajor, vdhostVersionMinor, vdhostVersionRevision};
}

std::string versionTitle() {
    return std::string("VARDOMAT") + " " + "32BIT" + " " + "English";
}

std::string versionLabel(const VersionRecord& version) {
    return "Version " + std::to_string(version.major) + "." + std::to_string(version.minor) +
           std::to_string(version.revision);
}

}  // namespace vdhost
