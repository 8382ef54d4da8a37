/*
 * Checks the arithmetic that places the two number fields after their labels and sizes the window
 * around them, in twips.
 */
#include "dialogs/frm_unyo_set_layout.h"

#include <gtest/gtest.h>

#include "support/row_name.h"

namespace vdhost {
namespace {

struct LayoutCase {
    const char* name;
    int width0;
    int width1;
    int nowBoxNumLeft;
    int boxNumLeft;
    int clientWidth;
};

class UnyoLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(UnyoLayoutTest, moves_with_the_label_widths) {
    const UnyoLayout layout = unyoLayout(GetParam().width0, GetParam().width1);
    EXPECT_EQ(layout.nowBoxNumLeft, GetParam().nowBoxNumLeft);
    EXPECT_EQ(layout.boxNumLeft, GetParam().boxNumLeft);
    EXPECT_EQ(layout.clientWidth, GetParam().clientWidth);
}

// Each left edge is the label width plus 360, and the client width is the larger of nowBoxNumLeft
// + 975 and boxNumLeft + 735. For 2380 and 2820 the edges are 2740 and 3180, giving 3715 against
// 3915, so the second row decides. With the design widths both sums are 3615.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnyoLayoutTest,
    ::testing::Values(LayoutCase{"design_widths", 2280, 2520, 2640, 2880, 3615},
                      LayoutCase{"second_label_grows_more", 2380, 2820, 2740, 3180, 3915},
                      LayoutCase{"first_label_grows_more", 2880, 2620, 3240, 2980, 4215},
                      LayoutCase{"equal_growth", 2430, 2670, 2790, 3030, 3765},
                      LayoutCase{"both_shrink", 1980, 2420, 2340, 2780, 3515},
                      LayoutCase{"one_shrinks_one_grows", 2180, 2535, 2540, 2895, 3630}),
    testing::rowName);

}  // namespace
}  // namespace vdhost
