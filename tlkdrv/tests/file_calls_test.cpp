#include "file_calls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "test_support/temp_dir.h"

namespace {

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

class FileCallsTest : public testing::Test {
  protected:
    std::filesystem::path stem() const { return dir.path() / ".A.DAT."; }

    test_support::TempDir dir;
};

TEST_F(FileCallsTest, a_locked_file_gets_a_fresh_name_each_time) {
    tlkdrv::LockedFile first(stem());
    tlkdrv::LockedFile second(stem());
    ASSERT_TRUE(first.isOpen());
    ASSERT_TRUE(second.isOpen());
    EXPECT_NE(first.path(), second.path());
    const std::string name = first.path().filename().string();
    EXPECT_EQ(name.size(), std::string(".A.DAT.").size() + tlkdrv::LockedFile::kUniqueLength);
    EXPECT_EQ(name.rfind(".A.DAT.", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(first.path()));
}

TEST_F(FileCallsTest, a_file_still_held_stays_and_one_left_is_removed) {
    tlkdrv::LockedFile held(stem());
    ASSERT_TRUE(held.write(bytesOf("being written")));
    tlkdrv::removeIfAbandoned(held.path());
    EXPECT_TRUE(std::filesystem::exists(held.path())) << "its writer still holds it";

    held.close();
    tlkdrv::removeIfAbandoned(held.path());
    EXPECT_FALSE(std::filesystem::exists(held.path()));
}

TEST_F(FileCallsTest, only_regular_files_are_removed_as_abandoned) {
    const auto folder = dir.path() / ".B.DAT.Ab12Cd";
    std::filesystem::create_directory(folder);
    tlkdrv::removeIfAbandoned(folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST_F(FileCallsTest, a_finished_file_replaces_the_one_under_its_name) {
    const auto target = dir.path() / "A.DAT";
    test_support::writeFile(target, "earlier copy");
    tlkdrv::LockedFile fresh(stem());
    ASSERT_TRUE(fresh.write(bytesOf("received\r\n\x1A")));
    ASSERT_TRUE(fresh.finish());
    ASSERT_TRUE(tlkdrv::replaceFile(fresh.path(), target));
    EXPECT_EQ(test_support::readFile(target), "received\r\n\x1A");
    EXPECT_FALSE(std::filesystem::exists(fresh.path()));
}

TEST_F(FileCallsTest, a_whole_file_is_written_anew) {
    const auto file = dir.path() / "JOBS";
    test_support::writeFile(file, "a longer text from before");
    ASSERT_TRUE(tlkdrv::writeWholeFile(file, "short\n"));
    EXPECT_EQ(test_support::readFile(file), "short\n");
    EXPECT_FALSE(tlkdrv::writeWholeFile(dir.path() / "missing" / "JOBS", "x"));
}

TEST(FileMask, matches_the_wildcards_of_a_send) {
    EXPECT_TRUE(tlkdrv::matchesMask("A.DAT", "*.DAT"));
    EXPECT_TRUE(tlkdrv::matchesMask("AB.DAT", "A?.DAT"));
    EXPECT_FALSE(tlkdrv::matchesMask("A.LOD", "*.DAT"));
    EXPECT_FALSE(tlkdrv::matchesMask("ABC.DAT", "A?.DAT"));
#if defined(_WIN32)
    EXPECT_TRUE(tlkdrv::matchesMask("a.dat", "*.DAT")) << "Windows matches without letter case";
#else
    EXPECT_FALSE(tlkdrv::matchesMask("a.dat", "*.DAT"));
    EXPECT_FALSE(tlkdrv::matchesMask(".A.DAT", "*.DAT")) << "a leading dot is matched by a dot";
#endif
}

}  // namespace
