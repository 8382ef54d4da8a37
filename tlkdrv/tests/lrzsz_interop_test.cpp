// Our YMODEM ends against lrzsz's sb and rb, an independent implementation, over a
// pseudo-terminal pair. lrzsz waits on its own timers between files over a pty (about 2 s a
// file), so the batches stay small.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "pty_pair.h"
#include "serial_port.h"
#include "test_support/line_program.h"
#include "test_support/temp_dir.h"
#include "transfer_files.h"
#include "ymodem_transfer.h"

namespace {

using tlkdrv::testing::randomBytes;

bool onPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// One lrzsz program with the pty's device end as its stdin and stdout, run in a folder.
class LrzszProcess {
  public:
    LrzszProcess(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                 int line) {
        pid_ = test_support::startOnLine(arguments, folder, line);
    }
    ~LrzszProcess() {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // The exit status, or -1 when it did not end within the time. rb drops a block now and then
    // over a pty and waits out its own timeout (seconds each), so the limits are generous.
    int wait(std::chrono::seconds limit) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                waited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }

  private:
    pid_t pid_ = -1;
    bool waited_ = false;
};

class LrzszInterop : public testing::Test {
  protected:
    void SetUp() override {
        if (!onPath("sb") || !onPath("rb")) {
            GTEST_SKIP() << "lrzsz is not installed (scripts/setup.sh installs it)";
        }
        std::string error;
        port = tlkdrv::SerialPort::adopt(dup(pty.controller()), tlkdrv::LineSettings{}, error);
        ASSERT_TRUE(port) << error;
        std::filesystem::create_directory(dir.path() / "ours");
        std::filesystem::create_directory(dir.path() / "theirs");
        // lrzsz's own timeouts are about 10 s, and rb can lose the end-of-batch block to its own
        // input flush and ask for it again only after one of them: the sender's wait for silence
        // after that block (twice this) must outlast it, or rb is left waiting for a batch end.
        options.blockTimeoutMs = 6000;
        options.retries = 10;
    }

    void writeSamples(const std::filesystem::path& folder) {
        test_support::writeFile(folder / "small.txt", "hello, HT\n");
        test_support::writeFile(folder / "Blocks.dat", randomBytes(2500, 1));
        test_support::writeFile(folder / "empty.dat", "");
    }

    void expectSamples(const std::filesystem::path& folder) {
        EXPECT_EQ(test_support::readFile(folder / "small.txt"), "hello, HT\n");
        EXPECT_EQ(test_support::readFile(folder / "Blocks.dat"), randomBytes(2500, 1));
        EXPECT_TRUE(std::filesystem::exists(folder / "empty.dat"));
        EXPECT_EQ(std::filesystem::file_size(folder / "empty.dat"), 0u);
    }

    test_support::TempDir dir;
    tlkdrv::PtyPair pty;
    std::unique_ptr<tlkdrv::SerialPort> port;
    tlkdrv::TransferOptions options;
    std::atomic<bool> stop{false};
};

TEST_F(LrzszInterop, receives_what_sb_sends) {
    writeSamples(dir.path() / "theirs");
    LrzszProcess sb({"sb", "-k", "-b", "small.txt", "Blocks.dat", "empty.dat"},
                    dir.path() / "theirs", pty.peer());
    tlkdrv::LineReader line(*port, stop);
    auto result = tlkdrv::receiveBatch(line, dir.path() / "ours", options);
    EXPECT_EQ(result.outcome, tlkdrv::TransferOutcome::Done) << result.errorWord;
    EXPECT_EQ(result.files, (std::vector<std::string>{"small.txt", "Blocks.dat", "empty.dat"}));
    EXPECT_EQ(sb.wait(std::chrono::seconds(120)), 0);
    expectSamples(dir.path() / "ours");
}

TEST_F(LrzszInterop, sends_what_rb_receives) {
    writeSamples(dir.path() / "ours");
    LrzszProcess rb({"rb", "-b"}, dir.path() / "theirs", pty.peer());
    tlkdrv::LineReader line(*port, stop);
    std::vector<tlkdrv::OutgoingFile> files;
    for (const char* name : {"small.txt", "Blocks.dat", "empty.dat"}) {
        files.push_back({dir.path() / "ours" / name, name});
    }
    auto result = tlkdrv::sendBatch(line, files, options);
    EXPECT_EQ(result.outcome, tlkdrv::TransferOutcome::Done)
        << "error word " << result.errorWord << " after " << result.files.size() << " files";
    EXPECT_EQ(rb.wait(std::chrono::seconds(120)), 0);
    expectSamples(dir.path() / "theirs");
}

}  // namespace
