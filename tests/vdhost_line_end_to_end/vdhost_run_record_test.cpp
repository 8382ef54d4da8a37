// The run record of whole unattended runs: vdhost AUTO without a screen, with our line library,
// against the HT emulator. The record must tell each event in one line, and a record that cannot
// be written must not change the run.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ht_emulator_process.h"
#include "test_support/temp_dir.h"
#include "test_support/terminal_program.h"
#include "vdhost_process.h"

namespace vdhost_e2e {
namespace {

using test_support::readFile;
using test_support::writeFile;

// Covers 20 characters with its closing space: 10 for the date, a space, 8 for the time, a space.
const std::regex stamp(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d )");

// The texts of the record's lines, each checked for its time stamp first.
std::vector<std::string> recordTexts(const std::string& record) {
    std::vector<std::string> texts;
    std::istringstream lines(record);
    for (std::string line; std::getline(lines, line);) {
        std::smatch found;
        // The position is checked too, because regex_search would also accept a stamp further
        // along the line.
        EXPECT_TRUE(std::regex_search(line, found, stamp) && found.position() == 0) << line;
        // Cuts off the 20 characters of the stamp. A shorter line has already failed the check
        // above; the min gives it an empty text, where substr would throw for a start past the
        // end.
        texts.push_back(line.substr(std::min<std::size_t>(20, line.size())));
    }
    return texts;
}

// The outcome of one ended run. An exitCode of -1 means that vdhost crashed or was killed, so it
// matches no exit code a test expects.
struct HostRun {
    int exitCode = -1;
    std::string err;
};

// Each test gets a fresh folder tree, calls settings() to write the host's INI file, then lets
// run() take vdhost from start to end. The record is read afterwards from host/VDHOST.LOG.
class VdhostRunRecordTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* folder :
             {"host/app", "host/recv", "host/send", "ht1", "ht2", "ht3", "ht4", "ht5", "ht_end"}) {
            fs::create_directories(dir / folder);
        }
        writeFile(dir / "host/HOSTPCID.INF", "HOSTPCID.INF\r\n&&&&&&,,,\r\n");
    }

    void settings(int boxes) {
        writeFile(dir / "host/HOSTPC.INI", hostPcIni(dir / "host", "recv", boxes, 1, false));
    }

    // Starts vdhost AUTO in host/ on the line; a run stopped from outside gets SIGTERM once
    // stopWhen holds.
    HostRun run(const std::string& device,
                const std::vector<std::pair<QString, QString>>& variables,
                HtEmulator* emulator = nullptr, const std::function<bool()>& stopWhen = {}) {
        QProcessEnvironment environment = hostEnvironment(device);
        // Inserted last, so a test's value replaces one that hostEnvironment set, or brings back
        // one it removed.
        for (const auto& [name, value] : variables) {
            environment.insert(name, value);
        }
        QProcess vdhost;
        EXPECT_TRUE(startHost(vdhost, dir / "host", environment));
        // Without a stop condition nothing ends the run from outside: vdhost has to finish by
        // itself within the limit.
        if (emulator != nullptr && stopWhen) {
            QDeadlineTimer limit(runLimitMs);
            // The loop also ends when vdhost has gone, the time is up or the emulator has nothing
            // more to read, so a condition that never comes true cannot hang the test.
            while (!stopWhen() && vdhost.state() != QProcess::NotRunning && !limit.hasExpired() &&
                   emulator->readMore()) {
            }
            vdhost.terminate();
        }
        if (!vdhost.waitForFinished(runLimitMs)) {
            vdhost.kill();
            // kill() only sends the signal; this waits for the process to end before its output
            // and exit status are read.
            vdhost.waitForFinished();
            ADD_FAILURE() << "vdhost did not end";
        }
        HostRun result;
        result.err = vdhost.readAllStandardError().toStdString();
        // QProcess gives a meaningful exit code only after a normal exit.
        result.exitCode = vdhost.exitStatus() == QProcess::NormalExit ? vdhost.exitCode() : -1;
        return result;
    }

    test_support::TempDir dir;
};

// Five HTs, one per box, cover a receive, a transmit, an install, a time-out and a transfer that
// is stopped. The record must hold exactly the expected lines, in that order.
TEST_F(VdhostRunRecordTest, tells_each_event_of_a_run_in_one_line) {
    writeFile(dir / "ht1/A.DAT", data(3000, 1));
    writeFile(dir / "ht1/B.TXT", data(1029, 2));
    writeFile(dir / "host/send/DOWN.DAT", data(900, 3));
    writeFile(dir / "host/app/APP.LOD", data(2500, 4));
    writeFile(dir / "host/app/APP.MAP", data(300, 5));
    // Paced at 19200 bit/s this takes half a minute: the run is stopped while it moves.
    writeFile(dir / "ht5/BIG.DAT", data(60000, 6));
    // One box for each HT of the emulator below.
    settings(5);
    HtEmulator emulator(dir.path(),
                        {{1, "HT0001", "send", "ht1", ""},
                         {2, "HT0002", "receive", "ht2", ""},
                         {3, "HT0003", "install", "ht3", ""},
                         {4, "HT0004", "send", "ht4", "silence"},
                         {5, "HT0005", "send", "ht5", ""}},
                        19200);
    const std::string device = emulator.device();
    ASSERT_FALSE(device.empty()) << emulator.output();

    // Once the failed job is recorded, the last HT's transfer is under way or about to start: the
    // stop ends it. (The emulator says its side of a job has ended before the host has.)
    const HostRun result = run(device, {}, &emulator, [this] {
        // Reads the record while vdhost is still running, so the test relies on each job's line
        // reaching the file when the job ends, not at the end of the run.
        return readFile(dir / "host/VDHOST.LOG").find("job: HT0004") != std::string::npos;
    });
    EXPECT_EQ(emulator.stop(), 0);
    EXPECT_EQ(result.exitCode, 5) << result.err << emulator.output();
    // Stderr is a pipe here, and nothing may appear on it; the terminal test below expects the
    // record's lines there.
    EXPECT_EQ(result.err, "");

    const std::vector<std::string> texts = recordTexts(readFile(dir / "host/VDHOST.LOG"));
    const std::string host = (dir / "host").string();
    // The byte totals are the sums of the file sizes written above: 3000 + 1029 = 4029 for HT0001
    // and 2500 + 300 = 2800 for HT0003.
    const std::vector<std::string> expected = {
        "run start: COM0, 19200 bit/s, 8 data bits, parity none, 1 stop bit, line 0300/02000/01, "
        "5 boxes, application \"" +
            host + "/app\", receive \"" + host + "/recv\", transmit \"" + host +
            "/send\", kind ALL, append off, HT ID file \"HOSTPCID.INF\" (1 entry)",
        "HT connected: HT0001 on box 1",
        "HT connected: HT0002 on box 2",
        "HT connected: HT0003 on box 3",
        "HT connected: HT0004 on box 4",
        "HT connected: HT0005 on box 5",
        "job: HT0001 on box 1, Receive File, 2 files (\"A.DAT\" 3000, \"B.TXT\" 1029), 4029 "
        "bytes, # s, Done, no error",
        "job: HT0002 on box 2, Transmit File, 1 file (\"DOWN.DAT\" 900), 900 bytes, # s, Done, "
        "no error",
        "job: HT0003 on box 3, AP Install, 2 files (\"APP.LOD\" 2500, \"APP.MAP\" 300), 2800 "
        "bytes, # s, Done, no error",
        "job: HT0004 on box 4, Receive File, 0 files, 0 bytes, # s, Error end, error Time Out "
        "(0x0100)",
        "job: HT0005 on box 5, Receive File, *, # s, Stopped",
        "run end: stopped during a file transfer, exit code 5",
    };
    // An assertion that ends the test, because the loop below uses the index of texts for expected
    // as well.
    ASSERT_EQ(texts.size(), expected.size()) << readFile(dir / "host/VDHOST.LOG");
    // "#" stands for a duration, "*" for what a stopped transfer had moved.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Escapes the regex characters of the literal text first, leaving "#" and "*" alone. The
        // placeholders follow, since escaping after them would spoil their patterns: "(0x0100)"
        // becomes "\(0x0100\)", and only then does "# s" become "\d+\.\d s", which matches "1.5
        // s".
        std::string pattern =
            std::regex_replace(expected[i], std::regex(R"([.()^$|+?\[\]\\])"), R"(\$&)");
        pattern = std::regex_replace(pattern, std::regex("# s"), R"(\d+\.\d s)");
        pattern = std::regex_replace(pattern, std::regex(R"(\*)"), ".*");
        // regex_match has to cover the whole text, so extra words at either end of a line fail
        // too.
        EXPECT_TRUE(std::regex_match(texts[i], std::regex(pattern))) << texts[i];
    }
}

// An append reception lands in TEMP beside the host's own files, which change during the job as
// well (the record of the job until its release is confirmed): the record names the HT's files
// only.
TEST_F(VdhostRunRecordTest, an_append_reception_lists_the_hts_files_only) {
    writeFile(dir / "host/HOSTPC.INI", hostPcIni(dir / "host", "recv", 1, 1, true));
    writeFile(dir / "ht1/LOG.DAT", data(1500, 8));
    HtEmulator emulator(dir.path(), {{1, "HT0001", "send", "ht1", "lose-release=1"},
                                     {1, "HTEND1", "end", "ht_end", ""}});
    const std::string device = emulator.device();
    ASSERT_FALSE(device.empty()) << emulator.output();

    const HostRun result = run(device, {});
    EXPECT_EQ(emulator.stop(), 0);
    EXPECT_EQ(result.exitCode, 0) << result.err << emulator.output();
    const std::vector<std::string> texts = recordTexts(readFile(dir / "host/VDHOST.LOG"));
    ASSERT_EQ(texts.size(), 5U) << readFile(dir / "host/VDHOST.LOG");
    EXPECT_TRUE(std::regex_match(texts[2], std::regex(R"(job: HT0001 on box 1, Receive File, 1 )"
                                                      R"(file \("LOG\.DAT" 1500\), 1500 bytes, )"
                                                      R"(\d+\.\d s, Done, no error)")))
        << texts[2];
}

TEST_F(VdhostRunRecordTest, failure_box_and_its_run_end_are_recorded) {
    settings(1);
    // The device path does not exist, so opening the line fails and vdhost ends without an
    // emulator or a stop.
    const HostRun result = run((dir / "no_such_line").string(), {});
    EXPECT_EQ(result.exitCode, 2);
    const std::vector<std::string> texts = recordTexts(readFile(dir / "host/VDHOST.LOG"));
    ASSERT_EQ(texts.size(), 3U) << readFile(dir / "host/VDHOST.LOG");
    EXPECT_TRUE(texts[0].starts_with("run start: COM0, 19200 bit/s")) << texts[0];
    EXPECT_EQ(texts[1], "box shown: Open error / COM0");
    EXPECT_EQ(texts[2], "run end: the line could not be opened, exit code 2");
}

TEST_F(VdhostRunRecordTest, auto_run_watched_on_a_terminal_shows_the_same_lines_there) {
    settings(1);
    std::vector<std::string> environment;
    // The terminal helper takes NAME=value strings, so the settings of hostEnvironment are built
    // again here by hand. The "=" in each prefix keeps variables whose names merely begin the same
    // way.
    for (const QString& variable : QProcessEnvironment::systemEnvironment().toStringList()) {
        if (!variable.startsWith(QStringLiteral("DISPLAY=")) &&
            !variable.startsWith(QStringLiteral("WAYLAND_DISPLAY=")) &&
            !variable.startsWith(QStringLiteral("VDHOST_LOG="))) {
            environment.push_back(variable.toStdString());
        }
    }
    environment.push_back("QT_QPA_PLATFORM=offscreen");
    environment.push_back("VDHOST_TLKDRV=" RECORDING_TLKDRV);
    environment.push_back("TLKDRV_PORT0=" + (dir / "no_such_line").string());

    const test_support::TerminalRun run =
        test_support::runWithStderrOnTerminal(VDHOST_PROGRAM, {"AUTO"}, dir / "host", environment,
                                              std::chrono::seconds(runLimitMs / 1000));
    EXPECT_EQ(run.exitCode, 2) << run.terminal;
    const std::string record = readFile(dir / "host/VDHOST.LOG");
    // The same failed open as in the test above, hence three lines again; the assertion also keeps
    // the loop below from passing on an empty record.
    ASSERT_EQ(recordTexts(record).size(), 3U) << record;
    std::istringstream lines(record);
    for (std::string line; std::getline(lines, line);) {
        // The line is looked up with its time stamp, so the terminal must show the very same stamp
        // as the file.
        EXPECT_NE(run.terminal.find(line + "\n"), std::string::npos) << line << " not in\n"
                                                                     << run.terminal;
    }
}

// True once a file is being received into folder: the line library writes it under a hidden
// name until it is whole.
bool receptionUnderWay(const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().filename().string().starts_with(".")) {
            return true;
        }
    }
    return false;
}

// The emulator is killed in the middle of the first HT's transfer, and its pseudo-terminal goes
// with it, as when the adapter is pulled out. No job is started on the dead line: the second HT
// keeps its file, and the record names the lost line instead of unread records.
TEST_F(VdhostRunRecordTest, a_line_lost_in_a_job_is_named_and_no_job_follows_it) {
    writeFile(dir / "ht1/BIG.DAT", data(60000, 8));
    writeFile(dir / "ht2/SMALL.DAT", data(100, 9));
    settings(2);
    HtEmulator emulator(
        dir.path(), {{1, "HT0001", "send", "ht1", ""}, {2, "HT0002", "send", "ht2", ""}}, 19200);
    const std::string device = emulator.device();
    ASSERT_FALSE(device.empty()) << emulator.output();
    QProcess vdhost;
    ASSERT_TRUE(startHost(vdhost, dir / "host", hostEnvironment(device)));

    QDeadlineTimer limit(runLimitMs);
    while (!receptionUnderWay(dir / "host/recv") && !limit.hasExpired() && emulator.readMore()) {
    }
    ASSERT_TRUE(receptionUnderWay(dir / "host/recv")) << emulator.output();
    emulator.kill();
    if (!vdhost.waitForFinished(runLimitMs)) {
        vdhost.kill();
        vdhost.waitForFinished();
        FAIL() << "vdhost did not end";
    }

    EXPECT_EQ(vdhost.exitCode(), 3) << vdhost.readAllStandardError().toStdString();
    EXPECT_FALSE(fs::exists(dir / "host/recv/SMALL.DAT"));
    const std::vector<std::string> texts = recordTexts(readFile(dir / "host/VDHOST.LOG"));
    ASSERT_EQ(texts.size(), 7U) << readFile(dir / "host/VDHOST.LOG");
    EXPECT_EQ(texts[1], "HT connected: HT0001 on box 1");
    EXPECT_EQ(texts[2], "HT connected: HT0002 on box 2");
    EXPECT_TRUE(texts[3].starts_with("job: HT0001 on box 1, Receive File, 0 files, 0 bytes, "))
        << texts[3];
    EXPECT_TRUE(texts[3].ends_with(", Error end, error Fatal Error (0x0010)")) << texts[3];
    EXPECT_EQ(texts[4], "line lost: COM0 (device gone or hung up)");
    EXPECT_EQ(texts[5], "box shown: Open error / COM0: the line failed (device gone or hung up)");
    EXPECT_EQ(texts[6], "run end: the line was lost, exit code 3");
}

// One record path that cannot be opened for writing; name becomes the end of the test's name.
struct UnwritableCase {
    const char* name;
    std::string record;  // relative to the test folder
};

class VdhostUnwritableRecordTest : public VdhostRunRecordTest,
                                   public ::testing::WithParamInterface<UnwritableCase> {};

// Tests run as root, which a read-only file does not stop: a folder, or a path under a file, does.
TEST_P(VdhostUnwritableRecordTest, leaves_the_run_and_its_result_unchanged_and_is_said_once) {
    fs::create_directory(dir / "a_folder");
    writeFile(dir / "a_file", "");
    writeFile(dir / "ht1/A.DAT", data(3000, 7));
    settings(1);
    // Both entries use box 1. The run gets no stop condition, so it must end by itself after these
    // visits, with exit code 0.
    HtEmulator emulator(dir.path(),
                        {{1, "HT0001", "send", "ht1", ""}, {1, "HTEND1", "end", "ht_end", ""}});
    const std::string device = emulator.device();
    ASSERT_FALSE(device.empty()) << emulator.output();
    const std::string record = (dir / GetParam().record).string();

    const HostRun result =
        run(device, {{QStringLiteral("VDHOST_LOG"), QString::fromStdString(record)}});
    EXPECT_EQ(emulator.stop(), 0);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(readFile(dir / "host/recv/A.DAT"), data(3000, 7));
    // The reason in the parentheses is left open, as it differs between the two cases.
    EXPECT_TRUE(result.err.starts_with("vdhost: the run record " + record + " cannot be written ("))
        << result.err;
    // One newline means one message, although the run has several events to record.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    // The default record must not appear as a substitute for the one that failed.
    EXPECT_FALSE(fs::exists(dir / "host/VDHOST.LOG"));
}

INSTANTIATE_TEST_SUITE_P(Records, VdhostUnwritableRecordTest,
                         ::testing::Values(UnwritableCase{"a_folder", "a_folder"},
                                           UnwritableCase{"under_a_file", "a_file/VDHOST.LOG"}),
                         [](const ::testing::TestParamInfo<UnwritableCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // the path in record could not serve as the name.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace vdhost_e2e
