// The releases that end a polling cycle against boxes scripted in memory that never confirm one:
// in a run going on each release is repeated as the retry count says, but after a stop the host is
// ending its run and asks each box once, in one short wait for them all.
#include "host_session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <ostream>

#include "scripted_boxes.h"

namespace {

using tlkdrv::testing::ScriptedBoxes;

struct ReleaseRow {
    const char* name;
    bool afterStop;
    int htCount;
    int releasesAsked;  // R frames on the line
};

void PrintTo(const ReleaseRow& row, std::ostream* out) {
    *out << row.name;
}

class HostSessionRelease : public testing::TestWithParam<ReleaseRow> {
  protected:
    HostSessionRelease() {
        // A response time-out far beyond the wait after a stop: only the rule can end it sooner.
        settings.responseTimeoutMs = 400;
        settings.retries = 2;
        auto owned = std::make_unique<ScriptedBoxes>();
        boxes = owned.get();
        session = std::make_unique<tlkdrv::HostSession>(std::move(owned), settings, stop);
        session->addAccepted(HST_ANY_HT_ID);
    }

    // Polls until the sweep reports its HTs.
    int pollUntilFound(int boxCount) {
        int found = 0;
        for (int call = 0; call < 1000 && found == 0; ++call) {
            found = session->poll(boxCount);
        }
        return found;
    }

    tlkdrv::LineSettings settings;
    std::atomic<bool> stop{false};
    ScriptedBoxes* boxes = nullptr;
    std::unique_ptr<tlkdrv::HostSession> session;
};

TEST_P(HostSessionRelease, an_unconfirmed_release_is_repeated_only_while_the_run_goes_on) {
    const ReleaseRow& row = GetParam();
    for (int box = 1; box <= row.htCount; ++box) {
        boxes->present.insert(static_cast<std::uint8_t>(box));
        boxes->withHt.insert(static_cast<std::uint8_t>(box));
    }
    ASSERT_EQ(pollUntilFound(row.htCount), row.htCount);
    if (row.afterStop) {
        session->noteStop();
    }

    EXPECT_FALSE(session->releaseAll());

    EXPECT_EQ(boxes->releases, row.releasesAsked);
    EXPECT_EQ(session->errorWord() & HST_ERR_RELEASE, HST_ERR_RELEASE);
}

// Retry count 2: three tries of each release while the run goes on.
INSTANTIATE_TEST_SUITE_P(
    Rows, HostSessionRelease,
    testing::Values(ReleaseRow{"run_going_on", false, 1, 3}, ReleaseRow{"after_a_stop", true, 1, 1},
                    ReleaseRow{"after_a_stop_two_hts_share_one_wait", true, 2, 2}),
    [](const testing::TestParamInfo<ReleaseRow>& info) { return std::string(info.param.name); });

}  // namespace
