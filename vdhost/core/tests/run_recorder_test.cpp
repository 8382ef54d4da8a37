// The run record of whole scripted runs: the recorder observes the run's events while the run
// drives the scripted library and the recording window.
#include "vdhost/run_recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <sstream>

#include "support/job_record.h"
#include "support/row_name.h"
#include "support/run_test.h"
#include "test_support/temp_dir.h"
#include "vdhost/announcing_prompt.h"
#include "vdhost/append_journal.h"
#include "vdhost/comm_run.h"
#include "vdhost/poll_failures.h"

namespace vdhost {
namespace {

using ::testing::ElementsAre;
using testing::jobRecord;

// As the line library gives it: the box in the low byte, the HT's job identity above it.
ConnInfo onBox(ConnInfo record, std::int32_t box) {
    // Box 3 gives 0x123403. The bits above the low byte are filled on purpose, so a recorder that
    // used the whole value would print 1192963 instead of 3. The box has to fit into one byte.
    record.extraValue = (0x1234 << 8) | box;
    return record;
}

class RunRecorderTest : public testing::RunTest {
  protected:
    // The record's texts, without their time stamps.
    std::vector<std::string> texts() const {
        std::vector<std::string> result;
        std::istringstream lines(copy.str());
        for (std::string line; std::getline(lines, line);) {
            // Cuts off the 19 characters of the stamp and the blank after it. A line shorter than
            // 20 characters would make substr throw.
            result.push_back(line.substr(20));
        }
        return result;
    }

    // Cancels from inside the display's hook, which is how a test gets control while execute() is
    // still running. The number is captured by value because the hook runs after this function has
    // returned.
    void cancelAtPendingEvents(int call) {
        display.onPendingEvents = [this, call](int n) {
            if (n == call) {
                commRun.cancel();
            }
        };
    }

    std::ostringstream copy;
    std::ostringstream errors;
    RunRecordFile file{std::nullopt, &copy, errors};
    RunRecorder recorder{file, true};
    // The clock stands still: every job takes no time.
    const RunClock stillClock = [] { return std::chrono::steady_clock::time_point{}; };
    CommRun commRun{settings, run, files, line, display, display, display, &recorder, stillClock};
    // The same run with its boxes told to the record too, and an end step that records the
    // program's end as the program does.
    AnnouncingPrompt shownPrompt{prompt, recorder};
    GuardedFiles shownFiles{shownPrompt,
                            [this] {
                                recorder.runEnded(exitCodeFatalError, RunOutcome::fatalError);
                                throw testing::ProgramEnded{};
                            },
                            dir.path()};
    CommRun shownRun{settings, run,     shownFiles, line,      display,
                     display,  display, &recorder,  stillClock};
};

TEST_F(RunRecorderTest, tells_connections_jobs_with_their_files_and_the_end) {
    test_support::writeFile(dir / "send/DOWN.DAT", "abc");
    test_support::writeFile(dir / "app/APP.LOD", "abcd");
    line.records = {onBox(jobRecord("HT0001", jobKindHtSends), 1),
                    onBox(jobRecord("HT0002", jobKindHostSends), 2),
                    onBox(jobRecord("HT0003", jobKindHostSends, sendKindApInstall), 3),
                    onBox(jobRecord("HT0003", jobKindEnd), 3)};
    line.recordResults = {0, 0, hstLastRecord};
    line.transfers = {{0,
                       [](const std::string& where, ConnInfo&) {
                           test_support::writeFile(std::filesystem::path(where) / "UP.DAT",
                                                   "12345");
                       }},
                      {-1, {}},
                      {0, {}}};
    line.errorWords = {0, 0x0100, 0};
    // Three HTs, the install's poll for its HT coming back, then the next cycle is cancelled.
    line.pollResults = {3, 1};
    cancelAtPendingEvents(3);

    EXPECT_EQ(commRun.execute(), RunOutcome::someHtFailed);

    const std::vector<std::string> record = texts();
    ASSERT_EQ(record.size(), 8U) << copy.str();
    EXPECT_TRUE(record[0].starts_with("run start: COM0, 9600 bit/s, 8 data bits")) << record[0];
    EXPECT_THAT(std::vector(record.begin() + 1, record.end()),
                ElementsAre("HT connected: HT0001 on box 1", "HT connected: HT0002 on box 2",
                            "HT connected: HT0003 on box 3",
                            "job: HT0001 on box 1, Receive File, 1 file (\"UP.DAT\" 5), 5 bytes, "
                            "0.0 s, Done, no error",
                            "job: HT0002 on box 2, Transmit File, 1 file (\"DOWN.DAT\" 3), 3 "
                            "bytes, 0.0 s, Error end, error Time Out (0x0100)",
                            "job: HT0003 on box 3, AP Install, 1 file (\"APP.LOD\" 4), 4 bytes, "
                            "0.0 s, Done, no error",
                            "run end: at least one HT's job failed, exit code 4"));
    EXPECT_EQ(errors.str(), "");
}

// An HT asking for a job this host does not know is not served: its line names no file, not
// even those of the job before it in the cycle.
TEST_F(RunRecorderTest, tells_a_job_not_served_without_the_files_of_the_job_before) {
    line.records = {onBox(jobRecord("HT0001", jobKindHtSends), 1),
                    onBox(jobRecord("HT0002", 7), 2)};
    line.recordResults = {0, hstLastRecord};
    line.transfers = {{0, [](const std::string& where, ConnInfo&) {
                           test_support::writeFile(std::filesystem::path(where) / "UP.DAT", "12");
                       }}};
    line.pollResults = {2};
    cancelAtPendingEvents(2);

    EXPECT_EQ(commRun.execute(), RunOutcome::someHtFailed);

    const std::vector<std::string> record = texts();
    ASSERT_EQ(record.size(), 6U) << copy.str();
    EXPECT_EQ(record[3],
              "job: HT0001 on box 1, Receive File, 1 file (\"UP.DAT\" 2), 2 bytes, 0.0 s, Done, "
              "no error");
    EXPECT_EQ(record[4],
              "job: HT0002 on box 2, no job, 0 files, 0 bytes, 0.0 s, Error end, no error");
}

TEST_F(RunRecorderTest, tells_a_job_cancelled_under_way_as_stopped) {
    line.records = {onBox(jobRecord("HT0001", jobKindHtSends), 7)};
    line.recordResults = {hstLastRecord};
    line.transfers = {{hstStopped, [this](const std::string&, ConnInfo&) { commRun.cancel(); }}};
    line.pollResults = {1};

    EXPECT_EQ(commRun.execute(), RunOutcome::transferCut);

    const std::vector<std::string> record = texts();
    ASSERT_EQ(record.size(), 4U) << copy.str();
    EXPECT_THAT(std::vector(record.begin() + 1, record.end()),
                ElementsAre("HT connected: HT0001 on box 7",
                            "job: HT0001 on box 7, Receive File, 0 files, 0 bytes, 0.0 s, Stopped",
                            "run end: stopped during a file transfer, exit code 5"));
}

// A staged copy that cannot replace a folder of its name: its box ends the program inside the job.
TEST_F(RunRecorderTest, tells_a_job_a_fatal_error_cut_apart_from_a_stopped_one) {
    settings.host.fileKind = FileKind::lod;
    writeSettings();
    test_support::writeFile(dir / "send/A.LOD", "aaaa");
    std::filesystem::create_directories(dir / "TEMP" / "SEND" / "A.LOD");
    line.records = {onBox(jobRecord("HT0001", jobKindHostSends), 4)};
    line.recordResults = {hstLastRecord};
    line.pollResults = {1};
    prompt.script({PromptAnswer::ok});

    EXPECT_THROW(shownFiles.endOnFatalError([&] { shownRun.execute(); }), testing::ProgramEnded);

    const std::vector<std::string> record = texts();
    ASSERT_EQ(record.size(), 5U) << copy.str();
    EXPECT_EQ(record[1], "HT connected: HT0001 on box 4");
    EXPECT_TRUE(record[2].starts_with("box shown: ")) << record[2];
    EXPECT_EQ(record[3],
              "job: HT0001 on box 4, Transmit File, 0 files, 0 bytes, 0.0 s, cut by a fatal error");
    EXPECT_EQ(record[4], "program end: fatal error, exit code 1");
    EXPECT_THAT(line.lineCalls(), ElementsAre("open 0", "disconnect 1", "close"));
}

TEST_F(RunRecorderTest, tells_an_ht_asking_for_the_end) {
    line.records = {onBox(jobRecord("HTEND1", jobKindEnd), 2)};
    line.recordResults = {hstLastRecord};
    line.pollResults = {1};

    EXPECT_EQ(commRun.execute(), RunOutcome::normalEnd);

    const std::vector<std::string> record = texts();
    ASSERT_EQ(record.size(), 3U) << copy.str();
    EXPECT_EQ(record[1], "HT HTEND1 on box 2 asks to end the run");
    EXPECT_EQ(record[2], "run end: normal end, exit code 0");
}

struct HostFilesCase {
    const char* name;
    std::string kind;  // the settings' file kind
    std::int32_t sendKind;
    std::string job;         // the job's words in the record
    std::int32_t fileCount;  // as the host announces them
    std::int32_t totalBytes;
    std::string sent;  // the files in the record
};

class RunRecorderHostFilesTest : public RunRecorderTest,
                                 public ::testing::WithParamInterface<HostFilesCase> {};

// The default settings send and install from the start folder, where the host keeps its settings,
// its HT ID file and its records: none of them is staged, counted or recorded as sent, and the
// record names them as kept back; the job is Done.
TEST_P(RunRecorderHostFilesTest, a_send_from_the_start_folder_keeps_the_hosts_files_back) {
    const HostFilesCase& row = GetParam();
    settings.host.applicationDir = dir.path();
    settings.host.receiveDir = path("recv");
    settings.host.transmitDir = dir.path();
    settings.host.fileKind = fileKindOf(row.kind).value();
    writeSettings();
    test_support::writeFile(dir / "HOSTPCID.INF", "hostpcid.inf\r\n&&&&&&,,,\r\n");
    test_support::writeFile(dir / "VDHOST.LOG", "record");
    test_support::writeFile(dir / "VDHOST.LOG.1", "older record");
    test_support::writeFile(dir / ".profile", "hidden");
    test_support::writeFile(dir / "ORDERS.DAT", "abc");
    test_support::writeFile(dir / "P1.LOD", "abcd");
    const bool install = row.sendKind == sendKindApInstall;
    line.records = {onBox(jobRecord("HT0002", jobKindHostSends, row.sendKind), 2),
                    onBox(jobRecord("HTEND9", jobKindEnd), 9),
                    onBox(jobRecord("HT0002", jobKindEnd), 2)};
    line.recordResults = {0, hstLastRecord, hstLastRecord};
    line.pollResults = install ? std::deque<std::int16_t>{2, 1} : std::deque<std::int16_t>{2};
    std::vector<std::string> handedOver;
    line.transfers = {{0, [&](const std::string& pattern, ConnInfo&) {
                           const std::filesystem::path folder =
                               std::filesystem::path(pattern).parent_path();
                           for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                               if (entry.is_regular_file()) {
                                   handedOver.push_back(entry.path().filename().string());
                               }
                           }
                       }}};

    EXPECT_EQ(commRun.execute(), RunOutcome::normalEnd);

    ASSERT_EQ(line.sentRecords.size(), 1U);
    EXPECT_EQ(line.sentRecords[0].fileCount, row.fileCount);
    EXPECT_EQ(line.sentRecords[0].totalBytes, row.totalBytes);
    if (row.kind == "OTR") {
        EXPECT_THAT(handedOver, ElementsAre("ORDERS.DAT")) << "the staged copies";
    }
    const std::vector<std::string> record = texts();
    const auto job = std::find_if(record.begin(), record.end(), [](const std::string& text) {
        return text.starts_with("job: HT0002");
    });
    ASSERT_NE(job, record.end()) << copy.str();
    EXPECT_EQ(*job, "job: HT0002 on box 2, " + row.job + ", " + row.sent +
                        ", not sent as the host's own: \".profile\", \"HOSTPCID.INF\", "
                        "\"VDHOST.LOG\", \"VDHOST.LOG.1\", \"hostpc.ini\", 0.0 s, Done, no error");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RunRecorderHostFilesTest,
    ::testing::Values(HostFilesCase{"all", "ALL", 0, "Transmit File", 2, 7,
                                    "2 files (\"ORDERS.DAT\" 3, \"P1.LOD\" 4), 7 bytes"},
                      HostFilesCase{"others_staged", "OTR", 0, "Transmit File", 1, 3,
                                    "1 file (\"ORDERS.DAT\" 3), 3 bytes"},
                      HostFilesCase{"application_install", "LOD", sendKindApInstall, "AP Install",
                                    2, 7, "2 files (\"ORDERS.DAT\" 3, \"P1.LOD\" 4), 7 bytes"}),
    testing::rowName);

// The run's end is told by the run itself now, so the record holds it after the box.
TEST_F(RunRecorderTest, tells_the_box_of_a_failed_open) {
    line.openResult = -1;
    prompt.script({PromptAnswer::ok});

    EXPECT_EQ(shownRun.execute(), RunOutcome::openFailed);

    const std::vector<std::string> record = texts();
    ASSERT_EQ(record.size(), 3U) << copy.str();
    EXPECT_EQ(record[1], "box shown: Open error / COM0");
    EXPECT_EQ(record[2], "run end: the line could not be opened, exit code 2");
}

// A line that fails under a job (the library's error word has the line-failed bit) ends the
// run there: the HT behind it is not served on the dead line, and the record names the loss.
TEST_F(RunRecorderTest, a_line_lost_in_a_job_is_named_and_no_job_follows_it) {
    settings.host.comPort = 1;
    writeSettings();
    line.records = {onBox(jobRecord("HT0001", jobKindHtSends), 1),
                    onBox(jobRecord("HT0002", jobKindHostSends), 2)};
    line.recordResults = {0, hstLastRecord};
    line.transfers = {{-1, {}}};
    line.errorWords = {lineFailedBit};
    line.pollResults = {2};
    prompt.script({PromptAnswer::ok});

    EXPECT_EQ(shownRun.execute(), RunOutcome::lineLost);

    EXPECT_THAT(line.lineCalls(),
                ElementsAre("open 1", "filerecv", "disconnect 1", "disconnect 1", "close"));
    EXPECT_THAT(display.shownLabels(), ElementsAre("HT0001 red", "HT0002 white"));
    const std::vector<std::string> record = texts();
    EXPECT_THAT(
        std::vector(record.begin() + 1, record.end()),
        ElementsAre("HT connected: HT0001 on box 1", "HT connected: HT0002 on box 2",
                    "job: HT0001 on box 1, Receive File, 0 files, 0 bytes, 0.0 s, Error "
                    "end, error Fatal Error (0x0010)",
                    "line lost: COM1 (device gone or hung up)",
                    "box shown: Open error / COM1: the line failed (device gone or hung up)",
                    "run end: the line was lost, exit code 3"))
        << copy.str();
}

TEST_F(RunRecorderTest, a_line_lost_while_polling_is_named_not_taken_for_unread_records) {
    line.pollResults = {0, -1};
    line.errorWords = {lineFailedBit};
    prompt.script({PromptAnswer::ok});

    EXPECT_EQ(shownRun.execute(), RunOutcome::lineLost);

    const std::vector<std::string> record = texts();
    EXPECT_THAT(
        std::vector(record.begin() + 1, record.end()),
        ElementsAre("line lost: COM0 (device gone or hung up)",
                    "box shown: Open error / COM0: the line failed (device gone or hung up)",
                    "run end: the line was lost, exit code 3"))
        << copy.str();
}

// The HT says every file of its job was moved already: its reception moves nothing, and once its
// cycle is released the record says why it went without a transfer.
TEST_F(RunRecorderTest, an_ht_released_as_already_delivered_gets_its_line) {
    ConnInfo delivered = onBox(jobRecord("HT0001", jobKindHtSends), 3);
    delivered.extraValue |= extraDeliveredBit;
    line.records = {delivered, onBox(jobRecord("HT0002", jobKindHtSends), 4)};
    line.recordResults = {0, hstLastRecord};
    line.pollResults = {2};
    cancelAtPendingEvents(2);

    EXPECT_EQ(commRun.execute(), RunOutcome::normalEnd);

    const std::vector<std::string> record = texts();
    EXPECT_THAT(std::vector(record.begin() + 1, record.end()),
                ElementsAre("HT connected: HT0001 on box 3", "HT connected: HT0002 on box 4",
                            "job: HT0001 on box 3, Receive File, 0 files, 0 bytes, 0.0 s, Done, "
                            "no error",
                            "job: HT0002 on box 4, Receive File, 0 files, 0 bytes, 0.0 s, Done, "
                            "no error",
                            "HT HT0001 on box 3 released: its job was already delivered",
                            "run end: normal end, exit code 0"))
        << copy.str();
}

// In append mode the line was cut after the HT's last file had arrived in the staging folder;
// the HT now says its job was delivered. The reception moves nothing on the line, yet completes
// the file: the record names it, as the window never could.
TEST_F(RunRecorderTest, a_delivered_job_names_the_files_its_reception_completed) {
    settings.host.appendMode = true;
    writeSettings();
    dir.write("TEMP/A.DAT", "12345");
    ConnInfo delivered = onBox(jobRecord("HT0001", jobKindHtSends), 1);
    delivered.extraValue |= extraDeliveredBit;
    ASSERT_FALSE(
        ReceptionRecord(dir / "TEMP")
            .set({dir / "recv", "HT0001 " + std::to_string(0x1234), false, JobCounts{1, 5}}));
    line.records = {delivered};
    line.recordResults = {hstLastRecord};
    line.pollResults = {1};
    cancelAtPendingEvents(2);

    EXPECT_EQ(commRun.execute(), RunOutcome::normalEnd);

    EXPECT_EQ(dir.read("recv/A.DAT"), "12345");
    const std::vector<std::string> record = texts();
    EXPECT_THAT(std::vector(record.begin() + 1, record.end()),
                ElementsAre("HT connected: HT0001 on box 1",
                            "job: HT0001 on box 1, Receive File, 1 file (\"A.DAT\" 5), 5 bytes, "
                            "0.0 s, Done, no error",
                            "HT HT0001 on box 1 released: its job was already delivered",
                            "run end: normal end, exit code 0"))
        << copy.str();
}

}  // namespace
}  // namespace vdhost
