/*
 * Checks who may run in a folder through the real file TEMP/.VDHOST.LOCK, each test in a temporary
 * directory of its own. The tests bring about the states held, taken and failed, and read the
 * refusal text where a start is turned away.
 */
#include "vdhost/start_folder_lock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "test_support/temp_dir.h"

namespace vdhost {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using State = StartFolderLock::State;

TEST(StartFolderLock, a_second_start_in_the_folder_is_refused_and_told_who_holds_it) {
    test_support::TempDir dir;
    const std::string self = std::to_string(::getpid());
    {
        const StartFolderLock first(dir.path());
        ASSERT_EQ(first.state(), State::held) << first.error();
        EXPECT_EQ(dir.read("TEMP/.VDHOST.LOCK"), self + "\n");

        // Both locks belong to this one process, so a second object is refused even here, and the
        // holder it reports is our own process number.
        const StartFolderLock second(dir.path());
        EXPECT_EQ(second.state(), State::taken);
        EXPECT_EQ(second.holder(), self);
        const PromptBox box = second.refusal();
        EXPECT_EQ(box.title, "VARDOMAT");
        EXPECT_THAT(box.text, HasSubstr("Another vdhost is running in this folder (process " +
                                        self + ")\r" + dir.path().string()));
    }
    // The block above has destroyed the first lock, so this start succeeds only if destruction
    // released it.
    const StartFolderLock afterwards(dir.path());
    EXPECT_EQ(afterwards.state(), State::held) << "the lock outlived its holder";
}

// The file a killed program left names a process that no longer holds it: the folder is free.
TEST(StartFolderLock, a_lock_file_without_its_holder_is_taken_over) {
    test_support::TempDir dir;
    fs::create_directory(dir.path() / "TEMP");
    dir.write("TEMP/.VDHOST.LOCK", "999999999\n");
    const StartFolderLock lock(dir.path());
    EXPECT_EQ(lock.state(), State::held) << lock.error();
    // The whole file must match: "4321\n" written over the old text without truncation would read
    // "4321\n9999\n".
    EXPECT_EQ(dir.read("TEMP/.VDHOST.LOCK"), std::to_string(::getpid()) + "\n");
}

TEST(StartFolderLock, a_folder_that_cannot_hold_the_lock_says_why) {
    test_support::TempDir dir;
    // A plain file named TEMP blocks the folder even for root, which a permission bit would not.
    dir.write("TEMP", "a file where the staging folder belongs");
    const StartFolderLock lock(dir.path());
    EXPECT_EQ(lock.state(), State::failed);
    EXPECT_FALSE(lock.error().empty());
    EXPECT_THAT(lock.refusal().text, HasSubstr("This folder cannot be locked for vdhost: "));
}

}  // namespace
}  // namespace vdhost
