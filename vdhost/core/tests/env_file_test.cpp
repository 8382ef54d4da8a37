#include "vdhost/env_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "support/host_files_test.h"
#include "support/row_name.h"
#include "support/unix_socket_file.h"
#include "vdhost/fatal_error.h"
#include "vdhost/guarded_files.h"
#include "vdhost/settings_state.h"
#include "vdhost/text_file.h"

namespace vdhost {
namespace {

namespace fs = std::filesystem;
using ::testing::IsEmpty;

constexpr std::string_view defaultLine1 = "HOSTPC.INI16000308000100500300003";

class EnvFileTest : public testing::HostFilesTest {
  protected:
    EnvFileTest() { fs::create_directory(dir / "app"); }

    // A HOSTPC.INI whose directories all exist.
    std::string iniText(std::string_view line1, std::string_view fileKind = "ALL",
                        std::string_view tail = "HOSTPCID.INF\r\n\r\n") {
        const std::string app = (dir / "app").string();
        return std::string(line1) + "\r\n" + app + "\r\n" + app + "\r\n" + app + "\r\n" +
               std::string(fileKind) + "\r\n" + std::string(tail);
    }

    void expectSettingsErrorEnd() {
        prompt.script({PromptAnswer::ok});
        EXPECT_THROW(readEnvFile(state, files), FatalError);
        ASSERT_EQ(prompt.boxes.size(), 1u);
        EXPECT_EQ(prompt.boxes[0].text, "Environment settingfile error\r");
    }

    SettingsState state;
};

TEST_F(EnvFileTest, a_missing_file_is_created_with_the_defaults_silently) {
    readEnvFile(state, files);
    const std::string work = dir.path().string();
    EXPECT_EQ(dir.read("hostpc.ini"), std::string(defaultLine1) + "\r\n" + work + "\r\n" + work +
                                          "\r\n" + work + "\r\nALL\r\nHOSTPCID.INF\r\n\r\n");
    EXPECT_EQ(state.envSetting, defaultEnvSetting(work));
    EXPECT_FALSE(state.appendFlag);
    EXPECT_THAT(prompt.boxes, IsEmpty());
}

TEST_F(EnvFileTest, a_file_from_windows_is_read_and_rewritten_under_its_own_name) {
    dir.write("HOSTPC.INI",
              iniText("HOSTPC.INI08010207010100600500009", "lod", "ID.INF\r\nappend\r\n"));
    readEnvFile(state, files);
    EXPECT_EQ(state.envSetting.boxNum.str(), "08");
    EXPECT_EQ(state.envSetting.linePrmB.str(), "05000");
    EXPECT_EQ(state.envSetting.fileKind.str(), "lod");
    EXPECT_EQ(state.envSetting.htIdFile, "ID.INF");
    EXPECT_EQ(state.envSetting.appendMode, "APPEND");
    EXPECT_TRUE(state.appendFlag);

    state.envSetting.boxNum = "03";
    ASSERT_TRUE(writeEnvFile(state, files));
    EXPECT_FALSE(fs::exists(dir / "hostpc.ini"));
    EXPECT_EQ(dir.read("HOSTPC.INI"),
              iniText("HOSTPC.INI03010207010100600500009", "lod", "ID.INF\r\nAPPEND\r\n"));
}

TEST_F(EnvFileTest, six_lines_are_accepted_with_append_mode_off) {
    dir.write("hostpc.ini", iniText(defaultLine1, "ALL", "HOSTPCID.INF\r\n"));
    readEnvFile(state, files);
    EXPECT_EQ(state.envSetting.appendMode, "");
    EXPECT_FALSE(state.appendFlag);
}

// A file written by hand on Linux: line feeds alone end its lines; the host still writes CR LF.
TEST_F(EnvFileTest, a_file_with_lf_line_ends_reads_like_one_with_cr_lf) {
    std::string lfOnly =
        iniText("HOSTPC.INI08010207010100600500009", "lod", "ID.INF\r\nappend\r\n");
    std::erase(lfOnly, '\r');
    dir.write("hostpc.ini", lfOnly);
    readEnvFile(state, files);
    EXPECT_EQ(state.envSetting.boxNum.str(), "08");
    EXPECT_EQ(state.envSetting.dir[2], (dir / "app").string());
    EXPECT_EQ(state.envSetting.htIdFile, "ID.INF");
    EXPECT_TRUE(state.appendFlag);
    EXPECT_THAT(prompt.boxes, IsEmpty());

    ASSERT_TRUE(writeEnvFile(state, files));
    EXPECT_EQ(dir.read("hostpc.ini"),
              iniText("HOSTPC.INI08010207010100600500009", "lod", "ID.INF\r\nAPPEND\r\n"));
}

struct BrokenFileCase {
    const char* name;
    std::string bytes;
};

class EnvFileBrokenTest : public EnvFileTest,
                          public ::testing::WithParamInterface<BrokenFileCase> {};

TEST_P(EnvFileBrokenTest, ends_with_the_settings_error) {
    dir.write("hostpc.ini", GetParam().bytes);
    expectSettingsErrorEnd();
}

INSTANTIATE_TEST_SUITE_P(
    Files, EnvFileBrokenTest,
    ::testing::Values(
        BrokenFileCase{"five_lines", "HOSTPC.INI16000308000100500300003\r\na\r\nb\r\nc\r\nALL\r\n"},
        BrokenFileCase{"lower_case_signature",
                       "hostpc.ini16000308000100500300003\r\n.\r\n.\r\n.\r\nALL\r\nX.INF\r\n"},
        BrokenFileCase{"empty_ht_id_file_name",
                       "HOSTPC.INI16000308000100500300003\r\n.\r\n.\r\n.\r\nALL\r\n   \r\n"},
        BrokenFileCase{"empty_file", ""}, BrokenFileCase{"only_crs", std::string(100, '\r')},
        BrokenFileCase{"binary_garbage", std::string("\x00\xff\x7f\r\x01\x02\r\r\r\r\r\r", 12)}),
    testing::rowName);

TEST_F(EnvFileTest, a_long_first_line_is_cut_at_column_33) {
    dir.write("hostpc.ini", iniText(std::string(defaultLine1) + std::string(1 << 20, '7')));
    readEnvFile(state, files);
    EXPECT_EQ(envFileLines(state.envSetting)[0], defaultLine1);
}

TEST_F(EnvFileTest, a_short_first_line_gets_defaults_for_the_missing_fields) {
    dir.write("hostpc.ini", iniText("HOSTPC.INI0201"));
    readEnvFile(state, files);
    EXPECT_EQ(envFileLines(state.envSetting)[0], "HOSTPC.INI02010308000100500300003");
}

// A missing folder to send from stays as named: the start folder in its place would send the
// host's own files.
TEST_F(EnvFileTest, only_a_missing_receive_directory_becomes_the_working_directory) {
    const std::string app = (dir / "app").string();
    dir.write("hostpc.ini", std::string(defaultLine1) + "\r\n  " + app +
                                "  \r\nC:\\DATA\r\nC:\\OUT\r\nALL\r\nX\r\n");
    readEnvFile(state, files);
    const std::string replacement = dir.path().string() + "/";
    EXPECT_EQ(state.envSetting.dir, (std::array<std::string, 3>{app, replacement, "C:\\OUT"}));
    EXPECT_THAT(prompt.boxes, IsEmpty());
}

TEST_F(EnvFileTest, repairs_stay_in_memory_until_written) {
    const std::string text = iniText("HOSTPC.INI17000308000100500300003", "XYZ");
    dir.write("hostpc.ini", text);
    readEnvFile(state, files);
    EXPECT_EQ(state.envSetting.boxNum.str(), "16");
    EXPECT_EQ(state.envSetting.fileKind.str(), "ALL");
    EXPECT_EQ(dir.read("hostpc.ini"), text);
}

struct FieldCase {
    const char* name;
    std::size_t column;  // 0-based start on line 1
    std::string text;
    std::string expected;
};

class EnvFieldRepairTest : public ::testing::TestWithParam<FieldCase> {};

TEST_P(EnvFieldRepairTest, keeps_values_in_range_and_replaces_the_rest) {
    const FieldCase& c = GetParam();
    EnvFileLines lines;
    lines[0] = defaultLine1;
    lines[0].replace(c.column, c.text.size(), c.text);
    lines[4] = "ALL";
    EnvSetting envSetting;
    applyEnvFileLines(lines, envSetting);
    repairEnvValues(envSetting);
    EXPECT_EQ(envFileLines(envSetting)[0].substr(c.column, c.expected.size()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, EnvFieldRepairTest,
    ::testing::Values(
        FieldCase{"boxNum_17", 10, "17", "16"}, FieldCase{"boxNum_00", 10, "00", "16"},
        FieldCase{"boxNum_AB", 10, "AB", "16"}, FieldCase{"boxNum_1", 10, " 1", " 1"},
        FieldCase{"boxNum_2point", 10, "2.", "2."}, FieldCase{"comPort_02", 12, "02", "00"},
        FieldCase{"comPort_01", 12, "01", "01"}, FieldCase{"comSpeed_05", 14, "05", "03"},
        FieldCase{"comSpeed_04", 14, "04", "04"}, FieldCase{"dataLength_09", 16, "09", "08"},
        FieldCase{"dataLength_07", 16, "07", "07"}, FieldCase{"parity_03", 18, "03", "00"},
        FieldCase{"stopBit_00", 20, "00", "01"}, FieldCase{"stopBit_02", 20, "02", "02"},
        FieldCase{"linePrmA_0029", 22, "0029", "0050"},
        FieldCase{"linePrmA_0300", 22, "0300", "0300"},
        FieldCase{"linePrmA_29point4", 22, "29.4", "0050"},
        FieldCase{"linePrmA_29point5", 22, "29.5", "29.5"},
        FieldCase{"linePrmB_00499", 26, "00499", "03000"},
        FieldCase{"linePrmB_499point5", 26, "499.5", "499.5"},
        FieldCase{"linePrmB_10000", 26, "10000", "10000"},
        FieldCase{"linePrmB_10001", 26, "10001", "03000"},
        FieldCase{"linePrmC_minus1", 31, "-1", "03"}, FieldCase{"linePrmC_99", 31, "99", "99"}),
    testing::rowName);

struct FileKindCase {
    const char* name;
    std::string line5;
    std::string expected;
};

class EnvFileKindTest : public EnvFileTest, public ::testing::WithParamInterface<FileKindCase> {};

TEST_P(EnvFileKindTest, is_fitted_to_three_characters_and_checked) {
    dir.write("hostpc.ini", iniText(defaultLine1, GetParam().line5));
    readEnvFile(state, files);
    EXPECT_EQ(state.envSetting.fileKind.str(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EnvFileKindTest,
                         ::testing::Values(FileKindCase{"lower_case_kept", "lod", "lod"},
                                           FileKindCase{"cut_to_three", "LODX", "LOD"},
                                           FileKindCase{"blanks_removed", "  otr ", "otr"},
                                           FileKindCase{"unknown", "XYZ", "ALL"},
                                           FileKindCase{"too_short", "LO", "ALL"},
                                           FileKindCase{"empty", "", "ALL"}),
                         testing::rowName);

TEST(FileKind, code_and_index) {
    EXPECT_EQ(fileKindCode(0), "LOD");
    EXPECT_EQ(fileKindCode(1), "OTR");
    EXPECT_EQ(fileKindCode(2), "ALL");
    EXPECT_EQ(fileKindCode(3), "");
    EXPECT_EQ(fileKindCode(-1), "");
    EXPECT_EQ(fileKindIndex("lod"), 0);
    EXPECT_EQ(fileKindIndex("Otr"), 1);
    EXPECT_EQ(fileKindIndex("ALL"), 2);
    EXPECT_EQ(fileKindIndex("AL "), -1);
    EXPECT_EQ(fileKindIndex(std::string(3, '\0')), -1);
}

// A directory named HOSTPC.INI: the existence test finds no plain file, and writing the defaults
// over it fails with EISDIR (error 75); the program ends without touching anything.
TEST_F(EnvFileTest, a_directory_in_place_of_the_file_ends_with_pass_error) {
    fs::create_directory(dir / "HOSTPC.INI");
    prompt.script({PromptAnswer::ok});
    EXPECT_THROW(readEnvFile(state, files), FatalError);
    EXPECT_EQ(prompt.boxes.at(0).text, "Pass error\rhostpc.ini");
    EXPECT_TRUE(fs::is_directory(dir / "HOSTPC.INI"));
}

// HOSTPC.INI linked to /dev/full: writing the defaults fails with ENOSPC (error 61).
TEST_F(EnvFileTest, a_full_disk_while_writing_the_defaults_ends_with_not_enough_free_area) {
    fs::create_symlink("/dev/full", dir / "HOSTPC.INI");
    prompt.script({PromptAnswer::ok});
    EXPECT_THROW(readEnvFile(state, files), FatalError);
    EXPECT_EQ(prompt.boxes.at(0).text, "Not enough free area\rhostpc.ini");
}

// A socket named hostpc.ini fails every open with ENXIO (error 68, Retry and Cancel). Cancel on the
// write of the defaults and on the open: the program ends and the socket is left alone.
TEST_F(EnvFileTest, cancel_on_an_unavailable_device_ends_without_replacing_the_file) {
    testing::UnixSocketFile socket(dir / "hostpc.ini");
    prompt.script({PromptAnswer::cancel, PromptAnswer::retry, PromptAnswer::cancel});
    EXPECT_THROW(readEnvFile(state, files), FatalError);
    ASSERT_EQ(prompt.boxes.size(), 3u);
    EXPECT_EQ(prompt.boxes[0].text, "No device prepared\rhostpc.ini");
    EXPECT_EQ(prompt.boxes[0].buttons, PromptButtons::retryCancel);
    EXPECT_EQ(fs::status(dir / "hostpc.ini").type(), fs::file_type::socket);
}

}  // namespace
}  // namespace vdhost
