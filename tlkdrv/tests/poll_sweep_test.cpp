// The sweep over the I/O boxes against boxes scripted in memory: which boxes each sweep polls
// (the back-off of silent boxes), and that a slice never waits out a silent box's time-out.
#include "poll_sweep.h"

#include <gtest/gtest.h>

#include "scripted_boxes.h"

namespace {

using tlkdrv::Deadline;
using Step = tlkdrv::PollSweep::Step;

using tlkdrv::testing::ScriptedBoxes;

// Fixture that runs a PollSweep over scripted boxes. A silent box's 300 ms time-out is longer than
// the 80 ms slices that sweeps() grants, so one such box spans several slices. The member order
// matters: boxes and stop go into line's constructor, and line and settings into sweep's.
class PollSweepTest : public testing::Test {
  protected:
    PollSweepTest() { settings.responseTimeoutMs = 300; }

    // Runs whole sweeps, with slices as long as needed, and returns the boxes each polled.
    std::vector<std::vector<std::uint8_t>> sweeps(int count, int boxCount) {
        std::vector<std::vector<std::uint8_t>> result;
        for (int i = 0; i < count; ++i) {
            // Cleared before each sweep, so every entry of the result holds one sweep's polls
            // only.
            boxes.polled.clear();
            Step step = Step::Working;
            // The cap of 1000 slices turns a sweep that never ends into a failed check below
            // instead of a hang.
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
    // Boxes 1, 3 and 5 stay silent in the first sweep. From then on each sweep asks 2 and 4 plus
    // one silent box, so the turn goes 1, 3, 5 and is back at 1 in the fifth.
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
    // This sweep only teaches which boxes answer; its polls are not checked.
    sweeps(1, 5);
    boxes.withHt = {4};
    auto polled = sweeps(2, 5);
    using Boxes = std::vector<std::uint8_t>;
    EXPECT_EQ(polled[0], (Boxes{2, 4}));
    ASSERT_EQ(sweep.announced().size(), 1u);
    EXPECT_EQ(sweep.announced()[0].address, 4);
    EXPECT_EQ(polled[1], (Boxes{2, 4, 1})) << "box 1 kept its turn, and is not skipped twice";
    // Early ends alternate with full sweeps while the HT stays: this one stops after box 4 again,
    // and box 3 gets its turn in the next.
    EXPECT_EQ(sweeps(1, 5)[0], (Boxes{2, 4}));
    boxes.withHt.clear();
    EXPECT_EQ(sweeps(1, 5)[0], (Boxes{2, 4, 3}));
}

TEST_F(PollSweepTest, the_first_sweep_ends_two_silent_boxes_after_an_ht) {
    boxes.present = {2};
    boxes.withHt = {2};
    // Box 5 is left unasked by the first sweep, so the second asks it before box 1, whose turn it
    // is among the silent ones.
    auto polled = sweeps(4, 5);
    using Boxes = std::vector<std::uint8_t>;
    EXPECT_EQ(polled[0], (Boxes{1, 2, 3, 4})) << "two absent boxes' time-outs after the HT";
    EXPECT_EQ(polled[1], (Boxes{2, 5, 1})) << "after an early end a sweep goes through";
    EXPECT_EQ(polled[2], (Boxes{2}));
    EXPECT_EQ(polled[3], (Boxes{2, 3}));
}

TEST_F(PollSweepTest, the_first_sweep_reports_hts_one_absent_box_apart_together) {
    boxes.present = {1, 3, 6};
    boxes.withHt = {1, 3, 6};
    using Boxes = std::vector<std::uint8_t>;
    // Boxes 2 and 4 are the two silent ones after the first HT. The answer of box 3 between them
    // does not start the count again, or box 5 would be asked too.
    EXPECT_EQ(sweeps(1, 8)[0], (Boxes{1, 2, 3, 4}));
    ASSERT_EQ(sweep.announced().size(), 2u);
    EXPECT_EQ(sweep.announced()[1].address, 3);
    // The boxes not asked yet, 5 to 8, come after the answering ones, and the silent box 2 has its
    // turn last.
    EXPECT_EQ(sweeps(1, 8)[0], (Boxes{1, 3, 5, 6, 7, 8, 2}));
    ASSERT_EQ(sweep.announced().size(), 3u);
    EXPECT_EQ(sweep.announced()[2].address, 6);
}

TEST_F(PollSweepTest, a_box_switched_on_is_polled_every_sweep_once_it_answered) {
    boxes.present = {1};
    sweeps(1, 3);
    boxes.present = {1, 3};
    // Box 3 answers when its turn comes in the second of these sweeps; in the third it is among
    // the regular ones and the turn passes to box 2.
    auto polled = sweeps(3, 3);
    using Boxes = std::vector<std::uint8_t>;
    EXPECT_EQ(polled[0], (Boxes{1, 2}));
    EXPECT_EQ(polled[1], (Boxes{1, 3}));
    EXPECT_EQ(polled[2], (Boxes{1, 3, 2}));
}

TEST_F(PollSweepTest, a_slice_ends_before_a_silent_boxs_time_out_and_the_sweep_goes_on) {
    // Far longer than both 50 ms slices together, so box 1 cannot time out within this test.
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
    // Forgets polls of the stopped slice; the check below then shows that box 1 is asked anew.
    boxes.polled.clear();
    auto polled = sweeps(1, 2);
    EXPECT_EQ(polled[0], (std::vector<std::uint8_t>{1, 2}));
}

}  // namespace
