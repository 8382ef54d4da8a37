// The main window of a run nobody can see: the start-up reads the settings as the real window's
// does, and the run hooked into it is stopped by a stop signal alone.
#include "windowless_host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "run_hookup.h"
#include "support/job_record.h"
#include "support/scripted_line.h"
#include "support/scripted_prompt.h"
#include "test_support/temp_dir.h"
#include "vdhost/guarded_files.h"
#include "vdhost/settings_files.h"
#include "vdhost/settings_state.h"
#include "vdhost/stop_signal.h"

namespace vdhost {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class WindowlessHostTest : public ::testing::Test {
  protected:
    test_support::TempDir dir;
    testing::ScriptedPrompt prompt;
    GuardedFiles files{prompt, testing::throwingEndStep(), dir.path()};
    SettingsState settings;
    std::function<void()> settingsLoaded;
    WindowlessHost window = withSettingsRead();

    // The window's start-up reading the settings files as the program's does.
    WindowlessHost withSettingsRead() {
        WindowlessHost host;
        host.hooks.loadSettings = [this] { loadSettingsFiles(settings, files, settingsLoaded); };
        return host;
    }
};

TEST_F(WindowlessHostTest, start_up_creates_the_settings_files_then_calls_its_hook) {
    int hookCalls = 0;
    settingsLoaded = [&] {
        ++hookCalls;
        EXPECT_TRUE(fs::exists(dir / "HOSTPCID.INF")) << "after the settings files";
    };
    window.load();
    EXPECT_EQ(hookCalls, 1);
    EXPECT_TRUE(fs::exists(dir / "hostpc.ini"));
    EXPECT_EQ(settings.htIdCount, 1);
    EXPECT_THAT(prompt.boxes, IsEmpty());
}

TEST_F(WindowlessHostTest, a_broken_settings_file_takes_the_end_step_before_the_hook) {
    dir.write("hostpc.ini", "broken\r\n");
    prompt.script({PromptAnswer::ok});
    bool hookCalled = false;
    settingsLoaded = [&] { hookCalled = true; };
    EXPECT_THROW(window.load(), testing::ProgramEnded);
    EXPECT_EQ(prompt.boxes.at(0).text, "Environment settingfile error\r");
    EXPECT_FALSE(hookCalled);
}

// Nobody can press Cancel: a service manager's SIGTERM that arrives during a transfer reaches
// the library at the transfer's next notice.
TEST_F(WindowlessHostTest, a_stop_signal_during_a_transfer_stops_the_run_there) {
    testing::ScriptedLine line;
    RunHookup hookup{window, settings, files, line};
    window.load();
    ASSERT_TRUE(fs::is_directory(dir / "TEMP")) << "the hook made the staging folder";
    line.pollResults = {1};
    line.records = {testing::jobRecord("HT0001", jobKindHtSends)};
    bool stoppedInsideTransfer = false;
    line.transfers = {{hstStopped, [&](auto&, auto&) {
                           std::raise(SIGTERM);
                           hookup.afterLineNotice();
                           stoppedInsideTransfer = line.lineCalls().back() == "stopreq";
                       }}};
    {
        const StopSignalScope signals;
        window.hooks.execute();
    }
    EXPECT_TRUE(stoppedInsideTransfer);
    EXPECT_THAT(line.lineCalls(), ElementsAre("open 0", "filerecv", "stopreq", "disconnect 1",
                                              "disconnect 1", "close"));
    EXPECT_EQ(hookup.lastOutcome(), RunOutcome::transferCut);
    clearStopSignal();
}

}  // namespace
}  // namespace vdhost
