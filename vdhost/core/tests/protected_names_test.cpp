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
// would replace or forge it, its older part too.
TEST(ProtectedNames, lists_the_id_file_and_the_run_records_names_for_the_line_library) {
    EnvSetting envSetting;
    envSetting.htIdFile = "ids/HTIDS.INF";

    protectReceivedNames(envSetting);
    EXPECT_EQ(listed(), "HTIDS.INF:VDHOST.LOG:VDHOST.LOG.1");

    protectRunRecordNames(std::nullopt);
    protectRunRecordNames("/var/log/vdhost/RUN.TXT");
    protectReceivedNames(envSetting);
    EXPECT_EQ(listed(), "HTIDS.INF:VDHOST.LOG:VDHOST.LOG.1:RUN.TXT:RUN.TXT.1");
}

}  // namespace
}  // namespace vdhost
