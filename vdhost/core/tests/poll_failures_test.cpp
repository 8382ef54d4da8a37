/*
 * Covers how the program reacts to polls of the line that fail: how long it waits before the next
 * try, and when a failure means that the line itself is gone. The pause tests feed poll results
 * into one PollFailures object and read the next pause after each, so the order of the calls
 * matters. The vanish tests combine a poll result with a scripted error word and need no such
 * history.
 */
#include "vdhost/poll_failures.h"

#include <gtest/gtest.h>

#include "support/recording_display.h"
#include "support/scripted_line.h"

namespace vdhost {
namespace {

using std::chrono::milliseconds;

// Gives each test a new failure counter that starts without a pause, plus the display, line and
// run state that after() takes.
class PollFailuresTest : public ::testing::Test {
  protected:
    // Cancel pressed: the pauses end at once, and only their lengths are looked at.
    PollFailuresTest() { run.cancelRequested = -1; }

    testing::ScriptedLine line;
    testing::RecordingDisplay display;
    RunState run;
    PollFailures failures;
};

// The pause starts at 50 ms and doubles with each failure in a row: the sixth gives 1600 ms, and
// the seventh would give 3200 ms but is held at 2000 ms. Eight failures are run so that the cap is
// seen twice.
TEST_F(PollFailuresTest, pauses_grow_twice_over_up_to_the_cap_and_a_good_poll_resets_them) {
    std::vector<milliseconds> pauses;
    for (int i = 0; i < 8; ++i) {
        failures.after(-1, display, line, run);
        pauses.push_back(failures.nextPause());
    }
    EXPECT_EQ(pauses,
              (std::vector<milliseconds>{milliseconds{50}, milliseconds{100}, milliseconds{200},
                                         milliseconds{400}, milliseconds{800}, milliseconds{1600},
                                         milliseconds{2000}, milliseconds{2000}}));
    // One good poll wipes out the whole series, not just the last step of it.
    failures.after(0, display, line, run);
    EXPECT_EQ(failures.nextPause(), milliseconds{0});
}

// A stop is the answer to a cancel, so it must not start the series of pauses although it is no
// ordinary poll result.
TEST_F(PollFailuresTest, a_stop_answer_is_no_failure) {
    failures.after(hstStopped, display, line, run);
    EXPECT_EQ(failures.nextPause(), milliseconds{0});
}

struct VanishRow {
    const char* name;
    std::int16_t pollResult;
    std::int16_t errorWord;
    bool vanished;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VanishRow. Without it a failing row would be printed as raw bytes.
void PrintTo(const VanishRow& row, std::ostream* out) {
    *out << row.name;
}

class LineVanishedTest : public ::testing::TestWithParam<VanishRow> {};

// Both conditions must hold together: the poll failed and the error word has the bit set.
TEST_P(LineVanishedTest, only_a_failed_poll_with_the_line_failed_bit_counts) {
    testing::ScriptedLine line;
    line.errorWords = {GetParam().errorWord};
    EXPECT_EQ(lineVanished(line, GetParam().pollResult), GetParam().vanished);
}

// 0x0111 counts and 0x0100 does not, so the bit has to be tested with a mask and not by comparing
// the whole word. The last three rows have the bit set but no failed poll, and a stop is among
// them.
INSTANTIATE_TEST_SUITE_P(
    Rows, LineVanishedTest,
    ::testing::Values(VanishRow{"failed_with_the_bit", -1, lineFailedBit, true},
                      VanishRow{"failed_with_the_bit_among_others", -1, 0x0111, true},
                      VanishRow{"failed_without_it", -1, 0x0100, false},
                      VanishRow{"stopped", hstStopped, lineFailedBit, false},
                      VanishRow{"nobody_yet", 0, lineFailedBit, false},
                      VanishRow{"hts_connected", 2, lineFailedBit, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vdhost
