#include "sendrik/send_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "case_names.h"
#include "doubles.h"
#include "sendrik/file_names.h"
#include "sendrik/list_loader.h"
#include "sendrik/profile_file.h"
#include "sendrik/run_lock.h"
#include "sendrik/run_options.h"
#include "sendrik/run_stop.h"
#include "sendrik/stop_signals.h"
#include "sendrik/window_run_view.h"
#include "test_files.h"
#ifndef _WIN32
#include "test_support/file_size_limit.h"
#endif

namespace sendrik {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using testing::FillFromEarlierList;
using testing::LogTexts;
using testing::RecordingDisplay;
using testing::ScriptedGateway;
using testing::SentMessage;
using Texts = std::vector<std::string>;

class SendRunTest : public ::testing::Test {
  protected:
    void Create(const std::vector<std::string>& arguments = {}) {
        RunCreateStep(state, dir.path().string(), ParseRunOptions(arguments), gateway);
    }
    void Show() { RunShowStep(state, view); }
    void Send() { SendAll(state, gateway, view); }
    // Start-up, show step and send run over this settings file and list,
    // the gateway answering with the results in turn.
    void RunWhole(const std::string& ini, const std::string& list,
                  std::deque<std::int32_t> results = {}) {
        dir.write("Sendrik.INI", ini);
        dir.write("sms.txt", list);
        gateway.results = std::move(results);
        Create();
        Show();
        Send();
    }
    std::string LogPath(const std::string& name) const {
        return state.Logs.FolderPath + kPathSeparator + name;
    }
    Texts Log(const std::string& name) const { return LogTexts(LogPath(name)); }

    TempDir dir;
    RunState state;
    ScriptedGateway gateway;
    RecordingDisplay display;
    WindowRunView view{display};
};

TEST_F(SendRunTest, create_step_with_no_settings_connects_to_the_defaults) {
    Create();
    EXPECT_EQ(gateway.connectedAddress, "localhost");
    EXPECT_EQ(gateway.connectedPort, 2000);
    EXPECT_EQ(state.Options.ListFileName, "sms.txt");
    EXPECT_TRUE(state.ConnectResult.Connected);
    EXPECT_EQ(state.IniFileName, dir / "Sendrik.INI");
}

TEST_F(SendRunTest, create_step_applies_the_command_line_and_show_step_stores_it) {
    Create({"10.0.0.5", "3000"});
    EXPECT_EQ(gateway.connectedAddress, "10.0.0.5");
    EXPECT_EQ(gateway.connectedPort, 3000);
    // The arguments reach the settings file only here; the file is then loaded afresh to prove
    // that they were written to disk.
    Show();
    const ProfileFile ini = ProfileFile::Load(state.IniFileName);
    EXPECT_EQ(ini.ReadString("Sendrik Server", "IP Address", ""), "10.0.0.5");
    EXPECT_EQ(ini.ReadString("Sendrik Server", "Port", ""), "3000");
}

TEST_F(SendRunTest, letters_in_port_connect_to_2000) {
    dir.write("Sendrik.INI", "[Sendrik Server]\nPort=abc\n");
    Create();
    EXPECT_EQ(gateway.connectedPort, 2000);
    EXPECT_EQ(state.Settings.ServerPort, "abc");
}

TEST_F(SendRunTest, refused_connection_is_kept_for_the_window) {
    gateway.connected = false;
    Create();
    EXPECT_FALSE(state.ConnectResult.Connected);
    EXPECT_FALSE(ListFileExists(state));
}

TEST_F(SendRunTest, show_step_sets_log_folder_and_names) {
    Create();
    Show();
    EXPECT_EQ(state.Logs.FolderPath, dir / "LOG");
    EXPECT_TRUE(fs::is_directory(state.Logs.FolderPath));
    EXPECT_EQ(state.Logs.ErrorLogName, "sms.txt.ERROR.Log");
    EXPECT_EQ(state.Logs.SuccessLogName, "sms.txt.SUCCESS.Log");
    EXPECT_EQ(state.Logs.TotalLogName, "sms.txt.TOTAL.Log");
}

TEST_F(SendRunTest, log_folder_without_backslash_is_a_sibling) {
    const std::string work = (dir / "work").string();
    fs::create_directory(work);
    dir.write("work/Sendrik.INI", "[LOG]\nLog Folder=LOG\n");
    RunCreateStep(state, work, {}, gateway);
    Show();
    EXPECT_EQ(state.Logs.FolderPath, (dir / "workLOG").string());
    EXPECT_TRUE(fs::is_directory(dir / "workLOG"));
}

TEST_F(SendRunTest, log_folder_two_levels_deep_is_not_created_and_the_first_write_fails) {
    // Creating B would need A to exist first, and just one level is made. The failure shows up as
    // an exception when something is written there.
    dir.write("Sendrik.INI", "[LOG]\nLog Folder=\\A\\B\n");
    Create();
    EXPECT_THROW(Show(), std::system_error);
    EXPECT_FALSE(fs::exists(dir / "A"));
}

TEST_F(SendRunTest, file_append_off_deletes_old_logs_before_loading) {
    dir.write("Sendrik.INI", "[LOG]\nFile Append=0\n");
    fs::create_directory(dir / "LOG");
    for (const char* name : {"sms.txt.ERROR.Log", "sms.txt.SUCCESS.Log", "sms.txt.TOTAL.Log"}) {
        dir.write(std::string("LOG/") + name, "old\r\n");
    }
    dir.write("sms.txt", "a,1,2,m\n");
    Create();
    Show();
    EXPECT_FALSE(fs::exists(LogPath(state.Logs.ErrorLogName)));
    EXPECT_FALSE(fs::exists(LogPath(state.Logs.SuccessLogName)));
    EXPECT_EQ(Log(state.Logs.TotalLogName).front().substr(0, 1), "a");
}

TEST_F(SendRunTest, file_append_on_keeps_old_logs) {
    fs::create_directory(dir / "LOG");
    dir.write("LOG/sms.txt.TOTAL.Log", "20090314-15:09:26.535 ===> old\r\n");
    Create();
    Show();
    EXPECT_EQ(Log(state.Logs.TotalLogName).front(), "old");
}

TEST_F(SendRunTest, not_connected_loads_nothing_and_keeps_the_captions) {
    dir.write("sms.txt", "a,1,2,m\n");
    gateway.connected = false;
    Create();
    state.Table.Clear();
    Show();
    Send();
    EXPECT_TRUE(gateway.sent.empty());
    EXPECT_EQ(display.lblTotal, "lblTotal");
    EXPECT_EQ(display.lblTotalSend, "lblTotalSend");
    EXPECT_EQ(display.progressMaximum, 100);
    EXPECT_TRUE(fs::exists(state.IniFileName));
}

TEST_F(SendRunTest, failed_load_leaves_the_bars_at_100_and_writes_no_settings) {
    // The second newline makes an empty line, which the loader refuses with ListIndexError.
    dir.write("sms.txt", "a,1,2,m\n\n");
    Create();
    EXPECT_THROW(Show(), ListIndexError);
    EXPECT_EQ(display.progressMaximum, 100);
    // Settings are stored after the load, so a list that fails to load leaves no settings file
    // behind.
    EXPECT_FALSE(fs::exists(state.IniFileName));
}

TEST_F(SendRunTest, every_entry_is_handed_over_once_in_order) {
    dir.write("sms.txt", "kim,010-1,02,hello\nlee,011,03,bye\n");
    Create();
    Show();
    EXPECT_EQ(display.progressMaximum, 2);
    Send();
    ASSERT_EQ(gateway.sent.size(), 2u);
    EXPECT_EQ(gateway.sent[0], (SentMessage{"0101", "hello" + std::string(75, ' '), "02"}));
    EXPECT_EQ(gateway.sent[1].digits2, "011");
    EXPECT_EQ(display.lblTotalSend, "전체 : 2");
    EXPECT_EQ(display.lblSuccSend, "성공 : 2");
    EXPECT_EQ(display.totalPositions, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(display.successPositions, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(state.Counters.SuccessCount, 2);
}

TEST_F(SendRunTest, outcomes_go_to_their_logs) {
    RunWhole("", "kim,010,02,hello\nlee,011,03,bye\n", {0, -3});
    const std::string kim = "kim 010  02  hello" + std::string(75, ' ');
    const std::string lee = "lee 011  03  bye" + std::string(77, ' ');
    EXPECT_EQ(Log(state.Logs.SuccessLogName), (Texts{"(전송 성공)  " + kim}));
    EXPECT_EQ(Log(state.Logs.ErrorLogName), (Texts{"(전송 실패 : -3 ) " + lee}));
    const Texts total = Log(state.Logs.TotalLogName);
    ASSERT_EQ(total.size(), 7u);
    EXPECT_EQ(Texts(total.begin() + 3, total.end()),
              (Texts{"전송된 문자열 : " + kim, "(전송 성공)  " + kim, "전송된 문자열 : " + lee,
                     "(전송 실패 : -3 ) " + lee}));
    EXPECT_EQ(display.lblTotalSend, "전체 : 2");
    EXPECT_EQ(display.lblSuccSend, "성공 : 1");
    EXPECT_EQ(display.successPositions, (std::vector<std::int32_t>{1, 1}));
}

struct QuietCase {
    const char* name;
    std::string ini;
};

class QuietLogTest : public SendRunTest, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(QuietLogTest, run_leaves_only_the_lock_file_in_the_log_folder) {
    RunWhole(GetParam().ini, "kim,010,02,hello\nlee,011,03,bye\n", {0, 5});
    EXPECT_EQ(gateway.sent.size(), 2u);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(state.Logs.FolderPath)) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"sms.txt.lock"}));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, QuietLogTest,
    ::testing::Values(QuietCase{"all_logs_off",
                                "[LOG]\nSuccess Log=0\nFailure Log=0\nTotal Log=0\n"},
                      QuietCase{"log_type_1", "[LOG]\nLog Type=1\n"}),
    CaseName());

TEST_F(SendRunTest, log_type_7_leaves_every_written_log_empty) {
    RunWhole("[LOG]\nLog Type=7\n", "kim,010,02,hello\nlee,011,03,bye\n", {0, 1});
    for (const std::string* name :
         {&state.Logs.ErrorLogName, &state.Logs.SuccessLogName, &state.Logs.TotalLogName}) {
        EXPECT_TRUE(fs::exists(LogPath(*name)));
        EXPECT_EQ(fs::file_size(LogPath(*name)), 0u);
    }
}

TEST_F(SendRunTest, gateway_error_stops_the_run_and_says_where_on_disk) {
    dir.write("sms.txt", "a,1,2,m\nb,3,4,m\nc,5,6,m\n");
    gateway.results = {0, ScriptedGateway::kFail};
    Create();
    Show();
    try {
        Send();
        FAIL() << "no error raised";
    } catch (const RunStoppedError& stop) {
        EXPECT_EQ(stop.Signal(), 0);
        EXPECT_EQ(std::string(stop.what()),
                  "the run stopped at entry 2 of 3, which was handed to the server without an "
                  "answer (it may have been sent); entry 3 was not sent: connection lost");
        EXPECT_EQ(Log(state.Logs.TotalLogName).back(), stop.what());
    }
    EXPECT_EQ(gateway.sent.size(), 2u);
    EXPECT_EQ(display.lblTotalSend, "전체 : 1");
}

// A folder opened as a file: Linux says it is one, Windows refuses access.
#ifdef _WIN32
constexpr int kFolderOpenedAsFileError = EACCES;
#else
constexpr int kFolderOpenedAsFileError = EISDIR;
#endif

TEST_F(SendRunTest, log_that_cannot_be_opened_stops_the_run_before_anything_is_sent) {
    dir.write("Sendrik.INI", "[LOG]\nTotal Log=0\n");
    dir.write("sms.txt", "a,1,2,m\n");
    Create();
    Show();
    fs::create_directory(LogPath(state.Logs.SuccessLogName));
    try {
        Send();
        FAIL() << "no error raised";
    } catch (const RunStoppedError& stop) {
        EXPECT_EQ(std::string(stop.what()),
                  "the run stopped at entry 1 of 1, before it was handed to the server; entry 1 "
                  "was not sent: " +
                      LogPath(state.Logs.SuccessLogName) + ": " +
                      std::generic_category().message(kFolderOpenedAsFileError));
    }
    EXPECT_TRUE(gateway.sent.empty());
}

TEST_F(SendRunTest, log_folder_below_a_regular_file_stops_before_loading) {
    dir.write("Sendrik.INI", "[LOG]\nLog Folder=\\file\\LOG\nTotal Log=0\n");
    dir.write("file", "");
    dir.write("sms.txt", "a,1,2,m\n");
    Create();
    FillFromEarlierList(state.Table, 7);  // loading resets it
    EXPECT_THROW(Show(), std::system_error);
    EXPECT_EQ(state.Table.EntryCount(), 7);
}

#ifndef _WIN32
// A full disk is played by a file size limit, which Windows has not.
TEST_F(SendRunTest, full_disk_stops_the_run_with_whole_lines_and_every_sent_entry_logged) {
    std::string list;
    for (int i = 0; i < 50; ++i) list += "name,010" + std::to_string(i) + ",02,message\n";
    dir.write("sms.txt", list);
    Create();
    Show();
    {
        const test_support::FileSizeLimit fullDisk(fs::file_size(LogPath(state.Logs.TotalLogName)) +
                                                   3000);
        EXPECT_THROW(Send(), RunStoppedError);
    }
    const Texts total = Log(state.Logs.TotalLogName);
    const auto handedOver = std::count_if(total.begin(), total.end(), [](const std::string& t) {
        return t.starts_with("전송된 문자열 : ");
    });
    ASSERT_GT(gateway.sent.size(), 0u);
    ASSERT_LT(gateway.sent.size(), 50u);
    EXPECT_EQ(static_cast<std::size_t>(handedOver), gateway.sent.size());
    // The stop came at the total log: before the hand-over, or after the
    // success line of the last entry.
    const std::size_t succeeded = Log(state.Logs.SuccessLogName).size();
    EXPECT_TRUE(succeeded == gateway.sent.size() || succeeded + 1 == gateway.sent.size());
}
#endif

TEST_F(SendRunTest, second_run_on_the_same_list_is_refused_while_the_first_holds_it) {
    dir.write("sms.txt", "a,1,2,m\n");
    Create();
    Show();
    RunState second;
    second.WorkingDirectory = dir.path().string();
    second.Options.ListFileName = "sms.txt";
    second.ConnectResult.Connected = true;
    EXPECT_THROW(PrepareLogs(second), ListLockedError);
    state.ListLock = RunLock();
    EXPECT_NO_THROW(PrepareLogs(second));
}

TEST_F(SendRunTest, locked_list_keeps_the_other_runs_logs) {
    RunWhole("[LOG]\nFile Append=0\n", "a,1,2,m\n");
    RunState second;
    second.WorkingDirectory = dir.path().string();
    second.Options.ListFileName = "sms.txt";
    second.Settings.FileAppend = false;
    EXPECT_THROW(PrepareLogs(second), ListLockedError);
    EXPECT_TRUE(fs::exists(LogPath(state.Logs.TotalLogName)));
}

TEST(SendRunSignals, stop_signal_ends_the_run_before_the_next_entry) {
    EXPECT_EXIT(
        {
            TempDir dir;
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
                SendAll(state, gateway, view);
            } catch (const RunStoppedError& stop) {
                std::cerr << stop.what() << " / "
                          << LogTexts((dir / "LOG/sms.txt.TOTAL.Log").string()).back();
                std::exit(stop.Signal() == SIGTERM && gateway.sent.empty() ? 0 : 1);
            }
            std::exit(2);
        },
        ::testing::ExitedWithCode(0),
        "stopped by SIGTERM after entry 0 of 2; entries 1 to 2 were not sent / the run was");
}

#ifndef _WIN32
// Windows ends a program without signals; its second stop request is a console test of its own.
TEST(SendRunSignals, second_stop_signal_ends_the_program_at_once) {
    EXPECT_EXIT(
        {
            InstallStopSignals();
            std::raise(SIGINT);
            std::raise(SIGINT);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGINT), "");
}
#endif

TEST_F(SendRunTest, a_second_run_sends_nothing_again) {
    RunWhole("", "a,1,2,m\n");
    Send();
    // The table still holds the entry, but it has been sent, so the second pass skips it.
    EXPECT_EQ(gateway.sent.size(), 1u);
}

TEST_F(SendRunTest, list_with_directory_part_fails_at_the_first_log_write) {
    fs::create_directory(dir / "lists");
    dir.write("lists/a.txt", "a,1,2,m\n");
    // Log names begin with the list name, so this one leads to a folder named lists below LOG,
    // which nobody creates.
    Create({"h", "1", "lists/a.txt"});
    EXPECT_THROW(Show(), std::system_error);
}

TEST(SentText, joins_fields_with_one_and_two_spaces) {
    // One space follows the name and two separate the other fields; the expected log lines in the
    // tests above are built on this layout.
    TSMSCounter entry{"kim", "010", "02", "hi"};
    EXPECT_EQ(SentText(entry), "kim 010  02  hi");
}

}  // namespace
}  // namespace sendrik
