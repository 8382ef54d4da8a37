// vdhost killed in the middle of its work, then started again on the same emulated HTs. Whatever
// the point of the kill, every destination must end as its old bytes followed by each received
// file exactly once, and in append mode no hidden file (the line library's temporaries, the
// host's append records) may ever show in the receive folder.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <filesystem>
#include <map>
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

// Paths relative to the test's folder, and their whole content.
using Files = std::map<std::string, std::string>;

// The emulator's pace while a reception is to be cut: a file of 64 KiB takes some six seconds, so
// the cut lands inside it however late the test process gets the processor.
constexpr int cutPace = 115200;

constexpr std::size_t mib = 1024 * 1024;

enum class Cut {
    // SIGKILL once a temporary of the watched file holds `at` bytes. The emulator is frozen first,
    // so the host gets no further than the block under way.
    killInReception,
    // vdhost dies at its first write past `at` bytes of a file (the kernel's SIGXFSZ, which it
    // does not handle: as a kill -9 at that byte). The watched destination must then hold exactly
    // `at` bytes, with the append's record beside the received files.
    endAtFileSize,
};

struct KillPoint {
    std::string name;
    std::vector<Ht> hts;
    Files before;
    Files received;  // the receive folder after the second run, in full
    Cut cut;
    std::string watched;  // the received file (killInReception) or the destination (endAtFileSize)
    std::uintmax_t at;
    bool append = true;
};

void PrintTo(const KillPoint& point, std::ostream* out) {
    *out << point.name;
}

// The regular files under folder by name; hidden ones too.
Files filesIn(const fs::path& folder) {
    Files found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            found[entry.path().filename().string()] = readFile(entry.path());
        }
    }
    return found;
}

bool holdsHiddenFile(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with('.')) {
            return true;
        }
    }
    return false;
}

// The size of the line library's temporary of name in folder (".NAME.XXXXXX"); 0 when none.
std::uintmax_t temporarySize(const fs::path& folder, const std::string& name) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string found = it->path().filename().string();
        if (found.size() == name.size() + 8 && found.starts_with("." + name + ".")) {
            return fs::file_size(it->path(), error);
        }
    }
    return 0;
}

class VdhostKilledRunTest : public ::testing::TestWithParam<KillPoint> {
  protected:
    void SetUp() override {
        for (const char* folder : {"host/app", "host/recv", "host/send", "ht1", "ht2"}) {
            fs::create_directories(dir / folder);
        }
        for (const auto& [name, bytes] : GetParam().before) {
            writeFile(dir / name, bytes);
        }
        int boxes = 1;
        for (const Ht& ht : GetParam().hts) {
            boxes = std::max(boxes, ht.box);
        }
        writeFile(dir / "host/HOSTPC.INI",
                  hostPcIni(dir / "host", "recv", boxes, 3, GetParam().append));
        writeFile(dir / "host/HOSTPCID.INF", "HOSTPCID.INF\r\n&&&&&&,,,\r\n");
    }

    // Where the line library writes a file while it arrives.
    fs::path arrivals() const { return dir / (GetParam().append ? "host/TEMP" : "host/recv"); }

    bool receiveFolderClean() const {
        return !GetParam().append || !holdsHiddenFile(dir / "host/recv");
    }

    // The first run, killed at the row's point; false (with a failure said) when it ended
    // otherwise.
    bool runUntilTheCut(HtEmulator& emulator, const std::string& device) {
        const KillPoint& point = GetParam();
        QProcess vdhost;
        {
            const test_support::FileSizeLimit limit(
                point.cut == Cut::endAtFileSize ? point.at : RLIM_INFINITY,
                test_support::AtLimit::processEnds);
            if (!startHost(vdhost, dir / "host", hostEnvironment(device))) {
                ADD_FAILURE() << "vdhost did not start";
                return false;
            }
        }
        if (point.cut == Cut::killInReception) {
            QDeadlineTimer limit(runLimitMs);
            while (temporarySize(arrivals(), point.watched) < point.at &&
                   vdhost.state() != QProcess::NotRunning && !limit.hasExpired()) {
                emulator.readMore();
                EXPECT_TRUE(receiveFolderClean()) << "a hidden file in the receive folder";
            }
            emulator.pause();
            vdhost.kill();
        }
        if (!vdhost.waitForFinished(runLimitMs)) {
            vdhost.kill();
            vdhost.waitForFinished();
        }
        emulator.resume();
        if (vdhost.exitStatus() != QProcess::CrashExit) {
            ADD_FAILURE() << "vdhost ended by itself, exit code " << vdhost.exitCode() << ":\n"
                          << vdhost.readAllStandardError().toStdString() << emulator.output();
            return false;
        }
        return true;
    }

    // The second run, stopped as a service manager does once every HT has been released.
    void runToTheEnd(HtEmulator& emulator, const std::string& device) {
        QProcess vdhost;
        ASSERT_TRUE(startHost(vdhost, dir / "host", hostEnvironment(device)));
        QDeadlineTimer limit(runLimitMs);
        while (countOf(emulator.output(), " released") < static_cast<int>(GetParam().hts.size()) &&
               vdhost.state() != QProcess::NotRunning && !limit.hasExpired() &&
               emulator.readMore()) {
            EXPECT_TRUE(receiveFolderClean()) << "a hidden file in the receive folder";
        }
        vdhost.terminate();
        const bool ended = vdhost.waitForFinished(runLimitMs);
        if (!ended) {
            vdhost.kill();
            vdhost.waitForFinished();
        }
        ASSERT_TRUE(ended) << "the second run did not end; the emulator said:\n"
                           << emulator.output();
        EXPECT_EQ(vdhost.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(vdhost.exitCode(), 0)
            << vdhost.readAllStandardError().toStdString() << emulator.output();
    }

    test_support::TempDir dir;
};

TEST_P(VdhostKilledRunTest, a_new_run_takes_each_file_once) {
    const KillPoint& point = GetParam();
    HtEmulator emulator(dir.path(), point.hts,
                        point.cut == Cut::killInReception ? cutPace : unpaced);
    const std::string device = emulator.device();
    ASSERT_FALSE(device.empty()) << emulator.output();

    ASSERT_TRUE(runUntilTheCut(emulator, device));
    if (point.cut == Cut::killInReception) {
        EXPECT_GT(temporarySize(arrivals(), point.watched), 0U)
            << "the kill came after " << point.watched << " was whole";
    } else {
        EXPECT_EQ(fs::file_size(dir / point.watched), point.at);
        EXPECT_TRUE(fs::exists(dir / "host/TEMP/.APPEND.JOURNAL")) << "no append was under way";
    }
    EXPECT_TRUE(receiveFolderClean()) << "a hidden file in the receive folder";

    runToTheEnd(emulator, device);
    EXPECT_EQ(emulator.stop(), 0);

    const Files received = filesIn(dir / "host/recv");
    for (const auto& [name, bytes] : point.received) {
        const auto it = received.find(name);
        ASSERT_NE(it, received.end()) << name << " is missing";
        EXPECT_EQ(it->second.size(), bytes.size()) << name;
        EXPECT_TRUE(it->second == bytes) << name << " differs";
    }
    for (const auto& [name, bytes] : received) {
        EXPECT_TRUE(point.received.contains(name)) << name << " should not be there";
    }
    if (fs::exists(dir / "host/TEMP")) {
        for (const auto& [name, bytes] : filesIn(dir / "host/TEMP")) {
            // The start folder's lock stays, unlocked, for the next start.
            if (name != ".VDHOST.LOCK") {
                ADD_FAILURE() << "TEMP/" << name << " was left";
            }
        }
    }
    for (const Ht& ht : point.hts) {
        EXPECT_EQ(countOf(emulator.output(), ht.id + " released"), 1) << emulator.output();
    }
}

const std::string bigA = data(64 * 1024, 31);
const std::string bigB = data(64 * 1024, 32);
const std::string smallA = data(20000, 33);
const std::string smallB = data(9000, 34);
const std::string oldA = "A kept\r\n";
const std::string oldB = "B kept\r\n";
const std::string hugeOld = data(8 * mib, 35);

// What one destination held before the run, and what the HT sends to it.
struct Destination {
    std::string old;
    std::string sent;
};

// One HT sending A.DAT and B.DAT in append mode to a receive folder that already holds both: each
// must end as its old bytes followed by the sent ones.
KillPoint oneHtAppending(std::string name, const Destination& a, const Destination& b, Cut cut,
                         std::string watched, std::uintmax_t at) {
    return {.name = std::move(name),
            .hts = {{1, "HT0001", "send", "ht1", ""}},
            .before = {{"host/recv/A.DAT", a.old},
                       {"host/recv/B.DAT", b.old},
                       {"ht1/A.DAT", a.sent},
                       {"ht1/B.DAT", b.sent}},
            .received = {{"A.DAT", a.old + a.sent}, {"B.DAT", b.old + b.sent}},
            .cut = cut,
            .watched = std::move(watched),
            .at = at};
}

// A destination of 8 MiB leaves room under the limit for every other file vdhost writes.
const KillPoint killPoints[] = {
    oneHtAppending("killed_in_the_first_file_received", {oldA, bigA}, {oldB, smallB},
                   Cut::killInReception, "A.DAT", 8192),
    oneHtAppending("killed_in_the_second_file_the_first_one_staged", {oldA, smallA}, {oldB, bigB},
                   Cut::killInReception, "B.DAT", 8192),
    {.name = "killed_in_the_second_ht_s_file_the_first_ht_served",
     .hts = {{1, "HT0001", "send", "ht1", ""}, {2, "HT0002", "send", "ht2", ""}},
     .before = {{"host/recv/A.DAT", oldA}, {"ht1/A.DAT", smallA}, {"ht2/B.DAT", bigB}},
     .received = {{"A.DAT", oldA + smallA}, {"B.DAT", bigB}},
     .cut = Cut::killInReception,
     .watched = "B.DAT",
     .at = 8192},
    oneHtAppending("killed_once_the_append_is_recorded", {hugeOld, smallA}, {oldB, smallB},
                   Cut::endAtFileSize, "host/recv/A.DAT", 8 * mib),
    oneHtAppending("killed_half_way_through_an_append", {hugeOld, smallA}, {oldB, smallB},
                   Cut::endAtFileSize, "host/recv/A.DAT", 8 * mib + 10000),
    oneHtAppending("killed_half_way_through_the_second_append", {oldA, smallA}, {hugeOld, smallB},
                   Cut::endAtFileSize, "host/recv/B.DAT", 8 * mib + 4500),
    {.name = "killed_in_a_file_received_without_append_mode",
     .hts = {{1, "HT0001", "send", "ht1", ""}},
     .before = {{"host/recv/A.DAT", oldA}, {"ht1/A.DAT", bigA}, {"ht1/B.DAT", smallB}},
     .received = {{"A.DAT", bigA}, {"B.DAT", smallB}},
     .cut = Cut::killInReception,
     .watched = "A.DAT",
     .at = 8192,
     .append = false},
};

// The run is killed in an HT's second file, its first one staged; the HT is then reset and comes
// back with a new job of the same number, and a file of the same name. That is no try of the
// staged job: the staged file goes onto its destination first, and the new one after it.
// A host in root/host appending into host/recv on one box, with the HTs' folders.
void prepareAppendingHost(const fs::path& root, const std::vector<std::string>& htFolders) {
    for (const char* folder : {"host/app", "host/recv", "host/send"}) {
        fs::create_directories(root / folder);
    }
    for (const std::string& folder : htFolders) {
        fs::create_directories(root / folder);
    }
    writeFile(root / "host/HOSTPC.INI", hostPcIni(root / "host", "recv", 1, 3, true));
    writeFile(root / "host/HOSTPCID.INF", "HOSTPCID.INF\r\n&&&&&&,,,\r\n");
}

// A run in root/host on the emulator's line, stopped as a service manager does once the emulator
// said text `times` times; its exit code, -1 when it did not start or end normally (what it said
// is then a failure).
int runUntilSaid(const fs::path& root, HtEmulator& emulator, const std::string& device,
                 const std::string& text, int times) {
    QProcess vdhost;
    if (!startHost(vdhost, root / "host", hostEnvironment(device))) {
        return -1;
    }
    QDeadlineTimer limit(runLimitMs);
    while (countOf(emulator.output(), text) < times && vdhost.state() != QProcess::NotRunning &&
           !limit.hasExpired() && emulator.readMore()) {
    }
    vdhost.terminate();
    if (!vdhost.waitForFinished(runLimitMs)) {
        vdhost.kill();
        vdhost.waitForFinished();
    }
    const int code = vdhost.exitStatus() == QProcess::NormalExit ? vdhost.exitCode() : -1;
    if (code != 0) {
        ADD_FAILURE() << vdhost.readAllStandardError().toStdString() << emulator.output();
    }
    return code;
}

TEST(VdhostKilledRunResetHt, a_new_job_of_the_same_number_replaces_no_staged_file) {
    test_support::TempDir dir;
    prepareAppendingHost(dir.path(), {"ht1", "ht1_reset"});
    writeFile(dir.path() / "host/recv/A.DAT", oldA);
    writeFile(dir.path() / "ht1/A.DAT", smallA);
    writeFile(dir.path() / "ht1/B.DAT", bigB);
    writeFile(dir.path() / "ht1_reset/A.DAT", smallB);
    const fs::path temp = dir.path() / "host/TEMP";
    {
        HtEmulator emulator(dir.path(), {{1, "HT0001", "send", "ht1", ""}}, cutPace);
        const std::string device = emulator.device();
        ASSERT_FALSE(device.empty()) << emulator.output();
        QProcess vdhost;
        ASSERT_TRUE(startHost(vdhost, dir.path() / "host", hostEnvironment(device)));
        QDeadlineTimer limit(runLimitMs);
        while (temporarySize(temp, "B.DAT") < 8192 && vdhost.state() != QProcess::NotRunning &&
               !limit.hasExpired()) {
            emulator.readMore();
        }
        emulator.pause();
        vdhost.kill();
        vdhost.waitForFinished();
        emulator.resume();
    }
    ASSERT_EQ(readFile(temp / "A.DAT"), smallA) << "the first file was not staged";

    HtEmulator emulator(dir.path(), {{1, "HT0001", "send", "ht1_reset", ""}});
    const std::string device = emulator.device();
    ASSERT_FALSE(device.empty()) << emulator.output();
    EXPECT_EQ(runUntilSaid(dir.path(), emulator, device, " released", 1), 0);
    EXPECT_EQ(emulator.stop(), 0);

    const std::string received = readFile(dir.path() / "host/recv/A.DAT");
    EXPECT_EQ(received.size(), oldA.size() + smallA.size() + smallB.size());
    EXPECT_TRUE(received == oldA + smallA + smallB) << "a staged file was lost or doubled";
    EXPECT_FALSE(fs::exists(temp / "A.DAT"));
}

// The run ends before the release of a finished job gets through (the HT keeps losing them); the
// HT repeats that job, as an HT that does not say its job is delivered does. The next run
// releases it without taking its files again.
TEST(VdhostRestartedRun, a_finished_job_repeated_after_a_restart_is_not_appended_twice) {
    test_support::TempDir dir;
    prepareAppendingHost(dir.path(), {"ht1"});
    writeFile(dir.path() / "host/recv/LOG.DAT", oldA);
    writeFile(dir.path() / "ht1/LOG.DAT", smallA);
    HtEmulator emulator(dir.path(), {{1, "HT0001", "send", "ht1", "lose-release=6,repeat-job"}});
    const std::string device = emulator.device();
    ASSERT_FALSE(device.empty()) << emulator.output();
    // The first run ends once the release at its cycle's end was lost past the retries (1 + 3).
    EXPECT_EQ(runUntilSaid(dir.path(), emulator, device, " release lost", 4), 0);
    EXPECT_EQ(runUntilSaid(dir.path(), emulator, device, " released", 1), 0);
    EXPECT_EQ(emulator.stop(), 0);
    EXPECT_EQ(countOf(emulator.output(), "HT0001 send: done"), 1) << emulator.output();
    EXPECT_TRUE(readFile(dir.path() / "host/recv/LOG.DAT") == oldA + smallA)
        << "the job's file was appended twice or not at all";
}

INSTANTIATE_TEST_SUITE_P(Points, VdhostKilledRunTest, ::testing::ValuesIn(killPoints),
                         [](const ::testing::TestParamInfo<KillPoint>& info) {
                             return info.param.name;
                         });

}  // namespace
}  // namespace vdhost_e2e
