/*
 * Checks the label built from a version record, and the label and title of the build itself.
 */
#include "dialogs/version_text.h"

#include <gtest/gtest.h>

#include "support/row_name.h"

namespace vdhost {
namespace {

struct VersionCase {
    const char* name;
    VersionRecord version;
    const char* label;
};

class VersionLabelTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionLabelTest, runs_minor_and_revision_together) {
    EXPECT_EQ(versionLabel(GetParam().version), GetParam().label);
}

// Minor 10 and revision 3 join to 103, and zeros are printed rather than dropped.
INSTANTIATE_TEST_SUITE_P(Cases, VersionLabelTest,
                         ::testing::Values(VersionCase{"one_zero_two", {1, 0, 2}, "Version 1.02"},
                                           VersionCase{
                                               "no_leading_zeros", {2, 10, 3}, "Version 2.103"},
                                           VersionCase{"all_zero", {0, 0, 0}, "Version 0.00"}),
                         testing::rowName);

// Pins the build's own number, so raising the version means changing this expectation too.
TEST(VersionText, this_build_is_1_02) {
    EXPECT_EQ(versionLabel(hostVersion()), "Version 1.02");
    EXPECT_EQ(versionTitle(), "VARDOMAT 32BIT English");
}

}  // namespace
}  // namespace vdhost
