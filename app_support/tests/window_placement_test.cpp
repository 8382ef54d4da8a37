/*
 * Checks the arithmetic that moves a wanted rectangle into an area, without showing a window. Each
 * row gives the wanted rectangle, the area and the expected corner. The size must come back
 * unchanged in all of them, even when the rectangle is larger than the area and has to stick out.
 */
#include "app_support/window_placement.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace app_support {
namespace {

struct PlacementCase {
    const char* name;
    QRect wanted;
    QRect area;
    // Only the corner is listed, since the expected size is that of the wanted rectangle.
    QPoint topLeft;
};

std::ostream& operator<<(std::ostream& out, const PlacementCase& c) {
    return out << c.name;
}

class PlacedInsideTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(PlacedInsideTest, keeps_the_size_and_moves_only_as_far_as_needed) {
    const PlacementCase& c = GetParam();
    const QRect placed = placedInside(c.wanted, c.area);
    EXPECT_EQ(placed.size(), c.wanted.size());
    EXPECT_EQ(placed.topLeft(), c.topLeft);
}

// The area of a 1024 x 768 screen at scale 2 with a 24-pixel panel on top.
constexpr QRect smallArea{0, 12, 512, 372};

// The area spans 0 to 512 across and 12 to 384 down. A width of 200 can start at 512 - 200 = 312
// at the latest, a height of 100 at 384 - 100 = 284. A width of 587 does not fit, so it starts at
// the left edge and runs over on the right. On the second screen x = 1100 fits as it is, and y
// becomes 1024 - 200 = 824.
INSTANTIATE_TEST_SUITE_P(
    Frames, PlacedInsideTest,
    testing::Values(
        PlacementCase{"fitting_stays_where_wanted", {100, 50, 200, 100}, smallArea, {100, 50}},
        PlacementCase{"past_the_right_edge_moves_left", {400, 50, 200, 100}, smallArea, {312, 50}},
        PlacementCase{"past_the_left_edge_moves_right", {-30, 50, 200, 100}, smallArea, {0, 50}},
        PlacementCase{"under_the_panel_moves_down", {10, 0, 200, 100}, smallArea, {10, 12}},
        PlacementCase{"past_the_bottom_moves_up", {10, 330, 200, 100}, smallArea, {10, 284}},
        PlacementCase{
            "wider_than_the_area_starts_at_its_left", {-37, 50, 587, 100}, smallArea, {0, 50}},
        PlacementCase{
            "higher_than_the_area_starts_at_its_top", {10, -20, 200, 400}, smallArea, {10, 12}},
        PlacementCase{
            "larger_both_ways_starts_at_the_corner", {-40, -20, 600, 400}, smallArea, {0, 12}},
        PlacementCase{"exactly_as_large_fills_the_area", {5, 5, 512, 372}, smallArea, {0, 12}},
        PlacementCase{
            "area_of_a_second_screen", {1100, 900, 300, 200}, {1024, 0, 1280, 1024}, {1100, 824}}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace app_support
