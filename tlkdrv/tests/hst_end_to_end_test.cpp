// The hst_ routines called in the host's order against the HT emulator on a pseudo-terminal
// pair: the library sees a serial device, the emulator plays the I/O boxes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <thread>

#include "completed_jobs.h"
#include "file_name_check.h"
#include "io_boxes.h"
#include "paced_transport.h"
#include "pty_pair.h"
#include "serial_port.h"
#include "test_support/temp_dir.h"
#include "tlkdrv.h"
#include "transfer_files.h"

namespace {

using ht_emulator::Fault;
using ht_emulator::HtJob;
using ht_emulator::HtPlan;
using tlkdrv::testing::namesIn;
using tlkdrv::testing::randomBytes;

// The host's window: keeps the notices, reads the file name on each, and may ask for a stop.
struct Window : HstMessageSink {
    Window() { post = &Window::onPost; }

    // Static, so it fits the plain callback slot that the constructor fills; the window is found
    // again from the sink it was posted through. The downcast is valid only because a Window is
    // what registers this function.
    static void onPost(HstMessageSink* sink, int32_t message, int32_t value) {
        auto* window = static_cast<Window*>(sink);
        EXPECT_EQ(message, HST_PROGRESS_MESSAGE);
        window->percents.push_back(value);
        char name[HST_FILE_NAME_BUFFER];
        hst_getcomfname(name);
        // A file posts many notices, so a name is added only when it differs from the last one
        // kept: A.DAT, A.DAT, B.LOD leaves two entries. An empty name means no file is under way
        // and is skipped.
        if (*name && (window->names.empty() || window->names.back() != name)) {
            window->names.emplace_back(name);
        }
        // The stop is asked for from inside the notice, so it lands in the middle of the library
        // call that posted it. The default of -1 turns this off.
        if (window->stopAt >= 0 && value >= window->stopAt) {
            hst_stopreq();
        }
    }

    std::vector<int32_t> percents;
    std::vector<std::string> names;
    int stopAt = -1;
};

class HstEndToEnd : public testing::Test {
  protected:
    void SetUp() override {
        setenv(HST_ENV_PORT0, pty.device().c_str(), 1);
        hst_sethwnd(reinterpret_cast<HstWindow>(static_cast<HstMessageSink*>(&window)),
                    HST_PROGRESS_MESSAGE);
    }

    void TearDown() override {
        // The host's side ends first, while the emulator still runs and can answer the releases.
        // Only then is the emulator told to stop and joined.
        hst_disconnect(1, &empty);
        hst_close();
        stopEmulator = true;
        // Not joinable when a test ended before its emulator was started. A thread that was
        // started must be joined here: it uses the fixture's members, and destroying a joinable
        // std::thread terminates the program.
        if (emulator.joinable()) {
            emulator.join();
        }
    }

    // Calling it again with the same name gives the same folder, since create_directories accepts
    // one that exists.
    std::filesystem::path folder(const std::string& name) {
        auto path = dir.path() / name;
        std::filesystem::create_directories(path);
        return path;
    }

    // The HTs write as fast as the pseudo-terminal takes it, or no faster than a line of
    // emulatorLine's speed would carry it.
    void startEmulator(std::vector<HtPlan> hts, bool paced = false) {
        plans = std::move(hts);
        // Opened before the host's first poll: opening flushes what the line holds.
        std::string error;
        emulatorPort = tlkdrv::SerialPort::adopt(dup(pty.controller()), emulatorLine, error);
        ASSERT_TRUE(emulatorPort) << error;
        emulator = std::thread([this, paced] {
            tlkdrv::PacedTransport pace(*emulatorPort, emulatorLine.bitsPerSecond,
                                        emulatorLine.bitsPerByte());
            tlkdrv::Transport& line = paced ? static_cast<tlkdrv::Transport&>(pace) : *emulatorPort;
            ht_emulator::IoBoxes boxes(line, emulatorLine, plans, emulatorLog, stopEmulator);
            boxes.run(false);
        });
    }

    void open() {
        // Keep this in step with emulatorLine, which sets up the other end of the same line. The 2
        // is the retry count: the fault rows and release rows are built on the three tries it
        // gives, so changing it shifts which rows recover and which fail.
        HstLineParam param{4, 0, 0, 1, 30, 500, 2, 0, 0};
        ASSERT_EQ(hst_open(0, &param), HST_OK);
    }

    // Registers the IDs and polls until HTs are connected, then reads their records.
    // A few calls suffice to see that nobody is there: each silent box costs a response time.
    std::vector<HstConnInfo> connect(const std::vector<std::string>& ids, int boxes = 2,
                                     int calls = 40) {
        // The ID table outlives a connect, so without this a second call in the same test would
        // still accept the IDs of the first.
        hst_idtblclr();
        // Copied on purpose: hst_idtbladd takes a pointer to writable characters.
        for (auto id : ids) {
            hst_idtbladd(id.data());
        }
        int16_t count = 0;
        // Zero means nobody yet. A negative answer is also tried again, so a test that expects an
        // error from polling has to call hst_polling itself, as the one for a stop between calls
        // does.
        for (int call = 0; call < calls && count <= 0; ++call) {
            int32_t value = 1;
            count = hst_polling(&value, static_cast<int16_t>(boxes));
        }
        // A count still negative after the last call becomes an empty list; converted to an
        // unsigned size as it is, it would ask for a huge one.
        std::vector<HstConnInfo> records(static_cast<std::size_t>(std::max<int16_t>(count, 0)));
        for (std::size_t i = 0; i < records.size(); ++i) {
            // The library remembers the reading position, so the first record must be fetched with
            // the first call and the others with the next call. The last one is marked by its
            // result: two records answer HST_OK then HST_LAST_RECORD, and a single one answers
            // HST_LAST_RECORD at once.
            int16_t read = i == 0 ? hst_getcinffirst(&records[i]) : hst_getcinfnext(&records[i]);
            EXPECT_EQ(read, i + 1 == records.size() ? HST_LAST_RECORD : HST_OK);
        }
        return records;
    }

    // The length is given, so the ID needs no terminating zero in the record.
    static std::string idOf(const HstConnInfo& info) { return std::string(info.htId, 6); }

    int16_t receive(HstConnInfo& info, const std::filesystem::path& into) {
        std::string directory = into.string();
        return hst_filerecv(directory.data(), &info);
    }

    int16_t send(HstConnInfo& info, const std::filesystem::path& from) {
        // The library expands the pattern itself; the files the tests send all have a dot in their
        // names.
        std::string pattern = (from / "*.*").string();
        return hst_filesend(pattern.data(), &info);
    }

    test_support::TempDir dir;
    tlkdrv::PtyPair pty;
    Window window;
    HstConnInfo empty{};
    // The 500 and the 2 at the end match the values that open() gives the host's side.
    tlkdrv::LineSettings emulatorLine{19200, 8, tlkdrv::Parity::None, 1, 300, 500, 2};
    std::vector<HtPlan> plans;
    std::ostringstream emulatorLog;
    std::atomic<bool> stopEmulator{false};
    std::unique_ptr<tlkdrv::SerialPort> emulatorPort;
    std::thread emulator;
};

TEST_F(HstEndToEnd, receives_an_hts_files_with_progress_and_names) {
    auto outbox = folder("ht1");
    test_support::writeFile(outbox / "A.DAT", randomBytes(3000, 1));
    test_support::writeFile(outbox / "B.LOD", randomBytes(100, 2));
    startEmulator({{2, "HT0001", HtJob::Send, outbox, {}}});
    open();

    auto records = connect({"HT0001"});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(idOf(records[0]), "HT0001");
    EXPECT_EQ(records[0].jobKind, HST_JOB_HT_SENDS);
    EXPECT_EQ(records[0].fileCount, 2);
    EXPECT_EQ(records[0].totalBytes, 3100);
    EXPECT_EQ(records[0].extraValue & HST_EXTRA_BOX_MASK, 2) << "the box address";

    auto inbox = folder("received");
    EXPECT_EQ(receive(records[0], inbox), HST_OK);
    EXPECT_EQ(hst_geterrinf(), 0);
    EXPECT_EQ(namesIn(inbox), (std::vector<std::string>{"A.DAT", "B.LOD"}));
    EXPECT_EQ(test_support::readFile(inbox / "A.DAT"), randomBytes(3000, 1));
    EXPECT_EQ(test_support::readFile(inbox / "B.LOD"), randomBytes(100, 2));
    EXPECT_EQ(window.names, (std::vector<std::string>{"A.DAT", "B.LOD"}));
    ASSERT_FALSE(window.percents.empty());
    EXPECT_EQ(window.percents.front(), 0);
    EXPECT_EQ(window.percents.back(), 100);
    EXPECT_TRUE(std::is_sorted(window.percents.begin(), window.percents.end()));
    char name[HST_FILE_NAME_BUFFER];
    hst_getcomfname(name);
    EXPECT_STREQ(name, "");

    EXPECT_EQ(hst_disconnect(1, &empty), HST_OK);
    EXPECT_EQ(connect({"HT0001"}, 2, 3).size(), 0u) << "released HTs leave their box";
}

TEST_F(HstEndToEnd, transmits_files_to_an_ht) {
    auto inbox = folder("ht1");
    auto outbox = folder("send");
    test_support::writeFile(outbox / "MASTER.LOD", randomBytes(5000, 3));
    // A file without any data must still be created at the HT, though it adds nothing to the
    // progress.
    test_support::writeFile(outbox / "EMPTY.TXT", "");
    startEmulator({{1, "HT0001", HtJob::Receive, inbox, {}}});
    open();

    auto records = connect({HST_ANY_HT_ID});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].jobKind, HST_JOB_HOST_SENDS);
    EXPECT_EQ(send(records[0], outbox), HST_OK);
    EXPECT_EQ(hst_geterrinf(), 0);
    EXPECT_EQ(namesIn(inbox), (std::vector<std::string>{"EMPTY.TXT", "MASTER.LOD"}));
    EXPECT_EQ(test_support::readFile(inbox / "MASTER.LOD"), randomBytes(5000, 3));
    EXPECT_EQ(window.percents.back(), 100);
}

TEST_F(HstEndToEnd, installs_an_application_and_sees_the_ht_ask_for_the_end) {
    auto inbox = folder("ht1");
    auto app = folder("ap");
    test_support::writeFile(app / "APP.BIN", randomBytes(2000, 4));
    test_support::writeFile(app / "APP.MAP", "map");
    startEmulator({{1, "HT0001", HtJob::Install, inbox, {}}});
    open();

    auto records = connect({"HT0001"});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].sendKind, HST_SEND_AP_INSTALL);
    EXPECT_EQ(send(records[0], app), HST_OK);
    EXPECT_EQ(namesIn(inbox), (std::vector<std::string>{"APP.BIN", "APP.MAP"}));

    // The host polls the HT again after an install; it now asks for the end and is released.
    auto again = connect({"HT0001"});
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0].jobKind, HST_JOB_END);
    // Releases the one HT whose record is passed, where the other tests pass 1 with an empty
    // record.
    EXPECT_EQ(hst_disconnect(0, &again[0]), HST_OK);
    EXPECT_EQ(connect({"HT0001"}, 2, 3).size(), 0u);
}

TEST_F(HstEndToEnd, polls_only_accepted_ids_and_serves_several_boxes) {
    auto one = folder("one");
    auto two = folder("two");
    test_support::writeFile(one / "1.DAT", "one");
    test_support::writeFile(two / "2.DAT", "two");
    startEmulator({{1, "HT0001", HtJob::Send, one, {}}, {3, "HT0003", HtJob::Send, two, {}}});
    open();

    EXPECT_EQ(connect({"HT0002"}, 3, 3).size(), 0u);
    // Three boxes are polled because HT0003 sits in box 3, beyond the default of two. The IDs are
    // registered in the opposite order to show that the records follow the boxes and not the
    // table.
    auto records = connect({"HT0003", "HT0001"}, 3);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(idOf(records[0]), "HT0001");
    EXPECT_EQ(idOf(records[1]), "HT0003");
    auto inbox = folder("in");
    // The second record is served first: a record alone must be enough to reach its HT, whatever
    // order the host chooses.
    EXPECT_EQ(receive(records[1], inbox), HST_OK);
    EXPECT_EQ(receive(records[0], inbox), HST_OK);
    EXPECT_EQ(namesIn(inbox), (std::vector<std::string>{"1.DAT", "2.DAT"}));
}

// One fault played by the emulator, with the result and the whole error word the host must then
// see. The job is named from the HT's side: Send means that the host receives.
struct FaultRow {
    const char* name;
    HtJob job;
    Fault fault;
    int16_t result;
    int16_t errorWord;
};

// Rows print as their name, so test listings stay readable.
void PrintTo(const FaultRow& row, std::ostream* out) {
    *out << row.name;
}

class HstEndToEndFaults : public HstEndToEnd, public testing::WithParamInterface<FaultRow> {};

TEST_P(HstEndToEndFaults, end_with_the_right_error_word_and_no_partial_file) {
    const FaultRow& row = GetParam();
    auto htFolder = folder("ht");
    auto hostFolder = folder("host");
    // The sending side's folder gets the file, and the other one is checked afterwards.
    auto from = row.job == HtJob::Send ? htFolder : hostFolder;
    test_support::writeFile(from / "DATA.DAT", randomBytes(6000, 5));
    startEmulator({{1, "HT0001", row.job, htFolder, row.fault}});
    open();

    auto records = connect({"HT0001"});
    ASSERT_EQ(records.size(), 1u);
    int16_t result =
        row.job == HtJob::Send ? receive(records[0], hostFolder) : send(records[0], hostFolder);
    EXPECT_EQ(result, row.result);
    EXPECT_EQ(hst_geterrinf(), row.errorWord);
    auto into = row.job == HtJob::Send ? hostFolder : htFolder;
    // A recovered fault must leave the complete file. After a failure only the host's own folder
    // is checked for leftovers, since what a broken transmission leaves at the HT is not part of
    // this test.
    if (row.result == HST_OK) {
        EXPECT_EQ(test_support::readFile(into / "DATA.DAT"), randomBytes(6000, 5));
    } else if (row.job == HtJob::Send) {
        EXPECT_TRUE(namesIn(into).empty());
    }
}

// With retry count 2 a block gets three tries, so two corrupt or lost ones are made good by the
// third, while three use the tries up. Recovered rows expect error word 0 even for parity and
// overrun; when the retries run out, the line error's bit appears together with HST_ERR_TRANSFER.
INSTANTIATE_TEST_SUITE_P(
    Rows, HstEndToEndFaults,
    testing::Values(
        FaultRow{"receive_corrupt_blocks_recovered", HtJob::Send, {Fault::Kind::Corrupt, 2}, 0, 0},
        FaultRow{"receive_lost_blocks_recovered", HtJob::Send, {Fault::Kind::Drop, 2}, 0, 0},
        FaultRow{"transmit_naks_recovered", HtJob::Receive, {Fault::Kind::Corrupt, 2}, 0, 0},
        FaultRow{"transmit_lost_acks_recovered", HtJob::Receive, {Fault::Kind::Drop, 2}, 0, 0},
        FaultRow{"receive_corrupt_past_retries",
                 HtJob::Send,
                 {Fault::Kind::Corrupt, 3},
                 -1,
                 HST_ERR_TRANSFER},
        FaultRow{
            "receive_lost_past_retries", HtJob::Send, {Fault::Kind::Drop, 3}, -1, HST_ERR_TIMEOUT},
        FaultRow{"receive_silence", HtJob::Send, {Fault::Kind::Silence, 0}, -1, HST_ERR_TIMEOUT},
        FaultRow{"transmit_naks_past_retries",
                 HtJob::Receive,
                 {Fault::Kind::Corrupt, 3},
                 -1,
                 HST_ERR_TRANSFER},
        FaultRow{"receive_parity_errors_recovered", HtJob::Send, {Fault::Kind::Parity, 2}, 0, 0},
        FaultRow{"transmit_overrun_recovered", HtJob::Receive, {Fault::Kind::Overrun, 1}, 0, 0},
        FaultRow{"receive_parity_past_retries",
                 HtJob::Send,
                 {Fault::Kind::Parity, 3},
                 -1,
                 HST_ERR_PARITY | HST_ERR_TRANSFER},
        FaultRow{"transmit_framing_past_retries",
                 HtJob::Receive,
                 {Fault::Kind::Framing, 3},
                 -1,
                 HST_ERR_FRAMING | HST_ERR_TRANSFER},
        FaultRow{"receive_overrun_past_retries",
                 HtJob::Send,
                 {Fault::Kind::Overrun, 5},
                 -1,
                 HST_ERR_OVERRUN | HST_ERR_TRANSFER}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HstEndToEnd, line_errors_of_a_recovered_job_stay_out_of_the_next_failure) {
    auto one = folder("one");
    test_support::writeFile(one / "1.DAT", "one");
    startEmulator({{1, "HT0001", HtJob::Send, one, {Fault::Kind::Parity, 1}},
                   {2, "HT0002", HtJob::Send, one, {Fault::Kind::Silence, 0}}});
    open();

    auto records = connect({HST_ANY_HT_ID});
    ASSERT_EQ(records.size(), 2u);
    auto inbox = folder("in");
    EXPECT_EQ(receive(records[0], inbox), HST_OK);
    EXPECT_EQ(hst_geterrinf(), 0);
    // The word must be the time-out alone. Had the parity error of the first job been kept, it
    // would show here as HST_ERR_PARITY beside it.
    EXPECT_EQ(receive(records[1], inbox), -1);
    EXPECT_EQ(hst_geterrinf(), HST_ERR_TIMEOUT);
    // Proves that the parity error really took place; otherwise the checks above would pass with
    // nothing to forget.
    EXPECT_NE(emulatorLog.str().find("box 1 HT0001 parity error"), std::string::npos)
        << emulatorLog.str();
}

TEST_F(HstEndToEnd, a_stop_during_a_transfer_answers_minus_11_and_leaves_no_partial_file) {
    auto outbox = folder("ht1");
    // Large enough for the stop to fall well inside the transfer: at 30 percent about 12000 of the
    // 40000 bytes have passed.
    test_support::writeFile(outbox / "BIG.DAT", randomBytes(40000, 6));
    startEmulator({{1, "HT0001", HtJob::Send, outbox, {}}, {2, "HT0002", HtJob::Send, outbox, {}}});
    open();

    auto records = connect({HST_ANY_HT_ID});
    ASSERT_EQ(records.size(), 2u);
    auto inbox = folder("in");
    window.stopAt = 30;
    EXPECT_EQ(receive(records[0], inbox), HST_STOPPED);
    EXPECT_TRUE(namesIn(inbox).empty());
    // Without this the window would ask for a stop again at 30 percent of the second reception.
    window.stopAt = -1;

    // The stop was answered once: the line goes on serving the next HT.
    EXPECT_EQ(receive(records[1], inbox), HST_OK) << "error word " << hst_geterrinf() << '\n'
                                                  << emulatorLog.str();
    EXPECT_EQ(namesIn(inbox), std::vector<std::string>{"BIG.DAT"});
}

TEST_F(HstEndToEnd, a_stop_between_calls_is_answered_by_the_next_poll) {
    startEmulator({{1, "HT0001", HtJob::End, folder("ht"), {}}});
    open();
    hst_stopreq();
    int32_t value = 1;
    // Polled directly, because connect() would take the negative answer for one more empty round
    // and hide it. The request is used up by this call, so the connect below finds the HT as
    // usual.
    EXPECT_EQ(hst_polling(&value, 1), HST_STOPPED);
    auto records = connect({"HT0001"}, 1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].jobKind, HST_JOB_END);
}

TEST_F(HstEndToEnd, refuses_unsafe_names_with_the_file_open_bit_and_writes_nothing) {
    auto outbox = folder("ht1");
    // Two dots in a row are enough to have the name refused. The error word is the file open bit
    // alone, without the protected name bit that the host's own file names add.
    test_support::writeFile(outbox / "up..DAT", "x");
    startEmulator({{1, "HT0001", HtJob::Send, outbox, {}}});
    open();

    auto records = connect({"HT0001"});
    ASSERT_EQ(records.size(), 1u);
    auto inbox = folder("in");
    EXPECT_EQ(receive(records[0], inbox), -1);
    EXPECT_EQ(hst_geterrinf(), HST_ERR_FILE_OPEN);
    EXPECT_TRUE(namesIn(inbox).empty());
}

// lostReleases counts over the whole test and not for each call. With three tries to a release, 2
// lost still succeeds on the third, 3 makes hst_disconnect fail, and 4 also loses the first one
// sent by the following poll.
struct ReleaseRow {
    const char* name;
    int lostReleases;
    bool repeatsJob;
    int16_t disconnected;
    int16_t errorWord;
};

void PrintTo(const ReleaseRow& row, std::ostream* out) {
    *out << row.name;
}

class HstEndToEndRelease : public HstEndToEnd, public testing::WithParamInterface<ReleaseRow> {};

// The HT keeps its job until a release gets through; the next poll must not serve it again. An
// HT behind it in the same box shows when the first one has gone.
TEST_P(HstEndToEndRelease, a_job_whose_release_was_lost_is_released_not_served_again) {
    const ReleaseRow& row = GetParam();
    auto outbox = folder("ht1");
    test_support::writeFile(outbox / "LOG.DAT", randomBytes(1500, 9));
    HtPlan sender{1, "HT0001", HtJob::Send, outbox, {}};
    sender.lostReleases = row.lostReleases;
    sender.repeatsJob = row.repeatsJob;
    // Both plans name box 1, so HT0002 can be seen only after HT0001 has really been released.
    startEmulator({sender, {1, "HT0002", HtJob::End, folder("ht2"), {}}});
    open();

    auto records = connect({HST_ANY_HT_ID}, 1);
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(idOf(records[0]), "HT0001");
    auto inbox = folder("in");
    ASSERT_EQ(receive(records[0], inbox), HST_OK);
    // Taken away so that a second delivery of the same job would show up in the folder check at
    // the end.
    std::filesystem::remove(inbox / "LOG.DAT");
    const std::size_t noticesBefore = window.percents.size();
    EXPECT_EQ(hst_disconnect(1, &empty), row.disconnected);
    // Each lost release costs an answer time-out, and the host hears from the library meanwhile.
    const auto lostHere = static_cast<std::size_t>(std::min(row.lostReleases, 3));
    EXPECT_GE(window.percents.size() - noticesBefore, lostHere);
    EXPECT_EQ(hst_geterrinf(), row.errorWord);

    // This poll has to finish the release still owed to HT0001 before it can report anyone, which
    // is why the first record must already be HT0002.
    records = connect({HST_ANY_HT_ID}, 1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(idOf(records[0]), "HT0002");
    EXPECT_EQ(records[0].jobKind, HST_JOB_END);
    EXPECT_TRUE(namesIn(inbox).empty()) << "the HT's files came a second time";
}

// At 2400 bit/s a 1K block takes 4.3 s on the line, longer than the default block time-out of
// 3 s: the wait for a block covers the block at the line's speed, or no block ever arrives whole.
TEST_F(HstEndToEnd, a_block_longer_on_the_line_than_the_block_time_out_arrives) {
    auto outbox = folder("ht1");
    const std::string bytes = randomBytes(1024, 23);
    test_support::writeFile(outbox / "ONE.BLK", bytes);
    emulatorLine.bitsPerSecond = 2400;
    emulatorLine.blockTimeoutMs = 3000;
    startEmulator({{1, "HT0001", HtJob::Send, outbox, {}}}, true);
    HstLineParam param{1, 0, 0, 1, 300, 3000, 1, 0, 0};
    ASSERT_EQ(hst_open(0, &param), HST_OK);
    auto records = connect({HST_ANY_HT_ID}, 1);
    ASSERT_EQ(records.size(), 1u);
    auto inbox = folder("in");
    EXPECT_EQ(receive(records[0], inbox), HST_OK) << "error word " << hst_geterrinf();
    EXPECT_EQ(test_support::readFile(inbox / "ONE.BLK"), bytes);
}

// The host ends (or is killed) before the release of a finished job gets through, and starts
// again: an HT that repeats that job is released, not served again, as within one run.
TEST_F(HstEndToEnd, a_finished_job_whose_release_was_lost_is_not_served_after_a_restart) {
    setenv(HST_ENV_COMPLETED_JOBS, (dir.path() / ".UNRELEASED.JOBS").c_str(), 1);
    auto outbox = folder("ht1");
    test_support::writeFile(outbox / "LOG.DAT", randomBytes(1500, 22));
    HtPlan sender{1, "HT0001", HtJob::Send, outbox, {}};
    sender.lostReleases = 3;
    sender.repeatsJob = true;
    startEmulator({sender, {1, "HT0002", HtJob::End, folder("ht2"), {}}});
    open();
    auto inbox = folder("in");
    auto records = connect({HST_ANY_HT_ID}, 1);
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(receive(records[0], inbox), HST_OK);
    EXPECT_EQ(hst_disconnect(1, &empty), -1);
    hst_close();
    std::filesystem::remove(inbox / "LOG.DAT");

    open();
    records = connect({HST_ANY_HT_ID}, 1);
    unsetenv(HST_ENV_COMPLETED_JOBS);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(idOf(records[0]), "HT0002") << "the finished job was served again";
    EXPECT_TRUE(namesIn(inbox).empty());
}

// The line is cut just after the last file's end was confirmed: the HT then says its job is
// delivered, and the host, which may still hold those files unfinished, hears of it. Its
// reception completes without a byte on the line; the HT sends nothing a second time.
TEST_F(HstEndToEnd, an_ht_whose_files_all_arrived_reaches_the_host_and_sends_nothing_again) {
    auto outbox = folder("ht1");
    test_support::writeFile(outbox / "A.DAT", randomBytes(1500, 21));
    HtPlan sender{1, "HT0001", HtJob::Send, outbox, {ht_emulator::Fault::Kind::EndLost, 0}};
    // The cut line takes the release with it.
    sender.lostReleases = 3;
    startEmulator({sender, {1, "HT0002", HtJob::End, folder("ht2"), {}}});
    open();
    auto inbox = folder("in");
    auto records = connect({HST_ANY_HT_ID}, 1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(receive(records[0], inbox), -1) << "the batch's end never came";
    EXPECT_EQ(namesIn(inbox), std::vector<std::string>{"A.DAT"});
    EXPECT_EQ(hst_disconnect(1, &empty), -1);
    std::filesystem::remove(inbox / "A.DAT");

    records = connect({HST_ANY_HT_ID}, 1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(idOf(records[0]), "HT0001") << "the HT was released without the host hearing";
    EXPECT_EQ(receive(records[0], inbox), HST_OK);
    EXPECT_TRUE(namesIn(inbox).empty()) << "the HT's files came a second time";
    EXPECT_EQ(hst_disconnect(1, &empty), HST_OK);

    records = connect({HST_ANY_HT_ID}, 1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(idOf(records[0]), "HT0002");
}

// The library tries a release 1 + 2 times (retry count 2).
INSTANTIATE_TEST_SUITE_P(Rows, HstEndToEndRelease,
                         testing::Values(ReleaseRow{"lost_within_the_retries", 2, false, HST_OK, 0},
                                         ReleaseRow{"lost_past_the_retries_ht_says_delivered", 3,
                                                    false, -1, HST_ERR_RELEASE},
                                         ReleaseRow{"lost_past_the_retries_ht_repeats_the_job", 3,
                                                    true, -1, HST_ERR_RELEASE},
                                         ReleaseRow{"lost_again_at_the_next_poll", 4, true, -1,
                                                    HST_ERR_RELEASE}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ProtectedNameRow {
    const char* name;
    const char* file;
};

void PrintTo(const ProtectedNameRow& row, std::ostream* out) {
    *out << row.name;
}

class HstEndToEndProtectedName : public HstEndToEnd,
                                 public testing::WithParamInterface<ProtectedNameRow> {};

// Received into the host's start folder these would replace its settings; into its temporary
// folder, its own records.
TEST_P(HstEndToEndProtectedName, is_refused_before_anything_is_written) {
    auto outbox = folder("ht1");
    test_support::writeFile(outbox / GetParam().file, "hostile");
    startEmulator({{1, "HT0001", HtJob::Send, outbox, {}}});
    open();
    auto inbox = folder("in");
    // Placed beforehand so that an overwrite is noticed: in the settings_file row the incoming
    // file has exactly this name, and in the others it must remain the only file in the folder.
    test_support::writeFile(inbox / "HOSTPC.INI", "settings");

    auto records = connect({"HT0001"});
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(receive(records[0], inbox), -1);
    EXPECT_EQ(hst_geterrinf(), HST_ERR_FILE_OPEN | HST_ERR_PROTECTED_NAME);
    EXPECT_EQ(namesIn(inbox), std::vector<std::string>{"HOSTPC.INI"});
    EXPECT_EQ(test_support::readFile(inbox / "HOSTPC.INI"), "settings");
}

// The lower-case row shows that the comparison ignores case, even where the file system tells the
// two spellings apart. The last row is refused for a name that starts with a dot.
INSTANTIATE_TEST_SUITE_P(Rows, HstEndToEndProtectedName,
                         testing::Values(ProtectedNameRow{"settings_file", "HOSTPC.INI"},
                                         ProtectedNameRow{"id_file_lower_case", "hostpcid.inf"},
                                         ProtectedNameRow{"hidden_name", ".APPEND.JOURNAL"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct HostFilesRow {
    const char* name;
    std::vector<std::string> theirs;  // besides the host's own, in the folder sent from
};

void PrintTo(const HostFilesRow& row, std::ostream* out) {
    *out << row.name;
}

class HstEndToEndHostFiles : public HstEndToEnd, public testing::WithParamInterface<HostFilesRow> {
  protected:
    void TearDown() override {
        unsetenv(HST_ENV_PROTECTED_NAMES);
        HstEndToEnd::TearDown();
    }
};

// The host sends from its start folder when its settings name no other: its settings, its HT ID
// file (under another name too), its records and everything hidden stay there, whichever kind of
// job sends. What the job announces is what it sends. The host lists its names as vdhost does.
TEST_P(HstEndToEndHostFiles, stay_with_the_host_and_are_not_announced) {
    setenv(HST_ENV_PROTECTED_NAMES, "HOSTPC.INI:HOSTPCID.INF:HTIDS.INF:VDHOST.LOG:VDHOST.LOG.1", 1);
    auto start = folder("start");
    for (const char* own : {"HOSTPC.INI", "hostpcid.inf", "HtIds.Inf", "VDHOST.LOG", "vdhost.log.1",
                            ".VDHOST.LOCK", ".APPEND.JOURNAL"}) {
        test_support::writeFile(start / own, "the host's own");
    }
    std::uint32_t bytes = 0;
    for (std::size_t i = 0; i < GetParam().theirs.size(); ++i) {
        test_support::writeFile(start / GetParam().theirs[i],
                                randomBytes(1500 + i, static_cast<unsigned>(20 + i)));
        bytes += static_cast<std::uint32_t>(1500 + i);
    }
    auto transmitted = folder("ht1");
    auto installed = folder("ht2");
    startEmulator({{1, "HT0001", HtJob::Receive, transmitted, {}},
                   {2, "HT0002", HtJob::Install, installed, {}}});
    open();

    auto records = connect({HST_ANY_HT_ID});
    ASSERT_EQ(records.size(), 2u);
    for (HstConnInfo& record : records) {
        EXPECT_EQ(send(record, start), HST_OK) << idOf(record);
        EXPECT_EQ(hst_geterrinf(), 0);
    }
    EXPECT_EQ(namesIn(transmitted), GetParam().theirs);
    EXPECT_EQ(namesIn(installed), GetParam().theirs);
    const std::string announced = ": announced " + std::to_string(GetParam().theirs.size()) +
                                  " files, " + std::to_string(bytes) + " bytes";
    for (const char* job : {"box 1 HT0001 receive", "box 2 HT0002 install"}) {
        EXPECT_NE(emulatorLog.str().find(job + announced), std::string::npos) << emulatorLog.str();
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, HstEndToEndHostFiles,
                         testing::Values(HostFilesRow{"beside_the_hts_files",
                                                      {"APP.LOD", "ORDERS.DAT"}},
                                         HostFilesRow{"alone_in_the_folder", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A killed host leaves its temporary file behind; the next reception there removes it, unless
// someone still writes it (it holds the lock).
TEST_F(HstEndToEnd, a_reception_removes_temporaries_a_killed_program_left) {
    // Of the four files left behind only .BIG.BIN.Ab12Cd may go. A temporary is a dot, the file
    // name, another dot and six characters: .profile has no such ending, toolong1 has eight
    // characters, and .BUSY.DAT.x9Y8z7 fits but is locked.
    auto outbox = folder("ht1");
    test_support::writeFile(outbox / "A.DAT", "a");
    auto inbox = folder("in");
    for (const char* name :
         {".BIG.BIN.Ab12Cd", ".BUSY.DAT.x9Y8z7", ".profile", ".A.DAT.toolong1"}) {
        test_support::writeFile(inbox / name, "left");
    }
    int busy = ::open((inbox / ".BUSY.DAT.x9Y8z7").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(busy, 0);
    // An flock lock belongs to the open file description, not to the process. The library's own
    // open of this file therefore meets the lock although the test runs in the same process, just
    // as if another program held it.
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);
    startEmulator({{1, "HT0001", HtJob::Send, outbox, {}}});
    open();

    auto records = connect({"HT0001"});
    ASSERT_EQ(records.size(), 1u);
    // The descriptor stays open until the reception has returned, since closing it drops the lock
    // and the file would then count as abandoned.
    EXPECT_EQ(receive(records[0], inbox), HST_OK);
    ::close(busy);
    EXPECT_EQ(namesIn(inbox), (std::vector<std::string>{".A.DAT.toolong1", ".BUSY.DAT.x9Y8z7",
                                                        ".profile", "A.DAT"}));
}

TEST(HstOpen, refuses_bad_parameters_and_missing_devices) {
    struct Row {
        HstLineParam param;
        int16_t port;
    };
    setenv(HST_ENV_PORT1, "/nonexistent/tty", 1);
    for (auto [param, port] :
         {Row{{5, 0, 0, 1, 50, 3000, 3, 0, 0}, 0}, Row{{3, 2, 0, 1, 50, 3000, 3, 0, 0}, 0},
          Row{{3, 0, 3, 1, 50, 3000, 3, 0, 0}, 0}, Row{{3, 0, 0, 0, 50, 3000, 3, 0, 0}, 0},
          Row{{3, 0, 0, 1, 29, 3000, 3, 0, 0}, 0}, Row{{3, 0, 0, 1, 50, 10001, 3, 0, 0}, 0},
          Row{{3, 0, 0, 1, 50, 3000, 100, 0, 0}, 0}, Row{{3, 0, 0, 1, 50, 3000, 3, 0, 0}, 2},
          Row{{3, 0, 0, 1, 50, 3000, 3, 0, 0}, 1}}) {
        EXPECT_LT(hst_open(port, &param), 0)
            << param.comSpeed << param.dataLength << param.parity << param.stopBit << param.linePrmA
            << ' ' << param.linePrmB << ' ' << param.linePrmC << port;
    }
    int32_t value = 1;
    EXPECT_LT(hst_polling(&value, 1), 0) << "no line is open";
}

// The host looks an HT up by its whole ID: one longer than the 6 characters on the line would be
// accepted under its first 6 and then not found.
TEST(HstIdTable, refuses_ids_longer_than_6_characters) {
    struct Row {
        const char* id;
        int16_t result;
    };
    hst_idtblclr();
    // Seven characters is the first length refused; shorter IDs such as HT1 are accepted as they
    // are.
    for (auto [id, result] : {Row{"HT00017", -1}, Row{"HT0001", HST_OK}, Row{"HT1", HST_OK},
                              Row{"&&&&&&", HST_OK}, Row{"HT000123456", -1}}) {
        std::string text = id;
        EXPECT_EQ(hst_idtbladd(text.data()), result) << id;
    }
    EXPECT_EQ(hst_idtbladd(nullptr), -1);
    // The table is shared by all tests in the process, so the accepted IDs are taken out again.
    hst_idtblclr();
}

}  // namespace

namespace {

// The far end of the line closes (a USB adapter pulled, the emulator gone): polling fails with
// the fatal bit instead of reporting "nobody yet" for ever.
TEST(HstLineGone, polling_fails_with_the_fatal_bit_once_the_far_end_closed) {
    auto pty = std::make_unique<tlkdrv::PtyPair>();
    setenv(HST_ENV_PORT0, pty->device().c_str(), 1);
    HstLineParam param{4, 0, 0, 1, 300, 500, 2, 0, 0};
    ASSERT_EQ(hst_open(0, &param), HST_OK);
    pty.reset();

    int16_t result = 0;
    for (int call = 0; call < 200 && result == 0; ++call) {
        int32_t value = 1;
        result = hst_polling(&value, 16);
    }
    EXPECT_EQ(result, -1);
    EXPECT_NE(hst_geterrinf() & HST_ERR_FATAL, 0);
    hst_close();
}

}  // namespace

namespace {

// Two programs on one line would answer each other's boxes: the line is taken as serial tools
// take it, and a second host cannot open it while the first has it.
TEST(HstLineTaken, a_line_held_by_another_program_is_not_opened) {
    tlkdrv::PtyPair pty;
    setenv(HST_ENV_PORT0, pty.device().c_str(), 1);
    HstLineParam param{4, 0, 0, 1, 50, 500, 2, 0, 0};

    const int other = ::open(pty.device().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(hst_open(0, &param), -1) << "a serial tool holds the line";
    ::close(other);

    ASSERT_EQ(hst_open(0, &param), HST_OK);
    const int second = ::open(pty.device().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (second >= 0) {
        // Only a privileged program gets past TIOCEXCL; the lock still stops it.
        EXPECT_NE(::flock(second, LOCK_EX | LOCK_NB), 0);
        int exclusive = 0;
        EXPECT_EQ(ioctl(second, TIOCGEXCL, &exclusive), 0);
        EXPECT_NE(exclusive, 0) << "the line is not exclusive";
        ::close(second);
    } else {
        EXPECT_EQ(errno, EBUSY);
    }
    hst_close();

    const int after = ::open(pty.device().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(after, 0);
    EXPECT_EQ(::flock(after, LOCK_EX | LOCK_NB), 0) << "the line was not given back";
    ::close(after);
}

// A terminal set up for a person (or for another tool) is as it was once the host has closed it.
TEST(HstLineTaken, the_line_gets_back_the_settings_it_had) {
    tlkdrv::PtyPair pty;
    setenv(HST_ENV_PORT0, pty.device().c_str(), 1);
    termios found{};
    ASSERT_EQ(tcgetattr(pty.peer(), &found), 0);
    found.c_lflag |= ICANON | ECHO | ISIG;
    found.c_iflag |= ICRNL;
    found.c_oflag |= OPOST | ONLCR;
    found.c_cc[VMIN] = 1;
    ASSERT_EQ(tcsetattr(pty.peer(), TCSANOW, &found), 0);
    ASSERT_EQ(tcgetattr(pty.peer(), &found), 0);

    HstLineParam param{4, 0, 0, 1, 50, 500, 2, 0, 0};
    ASSERT_EQ(hst_open(0, &param), HST_OK);
    termios during{};
    ASSERT_EQ(tcgetattr(pty.peer(), &during), 0);
    EXPECT_EQ(during.c_lflag & ICANON, 0U) << "the line was not in raw mode";
    hst_close();

    termios after{};
    ASSERT_EQ(tcgetattr(pty.peer(), &after), 0);
    EXPECT_EQ(after.c_iflag, found.c_iflag);
    EXPECT_EQ(after.c_oflag, found.c_oflag);
    EXPECT_EQ(after.c_cflag, found.c_cflag);
    EXPECT_EQ(after.c_lflag, found.c_lflag);
    EXPECT_EQ(std::memcmp(after.c_cc, found.c_cc, sizeof found.c_cc), 0);
}

}  // namespace
