#include "vdhost/protected_names.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace vdhost {
namespace {

std::string listed() {
    const char* value = std::getenv(protectedNamesVariable);
    return value != nullptr ? value : "<unset>";
}

// The record protected by name, wherever it lies, as HOSTPC.INI is: an HT's file of that name
// would replace or forge it, its older part too. The line library is told every name the host
// keeps back from its own transmissions.
TEST(ProtectedNames, lists_the_id_file_and_the_run_records_names_for_the_line_library) {
    HostSettings settings;
    settings.htIdFile = "hostpcid.inf";
    protectHostFileNames(settings);
    EXPECT_EQ(listed(), "HOSTPC.INI:HOSTPCID.INF:VDHOST.LOG:VDHOST.LOG.1");

    settings.htIdFile = "ids/HTIDS.INF";
    protectHostFileNames(settings);
    EXPECT_EQ(listed(), "HOSTPC.INI:HOSTPCID.INF:HTIDS.INF:VDHOST.LOG:VDHOST.LOG.1");

    protectRunRecordNames(std::nullopt);
    protectRunRecordNames("/var/log/vdhost/RUN.TXT");
    protectHostFileNames(settings);
    EXPECT_EQ(listed(),
              "HOSTPC.INI:HOSTPCID.INF:HTIDS.INF:VDHOST.LOG:VDHOST.LOG.1:RUN.TXT:RUN.TXT.1");

    for (const char* own : {"hostpc.ini", "HostPcId.Inf", "htids.inf", "VDHOST.LOG", "vdhost.log.1",
                            "run.txt", "RUN.TXT.1", ".VDHOST.LOCK", ".APPEND.JOURNAL"}) {
        EXPECT_TRUE(isHostFileName(own)) << own;
    }
    for (const char* theirs : {"ORDERS.DAT", "HOSTPC.INI.BAK", "VDHOST.LOG.2", "RUN", "HTIDS"}) {
        EXPECT_FALSE(isHostFileName(theirs)) << theirs;
    }
}

}  // namespace
}  // namespace vdhost
