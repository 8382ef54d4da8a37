// A line that keeps sending junk (noise, a box gone mad) must not hold a call past its own
// time-outs: each wait counts from the request it belongs to, not from the last byte.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include "test_support/temp_dir.h"
#include "transfer_files.h"
#include "ymodem_transfer.h"

namespace {

using namespace std::chrono_literals;
using tlkdrv::TransferOutcome;
using tlkdrv::TransferResult;

// Random bytes every millisecond for a while, then silence; takes every write.
class NoiseLine : public tlkdrv::Transport {
  public:
    explicit NoiseLine(std::chrono::seconds lasting)
        : until_(std::chrono::steady_clock::now() + lasting) {}

    bool write(std::span<const std::uint8_t>) override { return true; }
    long read(std::span<std::uint8_t> buffer, int timeoutMs) override {
        if (!flowing()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
            return 0;
        }
        std::this_thread::sleep_for(1ms);
        std::size_t count = std::min<std::size_t>(buffer.size(), 16);
        for (std::size_t i = 0; i < count; ++i) {
            buffer[i] = static_cast<std::uint8_t>(generator_());
        }
        return static_cast<long>(count);
    }
    bool flowing() const { return std::chrono::steady_clock::now() < until_; }

  private:
    std::chrono::steady_clock::time_point until_;
    std::mt19937 generator_{7};
};

struct NoiseRow {
    const char* name;
    std::function<TransferResult(tlkdrv::LineReader&, const std::filesystem::path&,
                                 const tlkdrv::TransferOptions&)>
        run;
    bool mustFail;  // a sender may take noise for answers (single-byte ACKs) and finish
};

void PrintTo(const NoiseRow& row, std::ostream* out) {
    *out << row.name;
}

class TransferUnderNoise : public testing::TestWithParam<NoiseRow> {};

TEST_P(TransferUnderNoise, ends_within_its_time_outs_while_the_noise_goes_on) {
    test_support::TempDir dir;
    test_support::writeFile(dir.path() / "A.DAT", tlkdrv::testing::randomBytes(4096, 1));
    // Short time-outs, long noise: a wait that restarts with every byte outlasts the noise.
    NoiseLine noise(30s);
    std::atomic<bool> stop{false};
    tlkdrv::LineReader line(noise, stop);
    tlkdrv::TransferOptions options;
    options.blockTimeoutMs = 200;
    options.retries = 1;

    TransferResult result = GetParam().run(line, dir.path(), options);

    EXPECT_TRUE(noise.flowing()) << "the call only ended when the noise stopped";
    if (GetParam().mustFail) {
        EXPECT_EQ(result.outcome, TransferOutcome::Failed);
        EXPECT_NE(result.errorWord, 0);
        EXPECT_EQ(tlkdrv::testing::namesIn(dir.path()), std::vector<std::string>{"A.DAT"});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ends, TransferUnderNoise,
    testing::Values(NoiseRow{"receiver",
                             [](auto& line, const auto& dir, const auto& options) {
                                 return tlkdrv::receiveBatch(line, dir, options);
                             },
                             true},
                    NoiseRow{
                        "sender",
                        [](auto& line, const auto& dir, const auto& options) {
                            return tlkdrv::sendBatch(line, {{dir / "A.DAT", "A.DAT"}}, options);
                        },
                        false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
