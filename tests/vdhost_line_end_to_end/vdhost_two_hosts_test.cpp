// Two vdhost AUTO runs at once, as a scheduled run and an operator's start meet: in one start
// folder the second refuses before it touches the folder's files; on one line it cannot open the
// line. Either way the first run goes on and ends as it would alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <filesystem>
#include <string>

#include "ht_emulator_process.h"
#include "test_support/temp_dir.h"
#include "vdhost/append_journal.h"
#include "vdhost_process.h"

namespace vdhost_e2e {
namespace {

using test_support::readFile;
using test_support::writeFile;
using ::testing::HasSubstr;

// The emulator plays an HT in box 2 only; the hosts poll box 1 alone and find nobody.
const std::vector<Ht> nobodyInBoxOne = {{2, "HT0009", "end", "ht", ""}};

class VdhostTwoHostsTest : public ::testing::Test {
  protected:
    void SetUp() override { fs::create_directories(dir.path() / "ht"); }

    // A host folder under name, in append mode, on one box that has no HT: its run polls until
    // it is stopped.
    fs::path hostFolder(const std::string& name) {
        const fs::path host = dir.path() / name;
        for (const char* folder : {"app", "recv", "send"}) {
            fs::create_directories(host / folder);
        }
        writeFile(host / "HOSTPC.INI", hostPcIni(host, "recv", 1, 3, true));
        writeFile(host / "HOSTPCID.INF", "HOSTPCID.INF\r\n&&&&&&,,,\r\n");
        return host;
    }

    // Starts a run in host and waits until it has opened the line (its record says so).
    void startPolling(QProcess& vdhost, const fs::path& host, const std::string& device) {
        ASSERT_TRUE(startHost(vdhost, host, hostEnvironment(device)));
        QDeadlineTimer limit(runLimitMs);
        while (readFile(host / "VDHOST.LOG").find("run start:") == std::string::npos &&
               vdhost.state() != QProcess::NotRunning && !limit.hasExpired()) {
            vdhost.waitForFinished(50);
        }
        ASSERT_EQ(vdhost.state(), QProcess::Running) << vdhost.readAllStandardError().toStdString();
    }

    // Runs a second host in host to its end; its exit code and what it said.
    static std::pair<int, std::string> secondRun(const fs::path& host, const std::string& device) {
        QProcess vdhost;
        EXPECT_TRUE(startHost(vdhost, host, hostEnvironment(device)));
        if (!vdhost.waitForFinished(runLimitMs)) {
            vdhost.kill();
            vdhost.waitForFinished();
            return {-1, "the second host did not end"};
        }
        return {vdhost.exitStatus() == QProcess::NormalExit ? vdhost.exitCode() : -1,
                vdhost.readAllStandardError().toStdString()};
    }

    static void expectNormalEnd(QProcess& vdhost) {
        vdhost.terminate();
        ASSERT_TRUE(vdhost.waitForFinished(runLimitMs));
        EXPECT_EQ(vdhost.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(vdhost.exitCode(), 0) << vdhost.readAllStandardError().toStdString();
    }

    test_support::TempDir dir;
};

// A reception whose files wait in TEMP to be appended: a second host in the folder would append
// them beside the first one, which does so at its next reception.
TEST_F(VdhostTwoHostsTest, a_second_host_in_the_start_folder_refuses_and_appends_nothing) {
    HtEmulator emulator(dir.path(), nobodyInBoxOne);
    const std::string device = emulator.device();
    ASSERT_FALSE(device.empty()) << emulator.output();
    const fs::path host = hostFolder("host");
    QProcess first;
    startPolling(first, host, device);

    writeFile(host / "recv/A.DAT", "kept\r\n");
    writeFile(host / "TEMP/A.DAT", "staged\r\n");
    ASSERT_FALSE(vdhost::ReceptionRecord(host / "TEMP")
                     .set({host / "recv", "HT0001 7", true, std::nullopt}));

    const auto [code, said] = secondRun(host, device);
    EXPECT_EQ(code, 6) << said;
    EXPECT_THAT(said, HasSubstr("Another vdhost is running in this folder (process " +
                                std::to_string(first.processId()) + ")"));
    EXPECT_EQ(readFile(host / "recv/A.DAT"), "kept\r\n");
    EXPECT_EQ(readFile(host / "TEMP/A.DAT"), "staged\r\n");
    EXPECT_EQ(first.state(), QProcess::Running);
    expectNormalEnd(first);
}

TEST_F(VdhostTwoHostsTest, a_second_host_on_the_line_cannot_open_it) {
    HtEmulator emulator(dir.path(), nobodyInBoxOne);
    const std::string device = emulator.device();
    ASSERT_FALSE(device.empty()) << emulator.output();
    QProcess first;
    startPolling(first, hostFolder("first"), device);

    const auto [code, said] = secondRun(hostFolder("second"), device);
    EXPECT_EQ(code, 2) << said;
    EXPECT_THAT(said, HasSubstr("Open error / COM0"));
    EXPECT_EQ(first.state(), QProcess::Running);
    expectNormalEnd(first);
    EXPECT_EQ(emulator.stop(), 0);
}

}  // namespace
}  // namespace vdhost_e2e
