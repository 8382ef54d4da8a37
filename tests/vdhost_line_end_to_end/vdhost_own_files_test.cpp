// A whole vdhost AUTO run with the settings it makes for itself on its first start: all three
// folders are its start folder, the kind is ALL. A transmission and an install then send from the
// folder that holds the host's settings, its HT ID file, its run records and its hidden files;
// the HTs get the files meant for them and none of the host's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <string>
#include <vector>

#include "ht_emulator_process.h"
#include "test_support/temp_dir.h"
#include "vdhost_process.h"

namespace vdhost_e2e {
namespace {

using test_support::readFile;
using test_support::writeFile;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

struct OwnFilesCase {
    const char* name;
    std::string record;                // VDHOST_LOG, empty to leave it unset
    std::vector<std::string> records;  // the record files in the start folder after the run
};

void PrintTo(const OwnFilesCase& row, std::ostream* out) {
    *out << row.name;
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class VdhostOwnFilesTest : public ::testing::TestWithParam<OwnFilesCase> {
  protected:
    test_support::TempDir dir;
};

TEST_P(VdhostOwnFilesTest, a_send_from_the_start_folder_leaves_the_hosts_files_there) {
    const fs::path host = dir.path() / "host";
    for (const char* folder : {"host", "ht1", "ht2", "ht_end"}) {
        fs::create_directories(dir.path() / folder);
    }
    writeFile(host / "ORDERS.DAT", data(2100, 1));
    writeFile(host / "PRICES.TXT", data(700, 2));
    writeFile(host / ".hidden.DAT", "hidden");
    // What earlier runs left: the older part of the record (and, with the record named
    // otherwise, the default record of the runs before).
    writeFile(host / "VDHOST.LOG.1", "older record");
    writeFile(host / "VDHOST.LOG", "earlier record\n");
    if (!GetParam().record.empty()) {
        writeFile(host / (GetParam().record + ".1"), "older record");
    }
    HtEmulator emulator(dir.path(), {{1, "HT0002", "receive", "ht1", ""},
                                     {2, "HT0003", "install", "ht2", ""},
                                     {1, "HTEND1", "end", "ht_end", ""}});
    const std::string device = emulator.device();
    ASSERT_FALSE(device.empty()) << emulator.output();

    QProcessEnvironment environment = hostEnvironment(device);
    if (!GetParam().record.empty()) {
        environment.insert(QStringLiteral("VDHOST_LOG"), QString::fromStdString(GetParam().record));
    }
    QProcess vdhost;
    ASSERT_TRUE(startHost(vdhost, host, environment));
    const bool ended = vdhost.waitForFinished(runLimitMs);
    if (!ended) {
        vdhost.kill();
        vdhost.waitForFinished();
    }
    EXPECT_EQ(emulator.stop(), 0);
    ASSERT_TRUE(ended) << "vdhost did not end; the emulator said:\n" << emulator.output();
    EXPECT_EQ(vdhost.exitCode(), 0)
        << vdhost.readAllStandardError().toStdString() << emulator.output();

    const std::string record =
        readFile(host / (GetParam().record.empty() ? "VDHOST.LOG" : GetParam().record));
    ASSERT_THAT(record, HasSubstr("kind ALL")) << "the settings it made: " << record;
    for (const char* ht : {"ht1", "ht2"}) {
        EXPECT_THAT(namesIn(dir.path() / ht), ElementsAre("ORDERS.DAT", "PRICES.TXT")) << ht;
        EXPECT_TRUE(readFile(dir.path() / ht / "ORDERS.DAT") == data(2100, 1)) << ht;
        EXPECT_TRUE(readFile(dir.path() / ht / "PRICES.TXT") == data(700, 2)) << ht;
    }
    EXPECT_THAT(emulator.output(),
                HasSubstr("box 1 HT0002 receive: announced 2 files, 2800 bytes"));
    EXPECT_THAT(emulator.output(),
                HasSubstr("box 2 HT0003 install: announced 2 files, 2800 bytes"));
    for (const char* job : {"job: HT0002 on box 1, Transmit File, 2 files",
                            "job: HT0003 on box 2, AP Install, 2 files"}) {
        EXPECT_THAT(record, HasSubstr(job)) << record;
    }
    EXPECT_THAT(record, HasSubstr("not sent as the host's own: \".hidden.DAT\", \"HOSTPCID.INF\""));
    for (const std::string& name : GetParam().records) {
        EXPECT_THAT(record, HasSubstr("\"" + name + "\"")) << name << " named as not sent";
    }
    EXPECT_THAT(record, Not(HasSubstr("Error end")));
}

INSTANTIATE_TEST_SUITE_P(
    Records, VdhostOwnFilesTest,
    ::testing::Values(OwnFilesCase{"default_record", "", {"VDHOST.LOG", "VDHOST.LOG.1"}},
                      OwnFilesCase{"record_named_by_the_environment",
                                   "RUNS.TXT",
                                   {"RUNS.TXT", "RUNS.TXT.1", "VDHOST.LOG", "VDHOST.LOG.1"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vdhost_e2e
