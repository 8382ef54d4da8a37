/*
 * Pins down the numbered text table from three sides. A sweep over the numbers checks its shape, a
 * parameterised suite compares chosen entries exactly, and the last tests check the host's view,
 * where a number below the language offset yields the English text and runs of entries are split
 * into lists.
 */
#include "vdhost/text_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vdhost {
namespace {

using ::testing::ElementsAre;

TEST(TextTable, every_english_text_has_its_japanese_twin_and_nothing_else_is_stored) {
    int englishTexts = 0;
    for (int number = 0; number < 3000; ++number) {
        const std::string_view text = textByNumber(number);
        if (number >= LANG_OFFSET && !text.empty()) {
            ++englishTexts;
            EXPECT_FALSE(textByNumber(number - LANG_OFFSET).empty()) << "no twin for " << number;
        }
        if (number < LANG_OFFSET && !text.empty()) {
            EXPECT_FALSE(textByNumber(number + LANG_OFFSET).empty()) << "no English for " << number;
        }
        // Texts may lie only in 100 to 976 and 1100 to 1976; a number inside those ranges can
        // still be empty, as 959 and 1959 are below.
        if (number < 100 || (number > 976 && number < 1100) || number > 1976) {
            EXPECT_TRUE(text.empty()) << "unexpected text at " << number;
        }
    }
    // The twin checks pair the halves one to one, so this count fixes the Japanese half at 95 as
    // well.
    EXPECT_EQ(englishTexts, 95);
}

struct TextCase {
    int number;
    std::string_view text;
};

class TextTableEntriesTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextTableEntriesTest, holds_the_exact_text) {
    EXPECT_EQ(textByNumber(GetParam().number), GetParam().text);
}

// The system's own spellings, odd ones included, must survive exactly.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextTableEntriesTest,
    ::testing::Values(TextCase{1100, "Settings(&F)"}, TextCase{1105, "Exit VARDOMAT(&X)"},
                      TextCase{105, "VARDOMATの終了(&X)"}, TextCase{1117, "Blue :Done"},
                      TextCase{1118, "Red  :Error end"}, TextCase{1120, "Cancel"},
                      TextCase{1200, "Configuration"}, TextCase{200, "接続 ＩＯボックス数"},
                      TextCase{1340, "Only AP appointment file"}, TextCase{1414, "COM port"},
                      TextCase{414, "回線番号（ＣＯＭポート）"},
                      TextCase{1701, "No HTID Infomation file"},
                      TextCase{1702, "Environment settingfile error"},
                      TextCase{702, "環境設定ファイルに誤りがあります。"},
                      TextCase{1805, "Time Out"}, TextCase{805, "受信タイムアウトエラー"},
                      TextCase{1952, "File nume/number error"}, TextCase{1967, "Too meny files"},
                      TextCase{1975, "Pass error"}, TextCase{1976, "No Pass"},
                      TextCase{976, "パスが見つかりません。"}, TextCase{1959, ""},
                      TextCase{959, ""}, TextCase{99, ""}, TextCase{-1, ""}),
    [](const auto& info) {
        const int n = info.param.number;
        // A gtest name cannot hold a minus sign, so -1 becomes "minus1", while 1100 becomes
        // "n1100".
        return n < 0 ? "minus" + std::to_string(-n) : "n" + std::to_string(n);
    });

TEST(TextTable, host_texts_are_the_english_set) {
    EXPECT_EQ(hostText(105), textByNumber(1105));
    EXPECT_EQ(hostText(975), "Pass error");
}

TEST(TextTable, the_five_communication_lists_end_at_each_end_item) {
    // Each end item takes a number of its own: five speeds from 440 put the first end at 445, and
    // the parities start at 446.
    EXPECT_THAT(hostTextLists(440, 5),
                ElementsAre(ElementsAre("1200BPS", "2400BPS", "4800BPS", "9600BPS", "19200BPS"),
                            ElementsAre("None", "Odd", "Even"), ElementsAre("8bit", "7bit"),
                            ElementsAre("1bit", "2bit"), ElementsAre("COM0", "COM1")));
}

TEST(TextTable, a_list_running_past_the_table_is_dropped) {
    // 453 is 440 plus the ten items and three end items of the first three lists, so two complete
    // lists remain and four requested yield two.
    EXPECT_THAT(hostTextLists(453, 4),
                ElementsAre(ElementsAre("1bit", "2bit"), ElementsAre("COM0", "COM1")));
}

}  // namespace
}  // namespace vdhost
