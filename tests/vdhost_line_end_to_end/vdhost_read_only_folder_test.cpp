// A receive folder that cannot be written in append mode: the HT's job fails without its files
// being taken, the HT is released and keeps them, and once the folder is writable again a later
// visit of the HT appends them once. The tests run as root, which file modes do not stop, so the
// folder is mounted read-only in a mount namespace of vdhost's own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDeadlineTimer>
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
using ::testing::HasSubstr;

// Mounts "$1" read-only over itself, then runs the rest of the command line.
const char* const readOnlyMount =
    "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" && shift && exec \"$@\"";

// unshare's options for a private mount namespace: as root alone, else inside a user namespace
// that maps this user to root.
QStringList namespaceOptions() {
    QStringList options;
    if (::geteuid() != 0) {
        options << QStringLiteral("--map-root-user");
    }
    options << QStringLiteral("--mount") << QStringLiteral("--propagation")
            << QStringLiteral("private") << QStringLiteral("sh") << QStringLiteral("-c")
            << QString::fromLatin1(readOnlyMount) << QStringLiteral("sh");
    return options;
}

// True when folder can be made read-only that way here, checked by failing to write into it.
bool readOnlyMountWorks(const fs::path& folder) {
    QProcess probe;
    probe.start(QStringLiteral("unshare"), namespaceOptions()
                                               << QString::fromStdString(folder.string())
                                               << QStringLiteral("sh") << QStringLiteral("-c")
                                               << QStringLiteral("! echo 2>/dev/null >\"$0/probe\"")
                                               << QString::fromStdString(folder.string()));
    return probe.waitForFinished(runLimitMs) && probe.exitStatus() == QProcess::NormalExit &&
           probe.exitCode() == 0 && !fs::exists(folder / "probe");
}

class VdhostReadOnlyFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* folder : {"host/app", "host/recv", "host/send", "ht1"}) {
            fs::create_directories(dir / folder);
        }
        writeFile(dir / "host/HOSTPC.INI", hostPcIni(dir / "host", "recv", 1, 3, true));
        writeFile(dir / "host/HOSTPCID.INF", "HOSTPCID.INF\r\n&&&&&&,,,\r\n");
        writeFile(dir / "host/recv/LOG.DAT", kept);
        writeFile(dir / "ht1/LOG.DAT", sent);
    }

    // One visit of HT0001, which sends LOG.DAT; the run is stopped once the HT is released. The
    // exit code of vdhost.
    int visit(QProcess& vdhost, HtEmulator& emulator) {
        QDeadlineTimer limit(runLimitMs);
        while (countOf(emulator.output(), "HT0001 released") == 0 &&
               vdhost.state() != QProcess::NotRunning && !limit.hasExpired() &&
               emulator.readMore()) {
        }
        vdhost.terminate();
        if (!vdhost.waitForFinished(runLimitMs)) {
            vdhost.kill();
            vdhost.waitForFinished();
            ADD_FAILURE() << "vdhost did not end; the emulator said:\n" << emulator.output();
        }
        EXPECT_EQ(emulator.stop(), 0);
        return vdhost.exitStatus() == QProcess::NormalExit ? vdhost.exitCode() : -1;
    }

    test_support::TempDir dir;
    const std::string kept = "kept lines\r\n";
    const std::string sent = data(1500, 41);
};

TEST_F(VdhostReadOnlyFolderTest, fails_the_job_and_takes_the_files_once_it_is_writable) {
    if (!readOnlyMountWorks(dir / "host/recv")) {
        GTEST_SKIP() << "no private mount namespace here (unshare --mount is not allowed)";
    }
    {
        HtEmulator emulator(dir.path(), {{1, "HT0001", "send", "ht1", ""}});
        const std::string device = emulator.device();
        ASSERT_FALSE(device.empty()) << emulator.output();
        QProcess vdhost;
        vdhost.setProcessEnvironment(hostEnvironment(device));
        vdhost.setWorkingDirectory(QString::fromStdString((dir / "host").string()));
        vdhost.start(QStringLiteral("unshare"),
                     namespaceOptions()
                         << QString::fromStdString((dir / "host/recv").string())
                         << QStringLiteral(VDHOST_PROGRAM) << QStringLiteral("AUTO"));
        ASSERT_TRUE(vdhost.waitForStarted());
        EXPECT_EQ(visit(vdhost, emulator), 4) << vdhost.readAllStandardError().toStdString();
        EXPECT_THAT(readFile(dir / "host/VDHOST.LOG"),
                    HasSubstr("job: HT0001 on box 1, Receive File"));
        EXPECT_THAT(readFile(dir / "host/VDHOST.LOG"),
                    HasSubstr("Error end, error File Open Error (0x1000)"))
            << "a red label, file open";
        EXPECT_EQ(countOf(emulator.output(), "HT0001 send:"), 0) << "its files were not taken";
    }
    EXPECT_EQ(readFile(dir / "host/recv/LOG.DAT"), kept);
    for (const auto& entry : fs::directory_iterator(dir / "host/TEMP")) {
        EXPECT_FALSE(entry.is_regular_file() && !entry.path().filename().string().starts_with('.'))
            << entry.path() << " was taken";
    }

    HtEmulator emulator(dir.path(), {{1, "HT0001", "send", "ht1", ""}});
    const std::string device = emulator.device();
    ASSERT_FALSE(device.empty()) << emulator.output();
    QProcess vdhost;
    ASSERT_TRUE(startHost(vdhost, dir / "host", hostEnvironment(device)));
    EXPECT_EQ(visit(vdhost, emulator), 0) << vdhost.readAllStandardError().toStdString();
    EXPECT_EQ(readFile(dir / "host/recv/LOG.DAT"), kept + sent) << "appended once";
    EXPECT_EQ(readFile(dir / "ht1/LOG.DAT"), sent) << "the HT kept its file";
}

}  // namespace
}  // namespace vdhost_e2e
