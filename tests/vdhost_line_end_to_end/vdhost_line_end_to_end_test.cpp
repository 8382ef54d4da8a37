// Whole unattended runs: the real vdhost program in AUTO mode, without a screen, with our line
// library, against the HT emulator over the pseudo-terminal pair the emulator makes. Each row is
// one run in a fresh folder; the files on both sides are compared byte for byte afterwards.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <filesystem>
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "ht_emulator_process.h"
#include "test_support/file_size_limit.h"
#include "test_support/temp_dir.h"
#include "vdhost_process.h"

namespace vdhost_e2e {
namespace {

using test_support::readFile;
using test_support::writeFile;
using ::testing::HasSubstr;
using ::testing::Not;

// Paths relative to the run's folder, and their whole content.
using Files = std::map<std::string, std::string>;

// Every folder a run may change: the host's three directories and staging folder, the HTs' own.
const std::vector<std::string> watchedFolders = {"host/app",  "host/recv", "host/send",
                                                 "host/TEMP", "ht1",       "ht2"};

// How the run is ended once the HTs are served.
enum class Stop { endRequest, sigterm };

struct Scenario {
    std::string name;
    std::vector<Ht> hts;
    Files before;   // in place before the run
    Files arrived;  // added or changed by the run; every other watched file stays as it was
    bool append = false;
    int retries = 3;
    Stop stop = Stop::endRequest;
    int exitCode = 0;
    std::vector<int> errorWords;  // one per job, in the order served
    std::vector<std::string> emulatorSays;
    std::string recvFolder = "recv";       // under host/; "." for the start folder itself
    std::vector<std::string> folders{};    // made before the run, besides the usual ones
    std::vector<std::string> gone{};       // files of `before` the run removes
    std::string errorBox{};                // what vdhost says on standard error; empty: nothing
    rlim_t fileSizeLimit = RLIM_INFINITY;  // a full disk for vdhost: no file of it grows past this
    std::string idFile = "HOSTPCID.INF";   // the HT ID file's name in HOSTPC.INI
    HostWindow window = HostWindow::offscreen;
};

// Test names and failure messages show the row's name, not its bytes.
void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

Files filesUnder(const fs::path& root) {
    Files found;
    for (const std::string& folder : watchedFolders) {
        if (!fs::is_directory(root / folder)) {
            continue;
        }
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            // The host's record of the reception whose files wait in TEMP, and its start
            // folder's lock.
            const fs::path name = entry.path().filename();
            if (entry.is_regular_file() && name != ".APPEND.RECEPTION" && name != ".VDHOST.LOCK") {
                found[fs::relative(entry.path(), root).generic_string()] = readFile(entry.path());
            }
        }
    }
    return found;
}

// The HTs a run serves: the scenario's, and the one that asks the host to end the run unless a
// signal ends it.
std::vector<Ht> htsOfRun(const Scenario& scenario) {
    std::vector<Ht> hts = scenario.hts;
    if (scenario.stop == Stop::endRequest) {
        hts.push_back({1, "HTEND1", "end", "ht_end", ""});
    }
    return hts;
}

int boxesFor(const std::vector<Ht>& hts) {
    int boxes = 1;
    for (const Ht& ht : hts) {
        boxes = std::max(boxes, ht.box);
    }
    return boxes;
}

// Every file the run should leave: what was there, with what arrived and without what went.
Files expectedFiles(const Scenario& scenario) {
    Files expected = scenario.before;
    for (const auto& [name, bytes] : scenario.arrived) {
        expected[name] = bytes;
    }
    for (const std::string& name : scenario.gone) {
        expected.erase(name);
    }
    return expected;
}

void expectFiles(const Files& expected, const Files& found) {
    for (const auto& [name, bytes] : expected) {
        const auto it = found.find(name);
        ASSERT_NE(it, found.end()) << name << " is missing";
        EXPECT_EQ(it->second.size(), bytes.size()) << name;
        EXPECT_TRUE(it->second == bytes) << name << " differs";
    }
    for (const auto& [name, bytes] : found) {
        EXPECT_TRUE(expected.contains(name)) << name << " should not be there";
    }
}

class VdhostLineEndToEndTest : public ::testing::TestWithParam<Scenario> {
  protected:
    // The folders and files in place before the run.
    void prepareFolders(const Scenario& scenario) const {
        const fs::path root = dir.path();
        for (const char* folder : {"host/app", "host/recv", "host/send", "ht1", "ht2", "ht_end"}) {
            fs::create_directories(root / folder);
        }
        for (const std::string& folder : scenario.folders) {
            fs::create_directories(root / folder);
        }
        for (const auto& [name, bytes] : scenario.before) {
            writeFile(root / name, bytes);
        }
    }

    // Once every HT has been served and released, and the host has read each job's error word
    // (its release answered by then), stops the run as a service manager does.
    void terminateWhenServed(QProcess& vdhost, HtEmulator& emulator, std::size_t htCount,
                             std::size_t jobCount) const {
        QDeadlineTimer limit(runLimitMs);
        const auto served = [&] {
            return countOf(emulator.output(), " released") >= static_cast<int>(htCount) &&
                   recordedErrorWords().size() >= jobCount;
        };
        while (!served() && vdhost.state() != QProcess::NotRunning && !limit.hasExpired() &&
               emulator.readMore()) {
        }
        vdhost.terminate();
    }

    // The error words the recording library saw the host read, one per job.
    std::vector<int> recordedErrorWords() const {
        std::vector<int> words;
        std::istringstream recorded(readFile(dir / "words"));
        for (int word = 0; recorded >> word;) {
            words.push_back(word);
        }
        return words;
    }

    test_support::TempDir dir;
};

TEST_P(VdhostLineEndToEndTest, auto_run_moves_the_files_and_ends_with_its_exit_code) {
    const Scenario& scenario = GetParam();
    if (scenario.window == HostWindow::moduleMissing && fs::exists(VDHOST_WINDOW_PACKAGE_MODULE)) {
        GTEST_SKIP() << "an installed window module would be found";
    }
    const fs::path root = dir.path();
    prepareFolders(scenario);
    const std::vector<Ht> hts = htsOfRun(scenario);
    const std::string settings = hostPcIni(root / "host", scenario.recvFolder, boxesFor(hts),
                                           scenario.retries, scenario.append, scenario.idFile);
    const std::string idFile = scenario.idFile + "\r\n&&&&&&,,,\r\n";
    writeFile(root / "host/HOSTPC.INI", settings);
    writeFile(root / "host" / scenario.idFile, idFile);

    HtEmulator emulator(root, hts);
    const std::string device = emulator.device();
    ASSERT_FALSE(device.empty()) << emulator.output();

    const fs::path program = scenario.window == HostWindow::moduleMissing
                                 ? programWithoutWindowModule(root / "bin")
                                 : fs::path(VDHOST_PROGRAM);
    QProcess vdhost;
    {
        // vdhost inherits the limit (and SIGXFSZ ignored), so its writes fail as on a full disk.
        const test_support::FileSizeLimit limit(scenario.fileSizeLimit);
        ASSERT_TRUE(startHost(vdhost, root / "host",
                              hostEnvironment(device, root / "words", scenario.window), program));
    }
    if (scenario.stop == Stop::sigterm) {
        terminateWhenServed(vdhost, emulator, hts.size(), scenario.errorWords.size());
    }
    const bool ended = vdhost.waitForFinished(runLimitMs);
    if (!ended) {
        vdhost.kill();
        vdhost.waitForFinished();
    }
    EXPECT_EQ(emulator.stop(), 0);
    ASSERT_TRUE(ended) << "vdhost did not end; the emulator said:\n" << emulator.output();

    std::string err = vdhost.readAllStandardError().toStdString();
    if (scenario.window == HostWindow::moduleMissing) {
        ASSERT_TRUE(err.starts_with(missingModuleNotice)) << err;
        err.erase(0, err.find('\n') + 1);
    }
    EXPECT_EQ(vdhost.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(vdhost.exitCode(), scenario.exitCode) << err << emulator.output();
    if (scenario.errorBox.empty()) {
        EXPECT_EQ(err, "") << "a run without a box writes nothing on standard error";
    } else {
        EXPECT_THAT(err, HasSubstr(scenario.errorBox));
    }
    EXPECT_EQ(readFile(root / "host/HOSTPC.INI"), settings) << "the host's own files stay";
    EXPECT_EQ(readFile(root / "host" / scenario.idFile), idFile);
    EXPECT_THAT(readFile(root / "host/VDHOST.LOG"), Not(HasSubstr("forged")));
    EXPECT_FALSE(fs::exists(root / "host/vdhost.log.1"));
    for (const std::string& line : scenario.emulatorSays) {
        EXPECT_THAT(emulator.output(), HasSubstr(line));
    }
    EXPECT_EQ(recordedErrorWords(), scenario.errorWords)
        << "the error words the host read, one per job";
    expectFiles(expectedFiles(scenario), filesUnder(root));
}

// A file whose last bytes are the padding byte of the last block: they must not be cut off.
const std::string paddedTail = data(130, 7) + "\x1a\x1a";

const Scenario scenarios[] = {
    {.name = "ht_sends_files",
     .hts = {{1, "HT0001", "send", "ht1", ""}},
     .before = {{"ht1/A.DAT", data(3000, 1)}, {"ht1/B.TXT", data(1029, 2)}},
     .arrived = {{"host/recv/A.DAT", data(3000, 1)}, {"host/recv/B.TXT", data(1029, 2)}},
     .errorWords = {0},
     .emulatorSays = {"box 1 HT0001 send: done 2 files"}},
    {.name = "host_sends_files",
     .hts = {{1, "HT0002", "receive", "ht1", ""}},
     .before = {{"host/send/P1.LOD", data(2100, 3)}, {"host/send/NOTE.TXT", paddedTail}},
     .arrived = {{"ht1/P1.LOD", data(2100, 3)}, {"ht1/NOTE.TXT", paddedTail}},
     .errorWords = {0},
     .emulatorSays = {"box 1 HT0002 receive: done 2 files"}},
    {.name = "append_mode_adds_to_existing_files",
     .hts = {{1, "HT0001", "send", "ht1", ""}},
     .before = {{"host/recv/LOG.DAT", "kept lines\r\n"},
                {"ht1/LOG.DAT", data(1500, 4)},
                {"ht1/NEW.DAT", data(200, 5)}},
     .arrived = {{"host/recv/LOG.DAT", "kept lines\r\n" + data(1500, 4)},
                 {"host/recv/NEW.DAT", data(200, 5)}},
     .append = true,
     .errorWords = {0},
     .emulatorSays = {"box 1 HT0001 send: done 2 files"}},
    {.name = "application_install_then_sigterm",
     .hts = {{1, "HT0003", "install", "ht1", ""}},
     .before = {{"host/app/APP.LOD", data(2500, 6)}, {"host/app/APP.MAP", data(300, 8)}},
     .arrived = {{"ht1/APP.LOD", data(2500, 6)}, {"ht1/APP.MAP", data(300, 8)}},
     .stop = Stop::sigterm,
     .errorWords = {0},
     .emulatorSays = {"box 1 HT0003 install: done 2 files", "box 1 HT0003 released"}},
    {.name = "two_boxes_one_sends_one_receives",
     .hts = {{1, "HT0001", "send", "ht1", ""}, {2, "HT0002", "receive", "ht2", ""}},
     .before = {{"ht1/UP.DAT", data(1100, 9)}, {"host/send/DOWN.DAT", data(900, 10)}},
     .arrived = {{"host/recv/UP.DAT", data(1100, 9)}, {"ht2/DOWN.DAT", data(900, 10)}},
     .stop = Stop::sigterm,
     .errorWords = {0, 0},
     .emulatorSays = {"box 1 HT0001 send: done 1 files", "box 2 HT0002 receive: done 1 files"}},
    // The end request comes in the same polling cycle as the two jobs: they are served first.
    {.name = "end_request_polled_with_two_jobs",
     .hts = {{1, "HT0001", "send", "ht1", ""},
             {2, "HT0002", "receive", "ht2", ""},
             {3, "HTEND3", "end", "ht_end", ""}},
     .before = {{"ht1/UP.DAT", data(1100, 12)}, {"host/send/DOWN.DAT", data(900, 13)}},
     .arrived = {{"host/recv/UP.DAT", data(1100, 12)}, {"ht2/DOWN.DAT", data(900, 13)}},
     .errorWords = {0, 0},
     .emulatorSays = {"box 1 HT0001 send: done 1 files", "box 2 HT0002 receive: done 1 files",
                      "box 1 HT0001 released", "box 2 HT0002 released"}},
    {.name = "lost_blocks_recovered_by_retries",
     .hts = {{1, "HT0001", "send", "ht1", "drop=2"}},
     .before = {{"ht1/A.DAT", data(3000, 11)}},
     .arrived = {{"host/recv/A.DAT", data(3000, 11)}},
     .errorWords = {0},
     .emulatorSays = {"box 1 HT0001 send: done 1 files"}},
    {.name = "damaged_answers_recovered_by_retries",
     .hts = {{1, "HT0002", "receive", "ht1", "corrupt=2"}},
     .before = {{"host/send/A.DAT", data(3000, 12)}},
     .arrived = {{"ht1/A.DAT", data(3000, 12)}},
     .errorWords = {0},
     .emulatorSays = {"box 1 HT0002 receive: done 1 files"}},
    {.name = "parity_errors_recovered_by_retries",
     .hts = {{1, "HT0002", "receive", "ht1", "parity=2"}},
     .before = {{"host/send/A.DAT", data(2000, 15)}},
     .arrived = {{"ht1/A.DAT", data(2000, 15)}},
     .errorWords = {0},
     .emulatorSays = {"box 1 HT0002 parity error", "box 1 HT0002 receive: done 1 files"}},
    {.name = "parity_errors_past_the_retries_end_red",
     .hts = {{1, "HT0001", "send", "ht1", "parity=2"}},
     .before = {{"ht1/A.DAT", data(3000, 16)}},
     .arrived = {},
     .retries = 1,
     .exitCode = 4,
     .errorWords = {0x0801},
     .emulatorSays = {"box 1 HT0001 parity error", "box 1 HT0001 released"}},
    {.name = "damaged_blocks_past_the_retries_end_red",
     .hts = {{1, "HT0001", "send", "ht1", "corrupt=8"}},
     .before = {{"ht1/A.DAT", data(3000, 13)}},
     .arrived = {},
     .retries = 1,
     .exitCode = 4,
     .errorWords = {0x0800},
     .emulatorSays = {"box 1 HT0001 send: failed"}},
    {.name = "silent_ht_past_the_retries_ends_red",
     .hts = {{1, "HT0001", "send", "ht1", "silence"}},
     .before = {{"ht1/A.DAT", data(3000, 14)}},
     .arrived = {},
     .retries = 1,
     .exitCode = 4,
     .errorWords = {0x0100},
     .emulatorSays = {"box 1 HT0001 send: failed"}},
};

// Mostly append mode: each HT file lands on its destination once, whatever the line, the disk or
// a hostile name does, and the host's own files stay as they are.
const Scenario appendScenarios[] = {
    {.name = "release_lost_past_the_retries",
     .hts = {{1, "HT0001", "send", "ht1", "lose-release=4"}},
     .before = {{"host/recv/LOG.DAT", "kept lines\r\n"}, {"ht1/LOG.DAT", data(1500, 20)}},
     .arrived = {{"host/recv/LOG.DAT", "kept lines\r\n" + data(1500, 20)}},
     .append = true,
     .errorWords = {0},
     .emulatorSays = {"box 1 HT0001 release lost", "box 1 HT0001 released"}},
    {.name = "release_lost_and_the_job_repeated",
     .hts = {{1, "HT0001", "send", "ht1", "lose-release=4,repeat-job"}},
     .before = {{"host/recv/LOG.DAT", "kept lines\r\n"}, {"ht1/LOG.DAT", data(1500, 21)}},
     .arrived = {{"host/recv/LOG.DAT", "kept lines\r\n" + data(1500, 21)}},
     .append = true,
     .errorWords = {0},
     .emulatorSays = {"box 1 HT0001 release lost", "box 1 HT0001 released"}},
    // The line is cut (and the release with it) just after the last file's end was confirmed:
    // the job fails with its files staged, and the HT's word at the next poll that its job is
    // delivered completes the reception at once.
    {.name = "line_cut_after_the_last_file_then_the_ht_says_delivered",
     .hts = {{1, "HT0001", "send", "ht1", "end-lost,lose-release=4"}},
     .before = {{"host/recv/LOG.DAT", "kept lines\r\n"}, {"ht1/LOG.DAT", data(1500, 24)}},
     .arrived = {{"host/recv/LOG.DAT", "kept lines\r\n" + data(1500, 24)}},
     .append = true,
     .exitCode = 4,
     .errorWords = {0x0100, 0},
     .emulatorSays = {"box 1 HT0001 send: failed", "box 1 HT0001 released"}},
    {.name = "a_temporary_a_killed_run_left_in_temp",
     .hts = {{1, "HT0001", "send", "ht1", ""}},
     .before = {{"host/TEMP/.BIG.BIN.Ab12Cd", data(1024, 22)}, {"ht1/LOG.DAT", data(100, 23)}},
     .arrived = {{"host/recv/LOG.DAT", data(100, 23)}},
     .append = true,
     .errorWords = {0},
     .emulatorSays = {"box 1 HT0001 send: done 1 files"},
     .gone = {"host/TEMP/.BIG.BIN.Ab12Cd"}},
    {.name = "settings_file_names_sent_into_the_start_folder",
     .hts = {{1, "HT0001", "send", "ht1", ""}},
     .before = {{"ht1/HOSTPC.INI", "hostile"}, {"ht1/HOSTPCID.INF", "hostile"}},
     .arrived = {},
     .exitCode = 4,
     .errorWords = {0x5000},
     .emulatorSays = {"box 1 HT0001 send: failed", "box 1 HT0001 released"},
     .recvFolder = "."},
    {.name = "run_record_names_sent_into_the_start_folder",
     .hts = {{1, "HT0001", "send", "ht1", ""}},
     .before = {{"ht1/VDHOST.LOG", "forged"}, {"ht1/vdhost.log.1", "forged"}},
     .arrived = {},
     .exitCode = 4,
     .errorWords = {0x5000},
     .emulatorSays = {"box 1 HT0001 send: failed", "box 1 HT0001 released"},
     .recvFolder = "."},
    {.name = "a_file_named_like_a_folder",
     .hts = {{1, "HT0001", "send", "ht1", ""}},
     .before = {{"ht1/SUB", data(700, 24)}},
     .arrived = {{"host/TEMP/QUARANTINE/SUB", data(700, 24)}},
     .append = true,
     .exitCode = 4,
     .errorWords = {0},
     .emulatorSays = {"box 1 HT0001 send: done 1 files", "box 1 HT0001 released"},
     .folders = {"host/recv/SUB"},
     .errorBox = "was set aside"},
    {.name = "a_full_disk",
     .hts = {{1, "HT0001", "send", "ht1", ""}},
     .before = {{"host/recv/LOG.DAT", data(3000, 25)}, {"ht1/LOG.DAT", data(1500, 26)}},
     .arrived = {{"host/TEMP/LOG.DAT", data(1500, 26)}},
     .append = true,
     .exitCode = 1,
     .errorWords = {},
     .emulatorSays = {"box 1 HT0001 send: done 1 files", "box 1 HT0001 released"},
     .errorBox = "Not enough free area",
     .fileSizeLimit = 4000},
    {.name = "an_id_file_of_its_own_name_sent_into_the_start_folder",
     .hts = {{1, "HT0001", "send", "ht1", ""}},
     .before = {{"ht1/IDS.INF", "hostile"}},
     .arrived = {},
     .exitCode = 4,
     .errorWords = {0x5000},
     .emulatorSays = {"box 1 HT0001 send: failed", "box 1 HT0001 released"},
     .recvFolder = ".",
     .idFile = "IDS.INF"},
    {.name = "an_id_file_of_its_own_name_sent_in_append_mode",
     .hts = {{1, "HT0001", "send", "ht1", ""}},
     .before = {{"ht1/ids.inf", "hostile"}},
     .arrived = {},
     .append = true,
     .exitCode = 4,
     .errorWords = {0x5000},
     .emulatorSays = {"box 1 HT0001 send: failed", "box 1 HT0001 released"},
     .recvFolder = ".",
     .idFile = "IDS.INF"},
    {.name = "a_receive_folder_that_is_the_staging_folder",
     .hts = {{1, "HT0001", "send", "ht1", ""}},
     .before = {{"ht1/A.DAT", data(300, 28)}},
     .arrived = {},
     .append = true,
     .exitCode = 1,
     .errorWords = {},
     .emulatorSays = {},
     .recvFolder = "TEMP",
     .folders = {"host/TEMP"},
     .errorBox = "Environment settingfile error"},
    {.name = "a_receive_folder_inside_the_staging_folder",
     .hts = {{1, "HT0001", "send", "ht1", ""}},
     .before = {{"ht1/A.DAT", data(300, 29)}},
     .arrived = {},
     .exitCode = 1,
     .errorWords = {},
     .emulatorSays = {},
     .recvFolder = "TEMP/IN",
     .folders = {"host/TEMP/IN"},
     .errorBox = "Environment settingfile error"},
};

// Runs of both tables again without the window: with no display named (nothing of it loaded), and
// with the program copied without its module.
std::vector<Scenario> withoutTheWindow() {
    const std::set<std::string> picked = {"ht_sends_files",
                                          "host_sends_files",
                                          "application_install_then_sigterm",
                                          "parity_errors_past_the_retries_end_red",
                                          "release_lost_past_the_retries",
                                          "a_full_disk"};
    std::vector<Scenario> rows;
    for (const auto& table :
         {std::span<const Scenario>(scenarios), std::span<const Scenario>(appendScenarios)}) {
        for (const Scenario& scenario : table) {
            if (!picked.contains(scenario.name)) {
                continue;
            }
            for (const auto& [window, suffix] :
                 {std::pair{HostWindow::noDisplay, "_with_no_display"},
                  std::pair{HostWindow::moduleMissing, "_without_the_window_module"}}) {
                Scenario row = scenario;
                row.name += suffix;
                row.window = window;
                rows.push_back(row);
            }
        }
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Windowless, VdhostLineEndToEndTest,
                         ::testing::ValuesIn(withoutTheWindow()),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             return info.param.name;
                         });

INSTANTIATE_TEST_SUITE_P(Append, VdhostLineEndToEndTest, ::testing::ValuesIn(appendScenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             return info.param.name;
                         });

INSTANTIATE_TEST_SUITE_P(Runs, VdhostLineEndToEndTest, ::testing::ValuesIn(scenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace vdhost_e2e

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
