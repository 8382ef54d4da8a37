/*
 * Builds the version record and the texts that show it from the build's constants.
 */
#include "dialogs/version_text.h"

#include "dialogs/vdhost_version.h"
#include "vdhost/text_table.h"

namespace vdhost {

VersionRecord hostVersion() {
    return VersionRecord{vdhostVersionMajor, vdhostVersionMinor, vdhostVersionRevision};
}

std::string versionTitle() {
    return std::string(productName) + " " + std::string(versionBuildName) + " " +
           std::string(versionLanguageName);
}

std::string versionLabel(const VersionRecord& version) {
    // Nothing separates minor version and revision, so 1.1.12 and 1.11.2 both read "Version
    // 1.112".
    return "Version " + std::to_string(version.major) + "." + std::to_string(version.minor) +
           std::to_string(version.revision);
}

}  // namespace vdhost
