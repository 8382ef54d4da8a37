#include "vdhost/command_line.h"

#include <gtest/gtest.h>

#include "support/row_name.h"

namespace vdhost {
namespace {

struct AutoCase {
    const char* name;
    std::vector<std::string> arguments;
    bool isAuto;
};

class AutoRule : public ::testing::TestWithParam<AutoCase> {};

TEST_P(AutoRule, only_the_exact_word_in_any_letter_case) {
    EXPECT_EQ(isAutoCommand(commandLineText(GetParam().arguments)), GetParam().isAuto);
}

INSTANTIATE_TEST_SUITE_P(CommandLines, AutoRule,
                         ::testing::Values(AutoCase{"Upper", {"AUTO"}, true},
                                           AutoCase{"Lower", {"auto"}, true},
                                           AutoCase{"Mixed", {"AuTo"}, true},
                                           AutoCase{"None", {}, false},
                                           AutoCase{"TrailingBlank", {"AUTO "}, false},
                                           AutoCase{"LeadingSlash", {"/AUTO"}, false},
                                           AutoCase{"FurtherWord", {"AUTO", "NOW"}, false},
                                           AutoCase{"Prefix", {"AUTOMATIC"}, false}),
                         testing::rowName);

TEST(CommandLineText, joins_arguments_by_single_blanks) {
    EXPECT_EQ(commandLineText({"a", "b c"}), "a b c");
    EXPECT_EQ(commandLineText({}), "");
}

}  // namespace
}  // namespace vdhost
