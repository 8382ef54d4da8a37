// The sweep over the I/O boxes against boxes scripted in memory: which boxes each sweep polls
// (the back-off of silent boxes), and that a slice never waits out a silent box's time-out.
#include "poll_sweep.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <set>
#include <thread>

#include "frame_payloads.h"
#include "line_frame.h"

namespace {

using tlkdrv::Deadline;
using Step = tlkdrv::PollSweep::Step;

// Boxes that answer a poll at once when present; the others stay silent. Keeps the addresses
// polled, in order.
class ScriptedBoxes : public tlkdrv::Transport {
  public:
    bool write(std::span<const std::uint8_t> bytes) override {
        tlkdrv::LineFrame request;
        std::size_t used = 0;
        std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
        if (tlkdrv::decodeFrame(copy, request, used) == tlkdrv::DecodeStatus::Ok) {
            polled.push_back(request.address);
            if (present.count(request.address)) {
                auto answer =
                    withHt.count(request.address)
                        ? tlkdrv::encodeFrame({request.address, tlkdrv::frame::kAnnounce,
                                               tlkdrv::encodeAnnounce(HstConnInfo{})})
                        : tlkdrv::encodeFrame({request.address, tlkdrv::frame::kIdle, {}});
                queue.insert(queue.end(), answer.begin(), answer.end());
            }
        }
        return true;
    }
    long read(std::span<std::uint8_t> buffer, int timeoutMs) override {
        if (queue.empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
            return 0;
        }
        std::size_t count = std::min(buffer.size(), queue.size());
        std::copy_n(queue.begin(), count, buffer.begin());
        queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(count));
        return static_cast<long>(count);
    }

    std::set<std::uint8_t> present;
    std::set<std::uint8_t> withHt;  // present boxes that announce an HT
    std::vector<std::uint8_t> polled;
    std::deque<std::uint8_t> queue;
};

class PollSweepTest : public testing::Test {
  protected:
    PollSweepTest() { settings.responseTimeoutMs = 300; }

    // Runs whole sweeps, with slices as long as needed, and returns the boxes each polled.
    std::vector<std::vector<std::uint8_t>> sweeps(int count, int boxCount) {
        std::vector<std::vector<std::uint8_t>> result;
        for (int i = 0; i < count; ++i) {
            boxes.polled.clear();
            Step step = Step::Working;
            for (int slice = 0; slice < 1000 && step == Step::Working; ++slice) {
                step = sweep.advance(boxCount, Deadline(80));
            }
            EXPECT_EQ(step, Step::Done);
            result.push_back(boxes.polled);
        }
        return result;
    }

    ScriptedBoxes boxes;
    std::atomic<bool> stop{false};
    tlkdrv::LineReader line{boxes, stop};
    tlkdrv::LineSettings settings;
    tlkdrv::PollSweep sweep{line, settings};
};

TEST_F(PollSweepTest, polls_answering_boxes_every_sweep_and_silent_ones_in_turn) {
    boxes.present = {2, 4};
    auto polled = sweeps(5, 5);
    using Boxes = std::vector<std::uint8_t>;
    EXPECT_EQ(polled[0], (Boxes{1, 2, 3, 4, 5})) << "the first sweep asks every box";
    EXPECT_EQ(polled[1], (Boxes{2, 4, 1}));
    EXPECT_EQ(polled[2], (Boxes{2, 4, 3}));
    EXPECT_EQ(polled[3], (Boxes{2, 4, 5}));
    EXPECT_EQ(polled[4], (Boxes{2, 4, 1}));
}

TEST_F(PollSweepTest, an_ht_in_an_answering_box_ends_the_sweep_before_the_silent_boxs_turn) {
    boxes.present = {2, 4};
    sweeps(1, 5);
    boxes.withHt = {4};
    auto polled = sweeps(2, 5);
    using Boxes = std::vector<std::uint8_t>;
    EXPECT_EQ(polled[0], (Boxes{2, 4}));
    ASSERT_EQ(sweep.announced().size(), 1u);
    EXPECT_EQ(sweep.announced()[0].address, 4);
    EXPECT_EQ(polled[1], (Boxes{2, 4, 1})) << "box 1 kept its turn, and is not skipped twice";
    EXPECT_EQ(sweeps(1, 5)[0], (Boxes{2, 4}));
    boxes.withHt.clear();
    EXPECT_EQ(sweeps(1, 5)[0], (Boxes{2, 4, 3}));
}

TEST_F(PollSweepTest, the_first_sweep_asks_every_box_even_after_an_ht) {
    boxes.present = {2};
    boxes.withHt = {2};
    auto polled = sweeps(3, 5);
    using Boxes = std::vector<std::uint8_t>;
    EXPECT_EQ(polled[0], (Boxes{1, 2, 3, 4, 5}));
    EXPECT_EQ(polled[1], (Boxes{2}));
    EXPECT_EQ(polled[2], (Boxes{2, 1})) << "after an early end a sweep goes through";
}

TEST_F(PollSweepTest, a_box_switched_on_is_polled_every_sweep_once_it_answered) {
    boxes.present = {1};
    sweeps(1, 3);
    boxes.present = {1, 3};
    auto polled = sweeps(3, 3);
    using Boxes = std::vector<std::uint8_t>;
    EXPECT_EQ(polled[0], (Boxes{1, 2}));
    EXPECT_EQ(polled[1], (Boxes{1, 3}));
    EXPECT_EQ(polled[2], (Boxes{1, 3, 2}));
}

TEST_F(PollSweepTest, a_slice_ends_before_a_silent_boxs_time_out_and_the_sweep_goes_on) {
    settings.responseTimeoutMs = 3000;
    EXPECT_EQ(sweep.advance(2, Deadline(50)), Step::Working);
    EXPECT_EQ(boxes.polled, std::vector<std::uint8_t>{1});
    // The next slice waits on for the same poll instead of asking again.
    EXPECT_EQ(sweep.advance(2, Deadline(50)), Step::Working);
    EXPECT_EQ(boxes.polled, std::vector<std::uint8_t>{1});
}

TEST_F(PollSweepTest, a_stop_ends_the_slice_and_the_next_sweep_starts_afresh) {
    settings.responseTimeoutMs = 3000;
    stop = true;
    EXPECT_EQ(sweep.advance(2, Deadline(5000)), Step::Stopped);
    stop = false;
    sweep.restart();
    boxes.present = {1, 2};
    boxes.polled.clear();
    auto polled = sweeps(1, 2);
    EXPECT_EQ(polled[0], (std::vector<std::uint8_t>{1, 2}));
}

}  // namespace
