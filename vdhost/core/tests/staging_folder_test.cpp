/*
 * Checks that makeStagingFolder creates TEMP under the directory the fixture gave to files and
 * returns its path, with no box raised on the way.
 */
#include "vdhost/staging_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "support/host_files_test.h"

namespace vdhost {
namespace {

namespace fs = std::filesystem;
using ::testing::IsEmpty;

class StagingFolderTest : public testing::HostFilesTest {};

TEST_F(StagingFolderTest, is_made_under_the_start_folder) {
    EXPECT_EQ(makeStagingFolder(files), (dir / "TEMP").string());
    EXPECT_TRUE(fs::is_directory(dir / "TEMP"));
    EXPECT_THAT(prompt.boxes, IsEmpty());
}

TEST_F(StagingFolderTest, an_existing_folder_is_reused_silently) {
    fs::create_directory(dir / "TEMP");
    // The marker file would be lost if an existing TEMP were emptied or made again.
    dir.write("TEMP/staged.dat", "x");
    EXPECT_EQ(makeStagingFolder(files), (dir / "TEMP").string());
    EXPECT_EQ(dir.read("TEMP/staged.dat"), "x");
    EXPECT_THAT(prompt.boxes, IsEmpty());
}

}  // namespace
}  // namespace vdhost
