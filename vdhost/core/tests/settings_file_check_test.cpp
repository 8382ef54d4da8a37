/*
 * Puts things that cannot be read as a settings file under a settings file's name, and receive
 * folders in and around the staging folder, and expects each refusal to be a thrown FatalError
 * after exactly one settings error box. The fixtures take their folder, scripted prompt and
 * guarded files from HostFilesTest; a test first lays out the folder and state, then scripts the
 * answer to the box, and only then makes the call. The accepted cases must return without a box.
 */
#include "vdhost/settings_file_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "support/host_files_test.h"
#include "support/row_name.h"
#include "vdhost/env_file.h"
#include "vdhost/fatal_error.h"
#include "vdhost/ht_id_table.h"
#include "vdhost/settings_state.h"

namespace vdhost {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// What stands under the settings file's name.
struct PlaceRow {
    const char* name;
    // Gets the full path from the test body, so one row can stand in for either settings file.
    std::function<void(const fs::path&)> make;
};

// Opening a fifo for reading blocks until a writer comes, and /dev/zero never reaches an end, so a
// plain read of either would hang instead of failing.
const PlaceRow unusable[] = {
    {"fifo", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
    {"endless_device", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
    {"larger_than_the_bound",
     [](const fs::path& at) {
         // One byte over the bound is the smallest size to be refused; the test below lets the
         // bound itself through.
         test_support::writeFile(at, std::string(maxSettingsFileSize + 1, 'x'));
     }},
};

class UnusableSettingsFileTest : public testing::HostFilesTest,
                                 public ::testing::WithParamInterface<PlaceRow> {
  protected:
    void expectSettingsErrorBox() {
        // ASSERT, not EXPECT, because the next line reads boxes[0], which does not exist if no box
        // was shown.
        ASSERT_EQ(prompt.boxes.size(), 1u);
        EXPECT_THAT(prompt.boxes[0].text, HasSubstr("Environment settingfile error"));
    }
    SettingsState state;
};

TEST_P(UnusableSettingsFileTest, as_the_ht_id_file_ends_with_the_settings_error) {
    state.host.htIdFile = (dir / "IDS.INF").string();
    GetParam().make(dir / "IDS.INF");
    prompt.script({PromptAnswer::ok});

    EXPECT_THROW(loadHtIdTable(state, files), FatalError);
    expectSettingsErrorBox();
}

TEST_P(UnusableSettingsFileTest, as_hostpc_ini_ends_with_the_settings_error) {
    GetParam().make(dir / "HOSTPC.INI");
    prompt.script({PromptAnswer::ok});

    EXPECT_THROW(readEnvFile(state, files), FatalError);
    expectSettingsErrorBox();
}

INSTANTIATE_TEST_SUITE_P(Places, UnusableSettingsFileTest, ::testing::ValuesIn(unusable),
                         testing::rowName);

TEST(SettingsFileCheck, lets_a_regular_file_up_to_the_bound_be_read) {
    test_support::TempDir dir;
    testing::ScriptedPrompt prompt;
    GuardedFiles files{prompt, testing::throwingEndStep(), dir.path()};
    // Runs before the file is written: a missing file must pass this check without a box.
    refuseFifoSettingsFile(files, "HOSTPC.INI");
    test_support::writeFile(dir.path() / "hostpc.ini", std::string(maxSettingsFileSize, 'x'));
    requireReadableSettingsFile(files, "HOSTPC.INI");
    EXPECT_TRUE(prompt.boxes.empty());
}

// A receive folder as the settings may give it, against the staging folder dir/TEMP.
struct FolderRow {
    const char* name;
    std::string recvDir;  // relative to the start folder
    bool ofAnEntry;       // in an HT entry, else line 3 of HOSTPC.INI
    bool refused;
};

class ReceiveFolderCheckTest : public testing::HostFilesTest,
                               public ::testing::WithParamInterface<FolderRow> {
  protected:
    ReceiveFolderCheckTest() {
        // The folders really exist, TEMP being made along with TEMP/IN, so a path such as
        // recv/../TEMP leads to a real place.
        for (const char* folder : {"TEMP/IN", "TEMPORARY", "recv"}) {
            fs::create_directories(dir / folder);
        }
        // Starts from an accepted folder, so in the rows with an HT entry a refusal can come only
        // from the entry.
        state.host.receiveDir = (dir / "recv").string();
    }
    SettingsState state;
};

TEST_P(ReceiveFolderCheckTest, refuses_the_staging_folder_and_what_lies_inside) {
    const FolderRow& row = GetParam();
    const std::string folder = (dir / row.recvDir).string();
    if (row.ofAnEntry) {
        state.htIdTable[0] = HtIdEntry{"HT0001", folder, "", "   "};
        state.htIdCount = 1;
    } else {
        state.host.receiveDir = folder;
    }
    prompt.script({PromptAnswer::ok});
    const std::string tempDir = (dir / "TEMP").string();

    if (row.refused) {
        EXPECT_THROW(refuseReceiveFolderInStaging(state, files, tempDir), FatalError);
        ASSERT_EQ(prompt.boxes.size(), 1u);
        EXPECT_THAT(prompt.boxes[0].text, HasSubstr("Environment settingfile error"));
    } else {
        refuseReceiveFolderInStaging(state, files, tempDir);
        EXPECT_TRUE(prompt.boxes.empty());
    }
}

// TEMPORARY begins with the letters of TEMP, so comparing the paths as plain text would wrongly
// refuse it, while recv/../TEMP would slip through. The start folder contains TEMP but does not
// lie inside it, so it is accepted.
INSTANTIATE_TEST_SUITE_P(
    Folders, ReceiveFolderCheckTest,
    ::testing::Values(FolderRow{"the_staging_folder", "TEMP", false, true},
                      FolderRow{"with_a_closing_separator", "TEMP/", false, true},
                      FolderRow{"inside_it", "TEMP/IN", false, true},
                      FolderRow{"through_a_detour", "recv/../TEMP", false, true},
                      FolderRow{"of_an_entry", "TEMP/IN", true, true},
                      FolderRow{"the_start_folder", ".", false, false},
                      FolderRow{"a_name_that_begins_alike", "TEMPORARY", false, false},
                      FolderRow{"another_folder", "recv", true, false}),
    testing::rowName);

}  // namespace
}  // namespace vdhost
