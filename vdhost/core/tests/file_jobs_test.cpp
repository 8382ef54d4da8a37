#include "vdhost/file_jobs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "support/run_test.h"
#include "support/unix_socket_file.h"
#include "vdhost/fatal_error.h"
#include "vdhost/line_calls.h"

namespace vdhost {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class FileJobsTest : public testing::RunTest {
  protected:
    FileJobsTest() {
        dir.write("send/A.LOD", "aaaa");
        dir.write("send/c.txt", "ccc");
        dir.write("app/PROG.EXE", "program");
        dir.write("app/prog.map", "map");
    }

    // Puts one record into connList, as the run does after polling.
    ConnInfo& connect(const std::string& htId, std::int32_t jobKind, std::int32_t sendKind = 0) {
        ConnInfo info;
        info.htId = htId;
        info.jobKind = jobKind;
        info.sendKind = sendKind;
        run.connList = {info};
        run.connCount = 1;
        return run.connList[0];
    }

    // A transfer that writes the given files into the place it was asked to fill.
    static testing::ScriptedLine::Transfer writing(std::int16_t result,
                                                   std::map<std::string, std::string> content) {
        return {result, [content](const std::string& where, ConnInfo&) {
                    for (const auto& [name, bytes] : content) {
                        test_support::writeFile(fs::path(where) / name, bytes);
                    }
                }};
    }

    // An install from folder with nothing to install: refused before the line, its box says why.
    void expectEmptyInstallRefused(const std::string& folder) {
        connect("HT0001", jobKindHostSends, sendKindApInstall);
        prompt.script({PromptAnswer::ok});

        EXPECT_EQ(jobs.transmitFiles(0), jobFailed);

        EXPECT_EQ(jobs.errorWord(), appendErrorWord);
        EXPECT_EQ(line.count("filesend"), 0);
        ASSERT_EQ(prompt.boxes.size(), 1u);
        EXPECT_EQ(prompt.boxes[0].text,
                  "The application folder holds no file to install (the .MAP files are not "
                  "counted)\r" +
                      path(folder));
    }

    std::vector<std::string> namesIn(const std::string& folder) {
        return JobFiles(files, run.tempDir).listFiles(path(folder));
    }

    FileJobs jobs{settings, run, files, line, display};
};

TEST_F(FileJobsTest, receiving_goes_straight_into_the_receive_directory) {
    connect("HT0001", jobKindHtSends);
    line.transfers = {writing(0, {{"in.dat", "new"}})};

    EXPECT_EQ(jobs.receiveFiles(0), jobDone);

    EXPECT_THAT(line.transferPlaces, ElementsAre(path("recv")));
    EXPECT_EQ(dir.read("recv/in.dat"), "new");
}

TEST_F(FileJobsTest, append_mode_receives_into_temp_and_appends) {
    settings.host.appendMode = true;
    dir.write("recv/In.Dat", "old+");
    connect("HT0001", jobKindHtSends);
    line.transfers = {writing(0, {{"IN.DAT", "new"}})};

    EXPECT_EQ(jobs.receiveFiles(0), jobDone);

    EXPECT_THAT(line.transferPlaces, ElementsAre(path("TEMP")));
    EXPECT_EQ(dir.read("recv/In.Dat"), "old+new");
    EXPECT_THAT(namesIn("TEMP"), IsEmpty());
}

TEST_F(FileJobsTest, a_failed_reception_in_append_mode_waits_in_temp_for_the_next) {
    settings.host.appendMode = true;
    connect("HT0001", jobKindHtSends);
    line.transfers = {writing(-5, {{"IN.DAT", "part1"}}), writing(0, {{"MORE.DAT", "m"}})};

    EXPECT_EQ(jobs.receiveFiles(0), jobFailed);
    EXPECT_EQ(dir.read("TEMP/IN.DAT"), "part1");
    EXPECT_THAT(namesIn("recv"), IsEmpty());

    EXPECT_EQ(jobs.receiveFiles(0), jobDone);
    EXPECT_THAT(namesIn("recv"), ElementsAre("IN.DAT", "MORE.DAT"));
}

// A file named like a folder of the receive directory can never be appended: it is set aside, the
// job fails this once, the other files are appended, and the next job of the HT goes well.
TEST_F(FileJobsTest, a_file_named_like_a_folder_of_the_receive_directory_is_set_aside) {
    settings.host.appendMode = true;
    fs::create_directory(dir / "recv" / "IN.DAT");
    fs::create_directory(dir / "TEMP" / "QUARANTINE");
    dir.write("TEMP/QUARANTINE/IN.DAT", "set aside before");
    connect("HT0001", jobKindHtSends);
    line.transfers = {writing(0, {{"IN.DAT", "new"}, {"OK.DAT", "ok"}}),
                      writing(0, {{"MORE.DAT", "more"}})};
    prompt.script({PromptAnswer::ok});

    EXPECT_EQ(jobs.receiveFiles(0), jobFailed);
    EXPECT_EQ(jobs.errorWord(), appendErrorWord);

    ASSERT_EQ(prompt.boxes.size(), 1u);
    EXPECT_EQ(prompt.boxes[0].text,
              "A received file is named like a folder of its receive folder and was set aside\r" +
                  (dir / "TEMP" / "QUARANTINE" / "IN.DAT.1").string());
    EXPECT_EQ(dir.read("TEMP/QUARANTINE/IN.DAT.1"), "new");
    EXPECT_EQ(dir.read("TEMP/QUARANTINE/IN.DAT"), "set aside before");
    EXPECT_EQ(dir.read("recv/OK.DAT"), "ok");
    EXPECT_TRUE(fs::is_directory(dir / "recv" / "IN.DAT"));
    EXPECT_FALSE(fs::exists(dir / "TEMP" / "IN.DAT")) << "nothing waits for an append";

    EXPECT_EQ(jobs.receiveFiles(0), jobDone);
    EXPECT_EQ(dir.read("recv/MORE.DAT"), "more");
}

TEST_F(FileJobsTest, a_given_up_append_fails_the_job_with_the_file_open_bit) {
    settings.host.appendMode = true;
    const testing::UnixSocketFile socket(dir / "recv" / "IN.DAT");  // opening it fails (68)
    connect("HT0001", jobKindHtSends);
    line.transfers = {writing(0, {{"IN.DAT", "new"}})};
    prompt.script({PromptAnswer::cancel});

    EXPECT_EQ(jobs.receiveFiles(0), jobFailed);
    EXPECT_EQ(jobs.errorWord(), appendErrorWord);
    EXPECT_EQ(dir.read("TEMP/IN.DAT"), "new");
    EXPECT_EQ(jobs.errorWord(), 0) << "the next job starts clean";
}

// Until what waits in TEMP is appended, a new reception could replace it: the HT keeps its files.
TEST_F(FileJobsTest, files_an_earlier_reception_left_are_appended_before_the_next_one) {
    settings.host.appendMode = true;
    dir.write("recv/IN.DAT", "old+");
    dir.write("TEMP/IN.DAT", "earlier+");
    connect("HT0001", jobKindHtSends);
    line.transfers = {writing(0, {{"IN.DAT", "later"}})};

    EXPECT_EQ(jobs.receiveFiles(0), jobDone);
    EXPECT_EQ(dir.read("recv/IN.DAT"), "old+earlier+later");

    const testing::UnixSocketFile socket(dir / "recv" / "LOG.DAT");
    dir.write("TEMP/LOG.DAT", "waiting");
    line.transfers = {writing(0, {{"LOG.DAT", "replacement"}})};
    prompt.script({PromptAnswer::cancel});
    EXPECT_EQ(jobs.receiveFiles(0), jobFailed);
    EXPECT_THAT(line.transferPlaces, ElementsAre(path("TEMP"))) << "no second reception";
    EXPECT_EQ(dir.read("TEMP/LOG.DAT"), "waiting");
}

TEST_F(FileJobsTest, a_stopped_or_cancelled_reception_stops_the_run) {
    connect("HT0001", jobKindHtSends);
    line.transfers = {{hstStopped, {}}, {0, {}}};
    EXPECT_EQ(jobs.receiveFiles(0), jobStopRun);

    run.cancelRequested = -1;
    EXPECT_EQ(jobs.receiveFiles(0), jobStopRun);
}

TEST_F(FileJobsTest, transmitting_sends_the_staged_kind_and_announces_it) {
    settings.htIdTable[0].fileKind = "lod";
    ConnInfo& record = connect("HT0001", jobKindHostSends);
    std::vector<std::string> stagedWhileSending;
    line.transfers = {
        {0, [&](const std::string&, ConnInfo&) { stagedWhileSending = namesIn("TEMP/SEND"); }}};

    EXPECT_EQ(jobs.transmitFiles(0), jobDone);

    EXPECT_THAT(stagedWhileSending, ElementsAre("A.LOD"));
    EXPECT_EQ(line.transferPlaces[0], path("TEMP/SEND/*.*"));
    EXPECT_EQ(line.sentRecords[0].fileCount, 1);
    EXPECT_EQ(line.sentRecords[0].totalBytes, 4);
    EXPECT_EQ(record.fileCount, 1);
    EXPECT_THAT(namesIn("TEMP/SEND"), IsEmpty());
    EXPECT_THAT(namesIn("send"), ElementsAre("A.LOD", "c.txt"));
}

TEST_F(FileJobsTest, an_ht_with_its_own_transmit_directory_sends_from_there) {
    fs::create_directory(dir / "own");
    dir.write("own/OWN.TXT", "own");
    settings.htIdTable[1] = settings.htIdTable[0];
    settings.htIdTable[0] = {"HT0007", "", path("own"), "ALL"};
    settings.htIdCount = 2;
    const ConnInfo own = connect("HT0007", jobKindHostSends);
    connect("HT0008", jobKindHostSends);  // served through the catch-all
    run.connList.insert(run.connList.begin(), own);

    EXPECT_EQ(jobs.transmitFiles(0), jobDone);
    EXPECT_EQ(jobs.transmitFiles(1), jobDone);

    EXPECT_THAT(line.transferPlaces, ElementsAre(path("own/*.*"), path("send/*.*")));
    EXPECT_EQ(line.sentRecords[0].fileCount, 1);
    EXPECT_EQ(line.sentRecords[1].fileCount, 2);
}

TEST_F(FileJobsTest, staged_copies_go_whatever_the_send_answers) {
    settings.host.fileKind = FileKind::otr;
    connect("HT0001", jobKindHostSends);
    line.transfers = {{-5, {}}, {hstStopped, {}}};

    EXPECT_EQ(jobs.transmitFiles(0), jobFailed);
    EXPECT_THAT(namesIn("TEMP/SEND"), IsEmpty());
    EXPECT_EQ(jobs.transmitFiles(0), jobStopRun);
    EXPECT_THAT(namesIn("TEMP/SEND"), IsEmpty());
    EXPECT_THAT(namesIn("send"), ElementsAre("A.LOD", "c.txt"));
}

TEST_F(FileJobsTest, an_install_counts_without_map_files_and_repolls_the_ht) {
    connect("HT0001", jobKindHostSends, sendKindApInstall);
    line.pollResults = {0, 1};
    ConnInfo ending;
    ending.htId = "HT0001";
    ending.jobKind = jobKindEnd;
    line.records = {ending};

    EXPECT_EQ(jobs.transmitFiles(0), jobDone);

    EXPECT_EQ(line.transferPlaces[0], path("app/*.*"));
    EXPECT_EQ(line.sentRecords[0].fileCount, 1);
    EXPECT_EQ(line.sentRecords[0].totalBytes, 7);
    EXPECT_THAT(line.registeredIds, ElementsAre("HT0001"));
    EXPECT_EQ(line.count("polling"), 2);
    ASSERT_EQ(line.releasedRecords.size(), 1u);
    EXPECT_EQ(line.releasedRecords[0], ending);
}

TEST_F(FileJobsTest, the_install_is_judged_by_the_send_kind_the_library_left) {
    connect("HT0001", jobKindHostSends, sendKindApInstall);
    line.transfers = {{0, [](const std::string&, ConnInfo& record) { record.sendKind = 0; }}};

    EXPECT_EQ(jobs.transmitFiles(0), jobDone);
    EXPECT_EQ(line.count("polling"), 0);
}

TEST_F(FileJobsTest, a_stop_while_repolling_stops_the_run) {
    connect("HT0001", jobKindHostSends, sendKindApInstall);
    display.onPendingEvents = [this](int) { requestCancel(line, run); };

    EXPECT_EQ(jobs.repollTerminal(0), jobStopRun);
    EXPECT_EQ(line.count("getcinffirst"), 0);
}

TEST_F(FileJobsTest, an_ht_that_does_not_come_back_is_given_up_after_a_second) {
    connect("HT0001", jobKindHostSends, sendKindApInstall);
    // A real polling call waits on the line; a short pause keeps the count of calls small.
    display.onPendingEvents = [](int) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };

    EXPECT_EQ(jobs.repollTerminal(0), jobDone);

    EXPECT_GT(line.count("polling"), 1);
    EXPECT_EQ(line.count("getcinffirst"), 1);
    EXPECT_THAT(line.releasedRecords, IsEmpty());
}

TEST_F(FileJobsTest, a_transmission_of_names_differing_only_in_case_fails_sending_nothing) {
    dir.write("send/a.lod", "other");
    settings.htIdTable[0].fileKind = "LOD";
    connect("HT0001", jobKindHostSends);
    prompt.script({PromptAnswer::ok});

    EXPECT_EQ(jobs.transmitFiles(0), jobFailed);

    EXPECT_EQ(jobs.errorWord(), appendErrorWord);
    EXPECT_EQ(line.count("filesend"), 0);
    ASSERT_EQ(prompt.boxes.size(), 1u);
}

TEST_F(FileJobsTest, an_install_without_a_file_but_map_files_fails_saying_why) {
    fs::remove(dir / "app" / "PROG.EXE");
    expectEmptyInstallRefused("app");
}

// The start folder, where the default settings send from, holding the host's files alone: an
// install has nothing to install and fails as an empty one does; a transmission has nothing to
// send, which is no fault (nothing is waiting for the HT), and is announced as nothing.
TEST_F(FileJobsTest, a_folder_of_the_hosts_own_files_alone_installs_nothing_and_sends_nothing) {
    fs::create_directory(dir / "start");
    for (const char* own : {"HOSTPC.INI", "hostpcid.inf", "VDHOST.LOG", "VDHOST.LOG.1", ".lock"}) {
        dir.write(std::string("start/") + own, "the host's own");
    }
    settings.host.applicationDir = path("start");
    settings.host.receiveDir = path("recv");
    settings.host.transmitDir = path("start");
    expectEmptyInstallRefused("start");

    connect("HT0001", jobKindHostSends);
    EXPECT_EQ(jobs.transmitFiles(0), jobDone);
    ASSERT_EQ(line.sentRecords.size(), 1u);
    EXPECT_EQ(line.sentRecords[0].fileCount, 0);
    EXPECT_EQ(line.sentRecords[0].totalBytes, 0);
    EXPECT_EQ(prompt.boxes.size(), 1u);
}

// The HT's own folder or the settings' one, gone since the start: the job fails, nothing of the
// start folder is sent, and the run goes on.
TEST_F(FileJobsTest, a_missing_transmit_or_application_directory_fails_the_job_sending_nothing) {
    for (const std::int32_t sendKind : {0, sendKindApInstall}) {
        settings.host.applicationDir = path("gone app");
        settings.host.transmitDir = path("gone send");
        settings.htIdTable[0].transDir.clear();
        connect("HT0001", jobKindHostSends, sendKind);
        prompt.script({PromptAnswer::ok});

        EXPECT_EQ(jobs.transmitFiles(0), jobFailed);

        const std::string gone = sendKind == 0 ? path("gone send") : path("gone app");
        EXPECT_EQ(prompt.boxes.back().text, "Pass error\r" + gone);
        EXPECT_EQ(jobs.errorWord(), appendErrorWord);
    }
    settings.htIdTable[0].transDir = path("gone");
    prompt.script({PromptAnswer::ok});
    connect("HT0001", jobKindHostSends);
    EXPECT_EQ(jobs.transmitFiles(0), jobFailed);
    EXPECT_EQ(prompt.boxes.back().text, "Pass error\r" + path("gone"));
    EXPECT_EQ(line.count("filesend"), 0);
}

}  // namespace
}  // namespace vdhost
