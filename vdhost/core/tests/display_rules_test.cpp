#include "vdhost/display_rules.h"

#include <gtest/gtest.h>

#include "support/row_name.h"
#include "vdhost/text_table.h"

namespace vdhost {
namespace {

struct ErrorWordCase {
    const char* name;
    std::int16_t e;
    const char* text;
};

class ErrorWordText : public ::testing::TestWithParam<ErrorWordCase> {};

TEST_P(ErrorWordText, first_bit_in_the_tested_order_selects_the_text) {
    EXPECT_EQ(hostText(errorInfoTextBase(GetParam().e)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Words, ErrorWordText,
                         ::testing::Values(ErrorWordCase{"Zero", 0, "Done"},
                                           ErrorWordCase{"Bit1", 1, "Parity Error"},
                                           ErrorWordCase{"Bits2And4", 6, "Overrun Error"},
                                           ErrorWordCase{"Bit4", 4, "Framing Error"},
                                           ErrorWordCase{"Bit8", 8, "Buffer Full Error"},
                                           ErrorWordCase{"Bit16", 16, "Fatal Error"},
                                           ErrorWordCase{"Bit32Unknown", 32, "Done"},
                                           ErrorWordCase{"Bit256", 256, "Time Out"},
                                           ErrorWordCase{"Bits256And4096", 256 | 4096, "Time Out"},
                                           ErrorWordCase{"Bit1024", 1024, "Protocol Error"},
                                           ErrorWordCase{"Bit2048", 2048, "Transfer Error"},
                                           ErrorWordCase{"Bit4096", 4096, "File Open Error"},
                                           ErrorWordCase{"AllBits", -1, "Parity Error"}),
                         testing::rowName);

struct CaptionCase {
    const char* name;
    const char* text;
    const char* caption;
};

class IdCaption : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(IdCaption, shows_the_id_exactly) {
    const std::string caption = literalCaption(GetParam().text);
    EXPECT_EQ(caption, GetParam().caption);
    EXPECT_EQ(captionShown(caption), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Ids, IdCaption,
                         ::testing::Values(CaptionCase{"SixAmpersands", "&&&&&&", "&&&&&&&&&&&&"},
                                           CaptionCase{"Plain", "HT0001", "HT0001"},
                                           CaptionCase{"OneAmpersand", "AB&CD1", "AB&&CD1"},
                                           CaptionCase{"Empty", "", ""}),
                         testing::rowName);

TEST(CaptionShown, access_key_marks_are_not_shown) {
    EXPECT_EQ(captionShown("Settings(&F)"), "Settings(F)");
    EXPECT_EQ(captionShown("A&&B"), "A&B");
    EXPECT_EQ(captionShown("trailing&"), "trailing");
}

TEST(Percent, text_and_icon_caption) {
    EXPECT_EQ(percentText(0), "0%");
    EXPECT_EQ(percentText(45), "45%");
    EXPECT_EQ(percentText(100), "100%");
    EXPECT_EQ(percentIconCaption(0), "VARDOMAT - 0%");
}

TEST(Percent, values_outside_the_bar_are_held_at_its_ends) {
    EXPECT_EQ(percentShown(-5), 0);
    EXPECT_EQ(percentShown(57), 57);
    EXPECT_EQ(percentShown(300), 100);
}

TEST(HtLabelPlace, two_columns_of_eight_rows) {
    EXPECT_EQ(htLabelPlace(0), (TwipsRect{240, 240, 1215, 255}));
    EXPECT_EQ(htLabelPlace(1), (TwipsRect{1680, 240, 1215, 255}));
    EXPECT_EQ(htLabelPlace(2), (TwipsRect{240, 720, 1215, 255}));
    EXPECT_EQ(htLabelPlace(15), (TwipsRect{1680, 3600, 1215, 255}));
}

TEST(TwipsToPixels, fifteen_twips_per_pixel_at_96_dpi) {
    EXPECT_EQ(twipsToPixels(8790, 96), 586);
    EXPECT_EQ(twipsToPixels(15, 96), 1);
    EXPECT_EQ(twipsToPixels(8790, 144), 879);
    EXPECT_EQ(twipsToPixels(0, 96), 0);
}

TEST(PixelsToTwips, back_to_the_nearest_whole_twip) {
    EXPECT_EQ(pixelsToTwips(586, 96), 8790);
    EXPECT_EQ(pixelsToTwips(211, 120), 2532);
    EXPECT_EQ(pixelsToTwips(-10, 96), -150);
    EXPECT_EQ(twipsToPixels(pixelsToTwips(211, 120), 120), 211);
}

TEST(DisplayTables, texts_from_the_table_and_fixed_captions) {
    const DisplayTables tables = loadDisplayTables();
    EXPECT_EQ(tables.statusTexts[1], "Transmitting");
    EXPECT_EQ(tables.jobTypeTexts[0], "AP Install");
    EXPECT_EQ(tables.jobTypeTexts[2], "Transmit File");
    EXPECT_EQ(tables.iconCaptions[1], "POLLING");
    EXPECT_EQ(tables.labelColours[2], 0x000000FFu) << "red has its value in the low byte";
}

}  // namespace
}  // namespace vdhost
