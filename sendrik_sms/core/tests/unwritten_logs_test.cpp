/*
 * Checks which files a run leaves in its log folder. A test writes the INI file and a list of two
 * entries, takes the run through RunCreateStep, RunShowStep and SendAll against a scripted
 * gateway, and then compares the folder's file names. An enabled log that got no line must be gone
 * afterwards, unless it was there before and File Append is on. A run that is cut short also
 * leaves its JOURNAL, which a finished run does not; the lock file remains in both cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "case_names.h"
#include "doubles.h"
#include "sendrik/run_stop.h"
#include "sendrik/send_run.h"
#include "sendrik/stop_signals.h"
#include "sendrik/window_run_view.h"
#include "test_support/temp_dir.h"

namespace sendrik {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using testing::RecordingDisplay;
using testing::ScriptedGateway;
using Names = std::vector<std::string>;

// Directory iteration has no fixed order, so the names are sorted to be comparable. The sort goes
// by character code, which puts capitals first: ERROR, JOURNAL, SUCCESS, TOTAL, then lock.
// Expected lists must be written in that order.
Names LogFolderNames(const std::string& folder) {
    Names names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct EndCase {
    const char* name;
    // The whole text of Sendrik.INI; when empty, the run works with the default settings.
    std::string ini;
    // The gateway's answers in the order of the list: 0 accepts an entry, another code such as 3
    // refuses it, and kFail stands for a gateway error. A row may end at kFail, since the run
    // stops there.
    std::deque<std::int32_t> results;
    // Logs in the folder before the run (File Append on keeps them).
    Names before;
    Names after;
};

class RunEndTest : public ::testing::TestWithParam<EndCase> {
  protected:
    // Members are built in this order and destroyed in reverse, so dir outlives state, whose log
    // folder lies inside it, and display exists before view is built on it.
    TempDir dir;
    RunState state;
    ScriptedGateway gateway;
    RecordingDisplay display;
    WindowRunView view{display};
};

// The list has two entries; the early check opens every enabled log.
TEST_P(RunEndTest, leaves_only_the_logs_that_got_a_line_or_were_there_before) {
    const EndCase& row = GetParam();
    dir.write("Sendrik.INI", row.ini);
    dir.write("sms.txt", "kim,010,02,hello\nlee,011,03,bye\n");
    fs::create_directory(dir / "LOG");
    for (const std::string& name : row.before) dir.write("LOG/" + name, "");
    // The answers must be in place before the steps below, which hand this gateway to the run.
    gateway.results = row.results;
    RunCreateStep(state, dir.path().string(), {}, gateway);
    RunShowStep(state, view);
    // Only RunStoppedError is an accepted way out; another exception leaves the test body and
    // fails it.
    try {
        SendAll(state, gateway, view);
    } catch (const RunStoppedError&) {
        // The stop is the subject of some rows; the files are what is checked.
    }
    EXPECT_EQ(LogFolderNames(state.Logs.FolderPath), row.after);
}

// In the last row the first entry is accepted, which gives the SUCCESS and TOTAL logs a line, and
// the second ends in a gateway error, which adds none to the ERROR log. With File Append off, the
// ERROR log from before goes too, whereas the row with an earlier ERROR log and File Append on
// keeps it.
INSTANTIATE_TEST_SUITE_P(
    Runs, RunEndTest,
    ::testing::Values(EndCase{"clean_run",
                              "",
                              {0, 0},
                              {},
                              Names{"sms.txt.SUCCESS.Log", "sms.txt.TOTAL.Log", "sms.txt.lock"}},
                      EndCase{"clean_run_without_total_log",
                              "[LOG]\nTotal Log=0\n",
                              {0, 0},
                              {},
                              Names{"sms.txt.SUCCESS.Log", "sms.txt.lock"}},
                      EndCase{"every_entry_refused",
                              "[LOG]\nTotal Log=0\n",
                              {3, 3},
                              {},
                              Names{"sms.txt.ERROR.Log", "sms.txt.lock"}},
                      EndCase{"clean_run_log_type_7",
                              "[LOG]\nLog Type=7\n",
                              {0, 0},
                              {},
                              Names{"sms.txt.SUCCESS.Log", "sms.txt.TOTAL.Log", "sms.txt.lock"}},
                      EndCase{"empty_error_log_from_before_is_kept",
                              "[LOG]\nTotal Log=0\n",
                              {0, 0},
                              {"sms.txt.ERROR.Log"},
                              Names{"sms.txt.ERROR.Log", "sms.txt.SUCCESS.Log", "sms.txt.lock"}},
                      EndCase{"gateway_error_before_any_answer",
                              "[LOG]\nTotal Log=0\n",
                              {ScriptedGateway::kFail},
                              {},
                              Names{"sms.txt.JOURNAL", "sms.txt.lock"}},
                      EndCase{"gateway_error_with_file_append_off",
                              "[LOG]\nFile Append=0\n",
                              {0, ScriptedGateway::kFail},
                              {"sms.txt.ERROR.Log"},
                              Names{"sms.txt.JOURNAL", "sms.txt.SUCCESS.Log", "sms.txt.TOTAL.Log",
                                    "sms.txt.lock"}}),
    CaseName());

// A stop signal ends the run through the same way out as an error.
TEST(RunEndSignals, stop_signal_before_the_first_entry_leaves_no_unwritten_log) {
    // The block runs in a child process, so the installed handlers and the raised signal do not
    // touch the other tests. The handlers must be installed before the raise, or SIGTERM would end
    // the child at once.
    EXPECT_EXIT(
        {
            TempDir dir;
            dir.write("Sendrik.INI", "[LOG]\nTotal Log=0\n");
            dir.write("sms.txt", "a,1,2,m\nb,3,4,m\n");
            RunState state;
            ScriptedGateway gateway;
            RecordingDisplay display;
            WindowRunView view{display};
            RunCreateStep(state, dir.path().string(), {}, gateway);
            RunShowStep(state, view);
            InstallStopSignals();
            std::raise(SIGTERM);
            try {
                // The signal is already pending when sending starts, so a normal return means that
                // it was missed and leads to exit code 2.
                SendAll(state, gateway, view);
            } catch (const RunStoppedError& stop) {
                for (const std::string& name : LogFolderNames(state.Logs.FolderPath)) {
                    // The names go to standard error because that is the stream the death test
                    // matches. The space behind each name is why the expected text ends in one.
                    std::cerr << name << ' ';
                }
                std::exit(stop.Signal() == SIGTERM ? 0 : 1);
            }
            std::exit(2);
        },
        ::testing::ExitedWithCode(0), "^sms.txt.JOURNAL sms.txt.lock $");
}

}  // namespace
}  // namespace sendrik
