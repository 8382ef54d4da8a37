#pragma once

#include <string>

namespace vdhost {

// The host's version record: 1.00.0002 is major 1, minor 0, revision 2.
struct VersionRecord {
    int major;
    int minor;
    int revision;
};

// This build's version record, set in one place: VDHOST_VERSION in the
// top-level CMakeLists.txt.
VersionRecord hostVersion();

// "VARDOMAT 32BIT English": the product, the build and the language of the texts.
std::string versionTitle();

// "Version " with the major version, "." and then minor version and revision run together, each
// without leading zeros: 1.0.2 reads "Version 1.02".
std::string versionLabel(const VersionRecord& version);

}  // namespace vdhost
