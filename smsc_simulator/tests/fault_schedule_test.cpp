/*
 * Checks when FaultSchedule raises its faults and how long they last. Each test builds its own
 * schedule, feeds it submits or binds, and passes in moments computed from one fixed start, so
 * long stalls are covered without sleeping.
 */
#include "fault_schedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using smsc::FaultSchedule;
using smsc::SimulatorOptions;
using namespace std::chrono_literals;

// Read once and used only as an origin; the tests depend on distances from it, not on the real
// time.
const FaultSchedule::Clock::time_point kStart = FaultSchedule::Clock::now();

// One row of the table. every set to 0 turns the fault off, and times set to 0 repeats it without
// end.
struct CountCase {
    const char* name;
    int every;
    int times;
    std::vector<int> faultAt;  // among the first twelve submits
};

class FaultScheduleCounts : public testing::TestWithParam<CountCase> {};

TEST_P(FaultScheduleCounts, a_drop_comes_at_every_nth_submit_as_often_as_asked) {
    SimulatorOptions options;
    options.dropAfter = GetParam().every;
    options.faultTimes = GetParam().times;
    FaultSchedule schedule(options);
    std::vector<int> dropAt;
    // Numbered from 1, so a recorded number is directly the submit at which the drop came.
    for (int submit = 1; submit <= 12; ++submit) {
        if (schedule.countSubmit(kStart).drop) dropAt.push_back(submit);
    }
    EXPECT_EQ(dropAt, GetParam().faultAt);
    // Submits that trigger a drop are counted like the others.
    EXPECT_EQ(schedule.submits(), 12u);
}

// The rows with step 4 differ only in times: three faults reach submit 12, while two stop after 8
// although 12 is a multiple as well.
INSTANTIATE_TEST_SUITE_P(Counts, FaultScheduleCounts,
                         testing::Values(CountCase{"none", 0, 1, {}},
                                         CountCase{"once_at_the_fifth", 5, 1, {5}},
                                         CountCase{"first_submit", 1, 1, {1}},
                                         CountCase{"three_times_every_fourth", 4, 3, {4, 8, 12}},
                                         CountCase{"twice_every_fourth", 4, 2, {4, 8}},
                                         CountCase{"without_end", 3, 0, {3, 6, 9, 12}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each letter stands for one submit. Steps of 3 and 2 give U at 2 and 4, D at 3 and B at 6, where
// both fall together; the drop at 3 does not shift the unbind count.
TEST(FaultSchedule, each_count_keeps_its_own_step_over_the_same_submits) {
    SimulatorOptions options;
    options.dropAfter = 3;
    options.unbindAfter = 2;
    options.faultTimes = 0;
    FaultSchedule schedule(options);
    std::string seen;
    for (int submit = 1; submit <= 6; ++submit) {
        const auto faults = schedule.countSubmit(kStart);
        seen += faults.drop ? (faults.unbind ? 'B' : 'D') : (faults.unbind ? 'U' : '.');
    }
    EXPECT_EQ(seen, ".UDU.B");
}

// The second submit comes at 1 s and starts a stall of 150 s, so it ends at 151 s. The end itself
// no longer counts as stalled, hence true at 150 s and false at 151 s.
TEST(FaultSchedule, a_stall_lasts_its_seconds_from_the_counted_submit) {
    SimulatorOptions options;
    options.stallAfter = 2;
    options.stallS = 150;
    FaultSchedule schedule(options);
    EXPECT_FALSE(schedule.countSubmit(kStart).stall);
    EXPECT_FALSE(schedule.stalled(kStart));
    EXPECT_FALSE(schedule.stallEnd());
    EXPECT_TRUE(schedule.countSubmit(kStart + 1s).stall);
    EXPECT_EQ(schedule.stallEnd(), kStart + 151s);
    EXPECT_TRUE(schedule.stalled(kStart + 1s));
    EXPECT_TRUE(schedule.stalled(kStart + 150s));
    EXPECT_FALSE(schedule.stalled(kStart + 151s));
    EXPECT_FALSE(schedule.countSubmit(kStart + 152s).stall) << "once by default";
}

// Unbinding frees the place again, so the limit is on simultaneous binds and not on binds ever
// made.
TEST(FaultSchedule, the_bind_limit_counts_what_is_bound_now) {
    SimulatorOptions options;
    options.maxBinds = 1;
    FaultSchedule schedule(options);
    EXPECT_TRUE(schedule.mayBind());
    schedule.bound();
    EXPECT_FALSE(schedule.mayBind());
    schedule.unbound();
    EXPECT_TRUE(schedule.mayBind());
}

}  // namespace
