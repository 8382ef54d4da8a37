#include "vdhost/settings_file_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "support/host_files_test.h"
#include "support/row_name.h"
#include "vdhost/env_file.h"
#include "vdhost/ht_id_table.h"
#include "vdhost/settings_state.h"

namespace vdhost {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::ProgramEnded;

// What stands under the settings file's name.
struct PlaceRow {
    const char* name;
    std::function<void(const fs::path&)> make;
};

const PlaceRow unusable[] = {
    {"fifo", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
    {"endless_device", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
    {"larger_than_the_bound",
     [](const fs::path& at) {
         test_support::writeFile(at, std::string(maxSettingsFileSize + 1, 'x'));
     }},
};

class UnusableSettingsFileTest : public testing::HostFilesTest,
                                 public ::testing::WithParamInterface<PlaceRow> {
  protected:
    void expectSettingsErrorBox() {
        ASSERT_EQ(prompt.boxes.size(), 1u);
        EXPECT_THAT(prompt.boxes[0].text, HasSubstr("Environment settingfile error"));
    }
    SettingsState state;
};

TEST_P(UnusableSettingsFileTest, as_the_ht_id_file_ends_with_the_settings_error) {
    state.envSetting.htIdFile = (dir / "IDS.INF").string();
    GetParam().make(dir / "IDS.INF");
    prompt.script({PromptAnswer::ok});

    EXPECT_THROW(loadHtIdTable(state, files), ProgramEnded);
    expectSettingsErrorBox();
}

TEST_P(UnusableSettingsFileTest, as_hostpc_ini_ends_with_the_settings_error) {
    GetParam().make(dir / "HOSTPC.INI");
    prompt.script({PromptAnswer::ok});

    EXPECT_THROW(readEnvFile(state, files), ProgramEnded);
    expectSettingsErrorBox();
}

INSTANTIATE_TEST_SUITE_P(Places, UnusableSettingsFileTest, ::testing::ValuesIn(unusable),
                         testing::rowName);

TEST(SettingsFileCheck, lets_a_regular_file_up_to_the_bound_be_read) {
    test_support::TempDir dir;
    testing::ScriptedPrompt prompt;
    GuardedFiles files{prompt, testing::throwingEndStep(), dir.path()};
    refuseFifoSettingsFile(files, "HOSTPC.INI");
    test_support::writeFile(dir.path() / "hostpc.ini", std::string(maxSettingsFileSize, 'x'));
    requireReadableSettingsFile(files, "HOSTPC.INI");
    EXPECT_TRUE(prompt.boxes.empty());
}

}  // namespace
}  // namespace vdhost
