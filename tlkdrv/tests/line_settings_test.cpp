/*
 * Checks that blockWaitMs returns the larger of the configured wait and a 1K block's line time
 * plus half a second, with rows where each of the two wins.
 */
#include "line_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct WaitRow {
    const char* name;
    HstLineParam param;
    int blockWaitMs;
};

void PrintTo(const WaitRow& row, std::ostream* out) {
    *out << row.name;
}

class LineSettingsBlockWait : public testing::TestWithParam<WaitRow> {};

// A 1K block is 1029 bytes on the line; the wait is the setting, or the block's time plus 0.5 s.
TEST_P(LineSettingsBlockWait, covers_a_1k_block_at_the_line_s_speed) {
    const auto settings = tlkdrv::lineSettingsFrom(GetParam().param);
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->blockWaitMs(), GetParam().blockWaitMs);
}

// An 8N1 byte takes 10 bits, so 1029 bytes last 8575 ms at 1200 and the wait is 9075; 8E2 takes 12
// bits, giving 5145 + 500 at 2400. At 19200 the 535.9 ms loses its fraction: 1035.
INSTANTIATE_TEST_SUITE_P(
    Speeds, LineSettingsBlockWait,
    testing::Values(WaitRow{"at_1200_8n1_the_block_s_time", {0, 0, 0, 1, 50, 3000, 3, 0, 0}, 9075},
                    WaitRow{"at_2400_8e2_the_block_s_time", {1, 0, 2, 2, 50, 3000, 3, 0, 0}, 5645},
                    WaitRow{"at_4800_the_setting", {2, 0, 0, 1, 50, 3000, 3, 0, 0}, 3000},
                    WaitRow{"at_19200_the_shortest_setting", {4, 0, 0, 1, 50, 500, 3, 0, 0}, 1035},
                    WaitRow{"at_1200_a_longer_setting", {0, 0, 0, 1, 50, 10000, 3, 0, 0}, 10000}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
