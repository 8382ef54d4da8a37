// The window module of SendrikSMS: loaded only when a display is named, and a run that cannot load
// it still sends its list.
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <filesystem>

#include "case_names.h"
#include "processes.h"
#include "test_support/loaded_files.h"
#include "test_support/temp_dir.h"

namespace sendrik {
namespace {

using test_support::TempDir;
using testing_support::RunSender;
using testing_support::Simulator;

const char* const TwoEntries =
    "홍길동,010-1111-2222,02-555-0100,하나\n김철수,010-3333-4444,02,둘\n";

// Counts line ends, as the simulator writes one line for each accepted message.
long AcceptedCount(const TempDir& dir) {
    const std::string accepted = dir.read("accepted.txt");
    return std::count(accepted.begin(), accepted.end(), '\n');
}

struct DisplayCase {
    const char* name;
    QStringList variables;
    bool windowLoaded;
};

// The last case shows that naming a display is enough to load the module, even when nothing
// answers there. The list must still go out with exit code 0.
const DisplayCase DisplayCases[] = {
    {"NoDisplay", {}, false},
    {"OffscreenPlatform", {"QT_QPA_PLATFORM=offscreen"}, true},
    // No X server listens on a display number this high on the test machines.
    {"UnreachableDisplay", {"DISPLAY=:97"}, true},
};

class WindowModuleLoading : public testing::TestWithParam<DisplayCase> {};

TEST_P(WindowModuleLoading, maps_qt_only_with_the_window) {
    TempDir dir;
    Simulator simulator(dir.path() / "accepted.txt");
    dir.write("sms.txt", TwoEntries);
    QStringList variables = GetParam().variables;
    // Makes the dynamic loader write down the files it maps, so the test sees what the process
    // really loaded.
    for (const auto& [name, value] : test_support::loaderTraceVariables(dir.path()))
        variables << QString::fromStdString(name + "=" + value);
    const auto result =
        RunSender(dir.path(), {"127.0.0.1", QString::number(simulator.Port())}, variables);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(AcceptedCount(dir), 2);
    const std::string loaded = test_support::loadedFiles(dir.path());
    // Guards the two checks below: with an empty trace, the case that expects no window would pass
    // without proving anything.
    ASSERT_NE(loaded.find("libc.so"), std::string::npos) << "no loader output: " << loaded;
    EXPECT_EQ(loaded.find("libsendrik_window") != std::string::npos, GetParam().windowLoaded);
    // Qt 6 must come in with the module alone. If the program itself were linked to it, the case
    // without a display would fail here.
    EXPECT_EQ(loaded.find("libQt6") != std::string::npos, GetParam().windowLoaded);
}

INSTANTIATE_TEST_SUITE_P(Displays, WindowModuleLoading, testing::ValuesIn(DisplayCases),
                         CaseName{});

TEST(WindowModuleMissing, the_run_sends_its_list_without_a_window_and_says_why) {
    // The package path is fixed when the test is built. A module installed there would be found as
    // the second candidate and the window would open, so the test is skipped on such a machine.
    const std::filesystem::path installed = SENDRIK_WINDOW_PACKAGE_MODULE;
    if (std::filesystem::exists(installed))
        GTEST_SKIP() << "an installed window module would be found: " << installed;
    TempDir dir;
    // The program alone in a folder of its own, as a copy made without its module.
    const std::filesystem::path program = dir.path() / "bin" / "SendrikSMS";
    std::filesystem::create_directory(dir.path() / "bin");
    std::filesystem::copy_file(SENDRIK_SMS_PROGRAM, program);
    Simulator simulator(dir.path() / "accepted.txt");
    dir.write("sms.txt", TwoEntries);
    const auto result = RunSender(dir.path(), {"127.0.0.1", QString::number(simulator.Port())},
                                  {"QT_QPA_PLATFORM=offscreen"}, program);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Compares the whole error output: one line naming both places in the order they were tried,
    // the program's folder first, and nothing else.
    EXPECT_EQ(result.err, "SendrikSMS: the window cannot be shown (no window module at " +
                              (dir.path() / "bin" / installed.filename()).string() + " or " +
                              installed.string() + "); running without a window\n");
    EXPECT_EQ(AcceptedCount(dir), 2);
}

}  // namespace
}  // namespace sendrik
