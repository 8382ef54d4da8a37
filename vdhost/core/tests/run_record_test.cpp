// The run record: where it goes, how its lines read, and how it is written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <regex>
#include <sstream>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

#include "support/row_name.h"
#include "test_support/temp_dir.h"
#include "vdhost/env_file.h"
#include "vdhost/run_display.h"
#include "vdhost/run_record_file.h"
#include "vdhost/run_record_options.h"
#include "vdhost/run_record_texts.h"

namespace vdhost {
namespace {

namespace fs = std::filesystem;
using Arguments = std::vector<std::string>;
using std::chrono::milliseconds;

// The path is empty when no record is to be written, and rest is what must remain of the arguments
// once the options for the record are taken out.
struct RecordPathCase {
    const char* name;
    Arguments arguments;
    // Not set and set to an empty text differ: the first leads to the default VDHOST.LOG, the
    // second turns the record off.
    const char* variable;  // null: not set
    std::optional<std::string> path;
    Arguments rest;
};

class TakeRunRecordPathTest : public ::testing::TestWithParam<RecordPathCase> {};

TEST_P(TakeRunRecordPathTest, chooses_the_file_and_leaves_the_rest_for_auto) {
    // The call removes its own options from the vector it is given, so it gets a copy that can be
    // compared afterwards.
    Arguments arguments = GetParam().arguments;
    EXPECT_EQ(takeRunRecordPath(arguments, GetParam().variable), GetParam().path);
    EXPECT_EQ(arguments, GetParam().rest);
}

// An option on the command line beats the variable, and the variable beats the default. Among
// several options the last one counts, so --no-log followed by --log=A.LOG writes to A.LOG. The
// place before or after AUTO does not matter. A bare --log without an equals sign is not
// recognised and stays in the arguments, as other words do.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, TakeRunRecordPathTest,
    ::testing::Values(
        RecordPathCase{"default_in_the_start_folder", {"AUTO"}, nullptr, "VDHOST.LOG", {"AUTO"}},
        RecordPathCase{"variable_names_a_file",
                       {"auto"},
                       "/var/log/vdhost.log",
                       "/var/log/vdhost.log",
                       {"auto"}},
        RecordPathCase{"variable_set_empty_turns_it_off", {}, "", std::nullopt, {}},
        RecordPathCase{
            "option_before_auto", {"--log=RUN.LOG", "AUTO"}, nullptr, "RUN.LOG", {"AUTO"}},
        RecordPathCase{"option_after_auto_wins_over_variable",
                       {"AUTO", "--log=RUN.LOG"},
                       "OTHER.LOG",
                       "RUN.LOG",
                       {"AUTO"}},
        RecordPathCase{
            "no_log_wins_over_variable", {"--no-log", "AUTO"}, "OTHER.LOG", std::nullopt, {"AUTO"}},
        RecordPathCase{"empty_file_turns_it_off", {"--log="}, nullptr, std::nullopt, {}},
        RecordPathCase{"last_option_wins", {"--no-log", "--log=A.LOG"}, nullptr, "A.LOG", {}},
        RecordPathCase{"a_further_word_stays_and_is_no_auto",
                       {"--log=A.LOG", "AUTO", "NOW"},
                       nullptr,
                       "A.LOG",
                       {"AUTO", "NOW"}},
        RecordPathCase{"option_without_value_is_no_option",
                       {"--log", "AUTO"},
                       nullptr,
                       "VDHOST.LOG",
                       {"--log", "AUTO"}}),
    testing::rowName);

// The transmit folder contains a blank, which shows why the text puts paths in quotation marks.
SettingsState settingsOfARun() {
    SettingsState settings;
    settings.host = defaultHostSettings("/host");
    settings.host.boxCount = 4;
    settings.host.comPort = 1;
    settings.host.speed = LineSpeed::bps19200;
    settings.host.parity = Parity::even;
    settings.host.applicationDir = "/host/app";
    settings.host.receiveDir = "/host/recv";
    settings.host.transmitDir = "/host/my send";
    settings.host.fileKind = FileKind::lod;
    settings.host.appendMode = true;
    // The count is set without filling the table, since the text for the run start reports only
    // the number of entries.
    settings.htIdCount = 3;
    return settings;
}

// The whole line is compared, so a change to the wording, the order or a default setting shows
// here.
TEST(RunRecordTexts, run_start_names_the_settings_in_force) {
    const SettingsState settings = settingsOfARun();
    EXPECT_EQ(runStartText(settings),
              "run start: COM1, 19200 bit/s, 8 data bits, parity even, 1 stop bit, line "
              "0050/03000/03, 4 boxes, application \"/host/app\", receive \"/host/recv\", "
              "transmit \"/host/my send\", kind LOD, append on, HT ID file \"HOSTPCID.INF\" "
              "(3 entries)");
}

TEST(RunRecordTexts, connection_names_the_ht_and_its_box) {
    ConnInfo record;
    record.htId = "HT0007";
    record.extraValue = 12;
    EXPECT_EQ(htConnectedText(record), "HT connected: HT0007 on box 12");
    // The same record gives another text once its job kind asks for the end of the run.
    record.jobKind = jobKindEnd;
    EXPECT_EQ(htConnectedText(record), "HT HT0007 on box 12 asks to end the run");
}

// One row holds a record's ID and box, the kind as shown in the window, the outcome, and the full
// line expected from them.
struct JobCase {
    const char* name;
    std::string htId;
    std::int32_t box;  // 0: the record names none
    std::string kind;
    JobOutcome outcome;
    std::string text;
};

class JobLineTest : public ::testing::TestWithParam<JobCase> {};

TEST_P(JobLineTest, tells_kind_files_bytes_time_and_result_in_the_window_s_words) {
    ConnInfo record;
    record.htId = GetParam().htId;
    // The box number is in the low byte. The 0x77 above it is there to be ignored: with box 4 the
    // value is 0x7704, and the line must say box 4.
    record.extraValue = (0x77 << 8) | GetParam().box;
    EXPECT_EQ(jobText(record, GetParam().kind, GetParam().outcome), GetParam().text);
}

// Times are given in tenths of a second: 1849 ms reads 1.8 s and 50 ms reads 0.1 s. When several
// error bits are set one name is shown, but the number is given in full, as with 0x0801 and Parity
// Error. One file and one byte are written in the singular. Files kept back stand between the
// bytes and the time, a stopped or cut job has no error part, and box 0 leaves the box out of the
// line.
INSTANTIATE_TEST_SUITE_P(
    Jobs, JobLineTest,
    ::testing::Values(
        JobCase{"received_two_files",
                "HT0001",
                1,
                "Receive File",
                {JobEnd::done, 0, {{"A.DAT", 3000}, {"B.TXT", 1029}}, {}, 4029, milliseconds(1849)},
                "job: HT0001 on box 1, Receive File, 2 files (\"A.DAT\" 3000, \"B.TXT\" 1029), "
                "4029 bytes, 1.8 s, Done, no error"},
        JobCase{"failed_on_a_time_out",
                "HT0004",
                4,
                "Receive File",
                {JobEnd::failed, 0x0100, {}, {}, 0, milliseconds(6000)},
                "job: HT0004 on box 4, Receive File, 0 files, 0 bytes, 6.0 s, Error end, error "
                "Time Out (0x0100)"},
        JobCase{"parity_and_transfer_show_the_first_bit",
                "HT0001",
                2,
                "Transmit File",
                {JobEnd::failed, 0x0801, {{"P.LOD", 1}}, {}, 1, milliseconds(50)},
                "job: HT0001 on box 2, Transmit File, 1 file (\"P.LOD\" 1), 1 byte, 0.1 s, Error "
                "end, error Parity Error (0x0801)"},
        JobCase{"stopped_by_cancel",
                "HT0005",
                5,
                "AP Install",
                {JobEnd::stopped, 0, {{"APP.LOD", 2500}}, {}, 2500, milliseconds(300)},
                "job: HT0005 on box 5, AP Install, 1 file (\"APP.LOD\" 2500), 2500 bytes, 0.3 s, "
                "Stopped"},
        JobCase{"cut_by_a_fatal_error",
                "HT0006",
                6,
                "Transmit File",
                {JobEnd::cutByFatalError, 0, {}, {}, 0, milliseconds(0)},
                "job: HT0006 on box 6, Transmit File, 0 files, 0 bytes, 0.0 s, cut by a fatal "
                "error"},
        JobCase{"host_files_kept_back",
                "HT0002",
                1,
                "Transmit File",
                {JobEnd::done,
                 0,
                 {{"ORDERS.DAT", 900}},
                 {"HOSTPC.INI", "VDHOST.LOG"},
                 900,
                 milliseconds(400)},
                "job: HT0002 on box 1, Transmit File, 1 file (\"ORDERS.DAT\" 900), 900 bytes, not "
                "sent as the host's own: \"HOSTPC.INI\", \"VDHOST.LOG\", 0.4 s, Done, no error"},
        JobCase{"box_unknown",
                "HT0009",
                0,
                "no job",
                {JobEnd::failed, 0, {}, {}, 0, milliseconds(0)},
                "job: HT0009, no job, 0 files, 0 bytes, 0.0 s, Error end, no error"}),
    testing::rowName);

TEST(RunRecordTexts, an_ht_released_as_delivered_and_a_lost_line_have_lines_of_their_own) {
    ConnInfo record;
    record.htId = "HT0003";
    // Further bits are set above the low byte, and the text must still find box 7 there.
    record.extraValue = extraDeliveredBit | (0x12 << 8) | 7;
    EXPECT_EQ(releasedDeliveredText(record),
              "HT HT0003 on box 7 released: its job was already delivered");
    EXPECT_EQ(lineLostText("COM2"), "line lost: COM2 (device gone or hung up)");
}

// A box separates its lines with a carriage return, which would break the rule of one record line
// per event. It becomes a slash between blanks, and the title is left out.
TEST(RunRecordTexts, box_shows_its_two_lines_on_one) {
    EXPECT_EQ(boxShownText({"VARDOMAT", "Open error\rCOM0", PromptButtons::ok}),
              "box shown: Open error / COM0");
}

// The last argument says whether the run was unattended, and without it the exit code is left out
// of the line. A fatal error is the exception: it reports its code in both cases and speaks of the
// end of the program, not of the run.
TEST(RunRecordTexts, run_end_gives_the_exit_code_of_an_unattended_run_only) {
    EXPECT_EQ(runEndText(RunOutcome::someHtFailed, 4, true),
              "run end: at least one HT's job failed, exit code 4");
    EXPECT_EQ(runEndText(RunOutcome::openFailed, 2, true),
              "run end: the line could not be opened, exit code 2");
    EXPECT_EQ(runEndText(RunOutcome::lineLost, 3, true), "run end: the line was lost, exit code 3");
    EXPECT_EQ(runEndText(RunOutcome::normalEnd, 0, false), "run end: normal end");
    // A fatal error ends the program, also one started from the menu.
    EXPECT_EQ(runEndText(RunOutcome::fatalError, 1, false),
              "program end: fatal error, exit code 1");
}

// The stamp takes 19 characters and a blank follows, so the text of a line begins at position 20.
// The pattern allows a single line end, at the very end, so two lines run together do not match.
const std::regex stampedLine(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d [^\n]*\n)");

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // getline drops the line end, and putting it back lets the pieces be compared with the
        // file and the copy as they stand. A last piece without a line end gets one too.
        lines.push_back(line + "\n");
    }
    return lines;
}

// The copy is passed as a pointer, which may be null, and the error stream by reference. Both
// belong to the fixture, so they outlive the record object that a test creates.
class RunRecordFileTest : public ::testing::Test {
  protected:
    test_support::TempDir dir;
    std::ostringstream copy;
    std::ostringstream errors;
};

TEST_F(RunRecordFileTest, appends_stamped_whole_lines_and_copies_them) {
    // The older line shows that an existing record is added to, not replaced.
    dir.write("VDHOST.LOG", "2026-01-01 00:00:00 an older line\n");
    RunRecordFile file((dir / "VDHOST.LOG").string(), &copy, errors);
    file.write("run start: one");
    file.write("run end: two");
    const std::vector<std::string> lines = linesOf(dir.read("VDHOST.LOG"));
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[0], "2026-01-01 00:00:00 an older line\n");
    EXPECT_TRUE(std::regex_match(lines[1], stampedLine)) << lines[1];
    EXPECT_TRUE(lines[1].ends_with(" run start: one\n"));
    EXPECT_TRUE(lines[2].ends_with(" run end: two\n"));
    // The copy gets the lines with the same stamps as the file, but not the older line that was
    // there before.
    EXPECT_EQ(copy.str(), lines[1] + lines[2]);
    EXPECT_EQ(errors.str(), "");
}

TEST_F(RunRecordFileTest, moves_a_full_record_aside_once_and_starts_afresh) {
    // Ten bytes are left below the cap, while the stamped line needs 20 + 24 + 1 = 45, so the old
    // record has to be moved aside first.
    const std::string full(runRecordCap - 10, 'x');
    dir.write("VDHOST.LOG", full);
    // A record moved aside earlier is replaced, which is why no VDHOST.LOG.2 may appear and at
    // most two files exist.
    dir.write("VDHOST.LOG.1", "the oldest lines");
    RunRecordFile file((dir / "VDHOST.LOG").string(), nullptr, errors);
    file.write("a line that does not fit");
    EXPECT_EQ(dir.read("VDHOST.LOG.1"), full);
    EXPECT_TRUE(dir.read("VDHOST.LOG").ends_with(" a line that does not fit\n"));
    EXPECT_EQ(linesOf(dir.read("VDHOST.LOG")).size(), 1U);
    EXPECT_FALSE(fs::exists(dir / "VDHOST.LOG.2"));
}

TEST_F(RunRecordFileTest, keeps_a_record_below_its_cap_in_place) {
    // Here 100 bytes are left, and the stamped line takes 20 + 5 + 1 = 26, so the record stays
    // where it is.
    const std::string almost(runRecordCap - 100, 'x');
    dir.write("VDHOST.LOG", almost);
    RunRecordFile file((dir / "VDHOST.LOG").string(), nullptr, errors);
    file.write("short");
    EXPECT_FALSE(fs::exists(dir / "VDHOST.LOG.1"));
    EXPECT_TRUE(dir.read("VDHOST.LOG").starts_with(almost));
}

struct UnwritableCase {
    const char* name;
    std::string path;  // inside the test folder
};

class UnwritableRecordTest : public RunRecordFileTest,
                             public ::testing::WithParamInterface<UnwritableCase> {};

// Two lines are written to a path that cannot be opened. The failure must neither stop the program
// nor be repeated on the error stream for the second line, and the copy must not depend on the
// file.
TEST_P(UnwritableRecordTest, is_said_once_and_the_copy_still_gets_every_line) {
    // The obstacles are made for all rows: a folder where the record should be, and a plain file
    // where its folder should be. The third row needs nothing, as its folder is simply missing.
    fs::create_directory(dir / "a_folder");
    dir.write("a_file", "");
    const std::string path = (dir / GetParam().path).string();
    RunRecordFile file(path, &copy, errors);
    file.write("one");
    file.write("two");
    EXPECT_EQ(linesOf(copy.str()).size(), 2U);
    const std::vector<std::string> said = linesOf(errors.str());
    // The count is checked first, because the line is then read by its index.
    ASSERT_EQ(said.size(), 1U) << errors.str();
    EXPECT_TRUE(said[0].starts_with("vdhost: the run record " + path + " cannot be written ("))
        << said[0];
}

INSTANTIATE_TEST_SUITE_P(Paths, UnwritableRecordTest,
                         ::testing::Values(UnwritableCase{"a_folder", "a_folder"},
                                           UnwritableCase{"under_a_file", "a_file/VDHOST.LOG"},
                                           UnwritableCase{"missing_folder", "none/VDHOST.LOG"}),
                         testing::rowName);

#if !defined(_WIN32)
// A write that waits is released after a while by a reader that drains the FIFO, so a fault
// shows as a failed check instead of a test that never ends.
void expectNoWait(const fs::path& fifo, const std::function<void()>& writes) {
    // The writes run in a thread of their own, so that this one can give up waiting for them after
    // ten seconds.
    std::future<void> done = std::async(std::launch::async, writes);
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
        ADD_FAILURE() << "the record waits for a reader";
        // Opening the read end without waiting releases a writer stuck in its open call, and the
        // reads below make room for one stuck in a write.
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        std::array<char, 4096> sink{};
        // The loop goes on until the thread is done. The future of an async call waits for its
        // thread when destroyed, so leaving earlier would hang the test all the same.
        while (done.wait_for(std::chrono::milliseconds(10)) == std::future_status::timeout) {
            while (::read(reader, sink.data(), sink.size()) > 0) {
            }
        }
        ::close(reader);
    }
    // Passes on an exception thrown in the other thread, which would otherwise go unnoticed.
    done.get();
}

// A full disk takes part of a line and then refuses the rest. A limit on the size of files a
// process may write does the same to one child process: its first line fits, its second only in
// part; then the limit is lifted and a third line comes.
TEST_F(RunRecordFileTest, a_line_that_fits_only_in_part_is_taken_off_again) {
    const fs::path record = dir / "VDHOST.LOG";
    dir.write("VDHOST.LOG", "2026-01-01 00:00:00 an older line\n");
    // The limit holds for a whole process, so it is set in a child; in this process it would also
    // hit the files of the test program.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Going over the limit raises this signal, which ends the process by default. Ignored, it
        // lets the write fail with an error the record can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        std::ostringstream said;
        RunRecordFile file(record.string(), nullptr, said);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // The older line has 34 bytes, so files may grow to 94. Only the soft limit is lowered;
        // the hard one stays, because a process without privileges could not raise it again for
        // the third line.
        const rlimit small{static_cast<rlim_t>(fs::file_size(record)) + 60, limit.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &small);
        // This line takes 20 + 15 + 1 = 36 bytes and brings the file to 70.
        file.write("run start: fits");
        // Only 24 bytes are left, enough for the stamp and the first few characters. That piece
        // has to be cut off again, or the third line would be joined to it.
        file.write("job: HT0001 on box 1, Receive File, a line too long for what is left");
        ::setrlimit(RLIMIT_FSIZE, &limit);
        file.write("run end: after the disk had room again");
        // A failed check in the child would not reach the test program, so the result is worked
        // out here and handed over as the exit code.
        const bool saidOnce = said.str().starts_with("vdhost: the run record " + record.string() +
                                                     " cannot be written (") &&
                              linesOf(said.str()).size() == 1;
        // Leaves without destructors or exit handlers, so the child does not remove the temporary
        // folder or finish the test run a second time.
        std::_Exit(saidOnce ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit code, so this has to hold before the code is read.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failure is said once";

    const std::vector<std::string> lines = linesOf(dir.read("VDHOST.LOG"));
    // The older line, the one that fitted and the one written after the limit was lifted. A fourth
    // or a joined line would mean that the piece was left behind.
    ASSERT_EQ(lines.size(), 3U) << dir.read("VDHOST.LOG");
    EXPECT_EQ(lines[0], "2026-01-01 00:00:00 an older line\n");
    for (const std::string& line : {lines[1], lines[2]}) {
        EXPECT_TRUE(std::regex_match(line, stampedLine)) << line;
    }
    EXPECT_EQ(lines[1].substr(20), "run start: fits\n");
    EXPECT_EQ(lines[2].substr(20), "run end: after the disk had room again\n");
}

TEST_F(RunRecordFileTest, a_fifo_nobody_reads_never_holds_the_program) {
    const fs::path fifo = dir / "VDHOST.LOG";
    // Opening a FIFO for writing normally waits until someone opens it for reading, and here
    // nobody does.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    RunRecordFile file(fifo.string(), &copy, errors);

    expectNoWait(fifo, [&] {
        file.write("one");
        file.write("two");
    });

    // The copy must have both lines, though neither could go into the FIFO.
    EXPECT_EQ(linesOf(copy.str()).size(), 2U);
    EXPECT_TRUE(errors.str().starts_with("vdhost: the run record " + fifo.string() +
                                         " cannot be written ("))
        << errors.str();
}

// A reader that stops reading fills the pipe; the lines beyond are lost, never waited for.
TEST_F(RunRecordFileTest, a_fifo_whose_reader_stopped_reading_never_holds_the_program) {
    const fs::path fifo = dir / "VDHOST.LOG";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The read end opens at once even without a writer. It has to stay open until the writes are
    // done, because a pipe without a reader fails in another way than a full one.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    RunRecordFile file(fifo.string(), nullptr, errors);

    expectNoWait(fifo, [&] {
        // With stamp and line end a line has 121 bytes, so 2000 of them make 242000, well above
        // the 65536 a pipe holds by default on Linux.
        for (int i = 0; i < 2000; ++i) {
            file.write(std::string(100, 'x'));
        }
    });

    ::close(reader);
    EXPECT_THAT(errors.str(), ::testing::HasSubstr("cannot be written"));
}
#endif

TEST_F(RunRecordFileTest, turned_off_writes_no_file_but_the_copy) {
    // Without a path the record has no file, yet the line still gets its stamp and goes to the
    // copy, and nothing is reported as an error.
    RunRecordFile file(std::nullopt, &copy, errors);
    file.write("one");
    EXPECT_TRUE(std::regex_match(copy.str(), stampedLine));
    EXPECT_TRUE(fs::is_empty(dir.path()));
    EXPECT_EQ(errors.str(), "");
}

}  // namespace
}  // namespace vdhost
