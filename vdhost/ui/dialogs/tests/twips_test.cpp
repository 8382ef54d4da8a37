/*
 * Checks the twips conversions in both directions at several screen resolutions, with rounding and
 * negative offsets covered.
 */
#include "dialogs/twips.h"

#include <gtest/gtest.h>

#include "support/row_name.h"

namespace vdhost {
namespace {

struct TwipsCase {
    const char* name;
    int twips;
    double dpi;
    int pixels;
};

class twips_to_pixels : public ::testing::TestWithParam<TwipsCase> {};

TEST_P(twips_to_pixels, converts_at_the_logical_dpi) {
    EXPECT_EQ(twipsToPixels(GetParam().twips, GetParam().dpi), GetParam().pixels);
}

// At 96 dpi a pixel is 15 twips, so 7 twips are 0.47 of a pixel and give 0, while 8 are 0.53 and
// give 1. At 120 dpi, 2535 twips come to 211.25 and give 211.
INSTANTIATE_TEST_SUITE_P(cases, twips_to_pixels,
                         ::testing::Values(TwipsCase{"fifteen_to_a_pixel_at_96dpi", 8010, 96, 534},
                                           TwipsCase{"under_half_a_pixel_rounds_down", 7, 96, 0},
                                           TwipsCase{"over_half_a_pixel_rounds_up", 8, 96, 1},
                                           TwipsCase{"scales_with_120dpi", 2535, 120, 211},
                                           TwipsCase{"scales_with_144dpi", 240, 144, 24},
                                           TwipsCase{"negative_moves_left", -150, 96, -10}),
                         testing::rowName);

TEST(twips, pixels_back_to_whole_twips) {
    EXPECT_EQ(pixelsToTwips(534, 96), 8010);
    // A pixel is 12 twips here, so the 2535 twips that became 211 pixels come back as 2532.
    EXPECT_EQ(pixelsToTwips(211, 120), 2532);
    EXPECT_EQ(pixelsToTwips(-10, 96), -150);
}

}  // namespace
}  // namespace vdhost
