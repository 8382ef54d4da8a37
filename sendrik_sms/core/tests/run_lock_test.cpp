#include "sendrik/run_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>
#include <utility>

#include "test_support/temp_dir.h"

namespace sendrik {
namespace {

using test_support::TempDir;

class RunLockTest : public ::testing::Test {
  protected:
    std::string LockPath() const { return (dir / "sms.txt.lock").string(); }

    TempDir dir;
};

TEST_F(RunLockTest, second_holder_is_refused_until_the_first_lets_go) {
    RunLock first = RunLock::Acquire(LockPath());
    try {
        RunLock::Acquire(LockPath());
        FAIL() << "the second lock was granted";
    } catch (const ListLockedError& error) {
        EXPECT_NE(std::string(error.what()).find("(it holds " + LockPath() + "); nothing was sent"),
                  std::string::npos)
            << error.what();
    }
    first = RunLock();
    EXPECT_NO_THROW(RunLock::Acquire(LockPath()));
}

TEST_F(RunLockTest, moved_lock_still_holds_and_the_file_stays_after_it) {
    RunLock moved;
    {
        RunLock first = RunLock::Acquire(LockPath());
        moved = std::move(first);
    }
    EXPECT_THROW(RunLock::Acquire(LockPath()), ListLockedError);
    moved = RunLock();
    EXPECT_TRUE(std::filesystem::exists(LockPath()));
    EXPECT_NO_THROW(RunLock::Acquire(LockPath()));
}

TEST_F(RunLockTest, lock_file_that_cannot_be_made_names_its_path) {
    const std::string path = (dir / "no-such-folder" / "sms.txt.lock").string();
    try {
        RunLock::Acquire(path);
        FAIL() << "a lock file was made in a missing folder";
    } catch (const ListLockedError& error) {
        FAIL() << "reported as held: " << error.what();
    } catch (const std::system_error& error) {
        EXPECT_TRUE(std::string(error.what()).starts_with(path)) << error.what();
    }
}

TEST(LockFileName, is_the_list_name_with_lock) {
    EXPECT_EQ(LockFileName("sms.txt"), "sms.txt.lock");
}

}  // namespace
}  // namespace sendrik
