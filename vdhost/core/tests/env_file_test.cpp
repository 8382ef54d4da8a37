#include "vdhost/env_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app_support/narrow_path.h"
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
    EXPECT_EQ(state.host, defaultHostSettings(work));
    EXPECT_EQ(state.host.boxCount, 16);
    EXPECT_EQ(state.host.speed, LineSpeed::bps9600);
    EXPECT_EQ(state.host.line, (LineValues{50, 3000, 3}));
    EXPECT_EQ(state.host.fileKind, FileKind::all);
    EXPECT_FALSE(state.host.appendMode);
    EXPECT_THAT(prompt.boxes, IsEmpty());
}

TEST_F(EnvFileTest, a_file_from_windows_is_read_and_rewritten_under_its_own_name) {
    dir.write("HOSTPC.INI",
              iniText("HOSTPC.INI08010207010100600500009", "lod", "ID.INF\r\nappend\r\n"));
    readEnvFile(state, files);
    EXPECT_EQ(state.host.boxCount, 8);
    EXPECT_EQ(state.host.comPort, 1);
    EXPECT_EQ(state.host.speed, LineSpeed::bps4800);
    EXPECT_EQ(state.host.dataBits, DataBits::seven);
    EXPECT_EQ(state.host.parity, Parity::odd);
    EXPECT_EQ(state.host.stopBits, StopBits::one);
    EXPECT_EQ(state.host.line, (LineValues{60, 5000, 9}));
    EXPECT_EQ(state.host.fileKind, FileKind::lod);
    EXPECT_EQ(state.host.htIdFile, "ID.INF");
    EXPECT_TRUE(state.host.appendMode);

    state.host.boxCount = 3;
    ASSERT_TRUE(writeEnvFile(state, files));
    EXPECT_FALSE(fs::exists(dir / "hostpc.ini"));
    EXPECT_EQ(dir.read("HOSTPC.INI"),
              iniText("HOSTPC.INI03010207010100600500009", "lod", "ID.INF\r\nAPPEND\r\n"));
}

TEST_F(EnvFileTest, six_lines_are_accepted_with_append_mode_off) {
    dir.write("hostpc.ini", iniText(defaultLine1, "ALL", "HOSTPCID.INF\r\n"));
    readEnvFile(state, files);
    EXPECT_FALSE(state.host.appendMode);
}

// A file written by hand on Linux: line feeds alone end its lines; the host still writes CR LF.
TEST_F(EnvFileTest, a_file_with_lf_line_ends_reads_like_one_with_cr_lf) {
    std::string lfOnly =
        iniText("HOSTPC.INI08010207010100600500009", "lod", "ID.INF\r\nappend\r\n");
    std::erase(lfOnly, '\r');
    dir.write("hostpc.ini", lfOnly);
    readEnvFile(state, files);
    EXPECT_EQ(state.host.boxCount, 8);
    EXPECT_EQ(state.host.transmitDir, dir / "app");
    EXPECT_EQ(state.host.htIdFile, "ID.INF");
    EXPECT_TRUE(state.host.appendMode);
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
    EXPECT_EQ(envFileLines(state.envFileText)[0], defaultLine1);
}

TEST_F(EnvFileTest, a_short_first_line_gets_defaults_for_the_missing_fields) {
    dir.write("hostpc.ini", iniText("HOSTPC.INI0201"));
    readEnvFile(state, files);
    EXPECT_EQ(envFileLines(state.envFileText)[0], "HOSTPC.INI02010308000100500300003");
    EXPECT_EQ(state.host.boxCount, 2);
    EXPECT_EQ(state.host.comPort, 1);
    EXPECT_EQ(state.host.speed, LineSpeed::bps9600);
}

// A missing folder to send from stays as named: the start folder in its place would send the
// host's own files.
TEST_F(EnvFileTest, only_a_missing_receive_directory_becomes_the_working_directory) {
    const std::string app = (dir / "app").string();
    dir.write("hostpc.ini", std::string(defaultLine1) + "\r\n  " + app +
                                "  \r\nC:\\DATA\r\nC:\\OUT\r\nALL\r\nX\r\n");
    readEnvFile(state, files);
    const std::string replacement = dir.path().string() + "/";
    EXPECT_EQ(state.host.applicationDir, app);
    EXPECT_EQ(state.host.receiveDir, replacement);
    EXPECT_EQ(state.host.transmitDir, "C:\\OUT");
    EXPECT_THAT(prompt.boxes, IsEmpty());
}

TEST_F(EnvFileTest, repairs_stay_in_memory_until_written) {
    const std::string text = iniText("HOSTPC.INI17000308000100500300003", "XYZ");
    dir.write("hostpc.ini", text);
    readEnvFile(state, files);
    EXPECT_EQ(state.host.boxCount, 16);
    EXPECT_EQ(state.host.fileKind, FileKind::all);
    EXPECT_EQ(dir.read("hostpc.ini"), text);
}

// The record of a HOSTPC.INI with these lines 1, 5 and 7, repaired as its reading does.
EnvSetting repairedRecord(const std::string& line1, const std::string& kind = "ALL",
                          const std::string& line7 = "") {
    EnvFileLines lines;
    lines[0] = line1;
    lines[4] = kind;
    lines[5] = "HOSTPCID.INF";
    lines[6] = line7;
    EnvSetting envSetting;
    applyEnvFileLines(lines, envSetting);
    repairEnvValues(envSetting);
    return envSetting;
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
    std::string line1(defaultLine1);
    line1.replace(c.column, c.text.size(), c.text);
    EXPECT_EQ(envFileLines(repairedRecord(line1))[0].substr(c.column, c.expected.size()),
              c.expected);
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
    EXPECT_EQ(state.envFileText.fileKind.str(), GetParam().expected);
    EXPECT_EQ(state.host.fileKind, fileKindOf(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Kinds, EnvFileKindTest,
                         ::testing::Values(FileKindCase{"lower_case_kept", "lod", "lod"},
                                           FileKindCase{"cut_to_three", "LODX", "LOD"},
                                           FileKindCase{"blanks_removed", "  otr ", "otr"},
                                           FileKindCase{"unknown", "XYZ", "ALL"},
                                           FileKindCase{"too_short", "LO", "ALL"},
                                           FileKindCase{"empty", "", "ALL"}),
                         testing::rowName);

TEST(FileKind, code_and_kind) {
    EXPECT_EQ(fileKindCode(FileKind::lod), "LOD");
    EXPECT_EQ(fileKindCode(FileKind::otr), "OTR");
    EXPECT_EQ(fileKindCode(FileKind::all), "ALL");
    EXPECT_EQ(fileKindOf("lod"), FileKind::lod);
    EXPECT_EQ(fileKindOf("Otr"), FileKind::otr);
    EXPECT_EQ(fileKindOf("ALL"), FileKind::all);
    EXPECT_EQ(fileKindOf("AL "), std::nullopt);
    EXPECT_EQ(fileKindOf(std::string(3, '\0')), std::nullopt);
}

// A value the program did not change goes back as the file spelled it; a changed one is written
// with leading zeros to its field's width.
struct SpellingCase {
    const char* name;
    std::string line1;  // as read
    void (*change)(HostSettings& settings);
    std::string written;  // line 1 written back
};

class EnvFileSpellingTest : public ::testing::TestWithParam<SpellingCase> {};

TEST_P(EnvFileSpellingTest, keeps_the_files_text_of_values_left_unchanged) {
    const SpellingCase& c = GetParam();
    const EnvSetting asRead = repairedRecord(c.line1);
    HostSettings settings = hostSettingsOf(asRead);
    c.change(settings);
    const EnvSetting written = envSettingFor(settings, asRead);
    EXPECT_EQ(envFileLines(written)[0], c.written);
    EXPECT_EQ(hostSettingsOf(written), settings);
}

INSTANTIATE_TEST_SUITE_P(
    Values, EnvFileSpellingTest,
    ::testing::Values(SpellingCase{"nothing_changed", "HOSTPC.INI 8+1 3 8.0 1  50 3000 3",
                                   [](HostSettings&) {}, "HOSTPC.INI 8+1 3 8.0 1  50 3000 3"},
                      SpellingCase{"same_value_given_again", "HOSTPC.INI 8010307010100500300003",
                                   [](HostSettings& s) { s.boxCount = 8; },
                                   "HOSTPC.INI 8010307010100500300003"},
                      SpellingCase{"box_count_changed", "HOSTPC.INI 8010307010100500300003",
                                   [](HostSettings& s) { s.boxCount = 9; },
                                   "HOSTPC.INI09010307010100500300003"},
                      SpellingCase{"each_line_setting_changed", "HOSTPC.INI 8+1 3 8.0 1  50 3000 3",
                                   [](HostSettings& s) {
                                       s.comPort = 0;
                                       s.speed = LineSpeed::bps1200;
                                       s.dataBits = DataBits::seven;
                                       s.parity = Parity::even;
                                       s.stopBits = StopBits::one;
                                   },
                                   "HOSTPC.INI 800000702 1  50 3000 3"},
                      SpellingCase{"line_values_changed", "HOSTPC.INI160003080001  50 3000 3",
                                   [](HostSettings& s) {
                                       s.line = {300, 10000, 0};
                                   },
                                   "HOSTPC.INI16000308000103001000000"}),
    testing::rowName);

struct KindAndAppendCase {
    const char* name;
    std::string kindRead;
    std::string appendRead;  // line 7
    FileKind kind;
    bool appendMode;
    std::string kindWritten;
    std::string appendWritten;
};

class EnvFileKindAndAppendTest : public ::testing::TestWithParam<KindAndAppendCase> {};

TEST_P(EnvFileKindAndAppendTest, keep_their_text_until_changed) {
    const KindAndAppendCase& c = GetParam();
    const EnvSetting asRead = repairedRecord(std::string(defaultLine1), c.kindRead, c.appendRead);
    HostSettings settings = hostSettingsOf(asRead);
    settings.fileKind = c.kind;
    settings.appendMode = c.appendMode;
    const std::vector<std::string> written = envFileLines(envSettingFor(settings, asRead));
    EXPECT_EQ(written[4], c.kindWritten);
    EXPECT_EQ(written[6], c.appendWritten);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, EnvFileKindAndAppendTest,
    ::testing::Values(
        KindAndAppendCase{"unchanged", "lod", "append", FileKind::lod, true, "lod", "APPEND"},
        KindAndAppendCase{"kind_changed", "lod", "", FileKind::otr, false, "OTR", ""},
        KindAndAppendCase{"unknown_append_text_kept_while_off", "ALL", "later", FileKind::all,
                          false, "ALL", "LATER"},
        KindAndAppendCase{"append_turned_on", "ALL", "later", FileKind::all, true, "ALL", "APPEND"},
        KindAndAppendCase{"append_turned_off", "ALL", "APPEND", FileKind::all, false, "ALL", ""}),
    testing::rowName);

TEST_F(EnvFileTest, settings_never_read_are_written_with_leading_zeros) {
    HostSettings settings = defaultHostSettings("/work");
    settings.boxCount = 5;
    settings.line = {30, 500, 7};
    settings.fileKind = FileKind::otr;
    settings.appendMode = true;
    EXPECT_EQ(envFileLines(envSettingFor(settings, EnvSetting{})),
              (std::vector<std::string>{"HOSTPC.INI05000308000100300050007", "/work", "/work",
                                        "/work", "OTR", "HOSTPCID.INF", "APPEND"}));
}

// A value a dialog stored is in the file at once, and the run after it reads the same settings.
TEST_F(EnvFileTest, stored_settings_are_written_and_read_back_alike) {
    dir.write("hostpc.ini", iniText("HOSTPC.INI 8010207010100600500009"));
    readEnvFile(state, files);
    HostSettings changed = state.host;
    changed.stopBits = StopBits::two;
    storeHostSettings(state, files, changed);
    EXPECT_EQ(state.host, changed);
    EXPECT_EQ(dir.read("hostpc.ini"), iniText("HOSTPC.INI 8010207010200600500009"));

    SettingsState again;
    readEnvFile(again, files);
    EXPECT_EQ(again.host, changed);
}

// Folder names are bytes in the system's code page (here 949's "\xC7\xD1\xB1\xDB" and 932's
// "\x83\x5C", whose second byte is a backslash): they come back from the settings as they went in.
TEST(SettingsFolder, keeps_the_bytes_of_its_name) {
    for (const std::string& name :
         {std::string("C:\\DATA\\"), std::string("/srv/\xC7\xD1\xB1\xDB/"),
          std::string("\x83\x5C\\recv"), std::string()}) {
        EXPECT_EQ(app_support::narrowFromPath(app_support::pathFromNarrow(name)), name);
    }
}

TEST_F(EnvFileTest, folders_with_bytes_of_a_code_page_are_written_back_unchanged) {
    const std::string folder = (dir / "\xC7\xD1\xB1\xDB").string();
    fs::create_directory(folder);
    const std::string text = std::string(defaultLine1) + "\r\n" + folder + "\r\n" + folder +
                             "\r\n" + folder + "\\\r\nALL\r\nHOSTPCID.INF\r\n\r\n";
    dir.write("hostpc.ini", text);
    readEnvFile(state, files);
    EXPECT_EQ(state.host.receiveDir, folder);
    ASSERT_TRUE(writeEnvFile(state, files));
    EXPECT_EQ(dir.read("hostpc.ini"), text);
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
