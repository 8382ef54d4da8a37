/*
 * Checks how the sender's settings travel between an INI file and a SenderSettings object. Each
 * test gets its own temporary directory and a file name built for it, then calls ReadSettings,
 * WriteSettings or both, and compares the fields or the file's bytes. The settings object is both
 * input and output of a read: what it holds beforehand serves as the default for a missing key. A
 * write updates an existing file in place, so foreign sections, their order and the line ends have
 * to come through.
 */
#include "sendrik/settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "sendrik/profile_file.h"
#include "test_files.h"

namespace sendrik {
namespace {

using test_support::readFile;
using test_support::TempDir;
using test_support::writeFile;

class SettingsTest : public ::testing::Test {
  protected:
    // Only the name is built here and no file is written, so a test that needs one writes it
    // before calling ReadSettings.
    SettingsTest() { iniFileName = BuildIniFileName(dir.path().string()); }

    TempDir dir;
    std::string iniFileName;
    SenderSettings settings;
};

TEST_F(SettingsTest, ini_file_name_is_in_the_working_directory) {
    EXPECT_EQ(iniFileName, (dir / "Sendrik.INI").string());
}

// Windows matches any letter case by itself; elsewhere the name must be the file's own.
TEST_F(SettingsTest, ini_file_name_finds_a_file_in_other_letter_case) {
    dir.write("sendrik.ini", "[LOG]\n");
    EXPECT_EQ(readFile(BuildIniFileName(dir.path().string())), "[LOG]\n");
}

TEST_F(SettingsTest, no_file_gives_defaults_and_writes_all_eight_keys_in_order) {
    ReadSettings(iniFileName, CodePage::Utf8, settings);
    EXPECT_EQ(settings.ServerIP, "localhost");
    EXPECT_EQ(settings.ServerPort, "2000");
    EXPECT_EQ(settings.LogFolder, "\\LOG");
    EXPECT_TRUE(settings.FileAppend && settings.SuccessLog && settings.FailureLog &&
                settings.TotalLog);
    EXPECT_EQ(settings.LogType, 4);

    WriteSettings(iniFileName, CodePage::Utf8, settings);
    EXPECT_EQ(readFile(iniFileName),
              testing::NativeLines(
                  "[Sendrik Server]\nIP Address=localhost\nPort=2000\n\n[LOG]\nLog Folder=\\LOG\n"
                  "File Append=1\nSuccess Log=1\nFailure Log=1\nTotal Log=1\nLog Type=4\n"));
}

TEST_F(SettingsTest, port_default_is_the_value_held_before_reading) {
    // 2100 differs from the usual 2000, so the check can tell a port kept from the object apart
    // from a constant filled in by the read.
    settings.ServerPort = "2100";
    ReadSettings(iniFileName, CodePage::Utf8, settings);
    EXPECT_EQ(settings.ServerPort, "2100");
}

TEST_F(SettingsTest, windows_file_reads_the_same) {
    // Section and key names are in other letter case than WriteSettings uses, and lines end in CR
    // LF. The lookup must ignore case and the CR must not stay in a value: the port has to be
    // "3000", not "3000" with a CR behind it.
    writeFile(iniFileName,
              "[SENDRIK SERVER]\r\nip address=10.1.2.3\r\nPORT=3000\r\n\r\n[log]\r\n"
              "log folder=D:\\SMSLOG\r\nfile append=0\r\nsuccess log=0\r\nfailure log=1\r\n"
              "total log=0\r\nlog type=2\r\n");
    ReadSettings(iniFileName, CodePage::Utf8, settings);
    EXPECT_EQ(settings.ServerIP, "10.1.2.3");
    EXPECT_EQ(settings.ServerPort, "3000");
    EXPECT_EQ(settings.LogFolder, "D:\\SMSLOG");
    EXPECT_FALSE(settings.FileAppend);
    EXPECT_FALSE(settings.SuccessLog);
    EXPECT_TRUE(settings.FailureLog);
    EXPECT_FALSE(settings.TotalLog);
    EXPECT_EQ(settings.LogType, 2);
}

TEST_F(SettingsTest, letters_in_port_are_written_back_unchanged) {
    // The port is held as text, so a value that is no number passes through a read and a write
    // without being turned into 0 or the default.
    writeFile(iniFileName, "[Sendrik Server]\nPort=abc\n");
    ReadSettings(iniFileName, CodePage::Utf8, settings);
    EXPECT_EQ(settings.ServerPort, "abc");
    WriteSettings(iniFileName, CodePage::Utf8, settings);
    EXPECT_EQ(ProfileFile::Load(iniFileName).ReadString("Sendrik Server", "Port", ""), "abc");
}

TEST_F(SettingsTest, hexadecimal_log_type_is_written_back_in_decimal) {
    // Log Type is parsed as a number, so 0x3 is read as 3 and written as "3". File Append=x is no
    // number; the flag keeps its default of true and is written as "1", replacing the x.
    writeFile(iniFileName, "[LOG]\nLog Type=0x3\nFile Append=x\n");
    ReadSettings(iniFileName, CodePage::Utf8, settings);
    EXPECT_EQ(settings.LogType, 3);
    EXPECT_TRUE(settings.FileAppend);
    WriteSettings(iniFileName, CodePage::Utf8, settings);
    const ProfileFile written = ProfileFile::Load(iniFileName);
    EXPECT_EQ(written.ReadString("LOG", "Log Type", ""), "3");
    EXPECT_EQ(written.ReadString("LOG", "File Append", ""), "1");
}

TEST_F(SettingsTest, other_sections_and_keys_survive_a_write) {
    // Keys missing from [LOG] are added behind its last key, while Extra and Log Type keep their
    // places. The missing server section goes to the end after a blank line, and the new lines
    // take the file's CR LF on any system.
    writeFile(iniFileName, "[Gateway]\r\nSystem ID=abc\r\n[LOG]\r\nExtra=5\r\nLog Type=3\r\n");
    ReadSettings(iniFileName, CodePage::Utf8, settings);
    settings.ServerIP = "10.0.0.9";
    WriteSettings(iniFileName, CodePage::Utf8, settings);
    EXPECT_EQ(readFile(iniFileName),
              "[Gateway]\r\nSystem ID=abc\r\n[LOG]\r\nExtra=5\r\nLog Type=3\r\n"
              "Log Folder=\\LOG\r\nFile Append=1\r\nSuccess Log=1\r\nFailure Log=1\r\n"
              "Total Log=1\r\n\r\n[Sendrik Server]\r\nIP Address=10.0.0.9\r\nPort=2000\r\n");
}

TEST_F(SettingsTest, unwritable_file_raises_unable_to_write) {
    // The folder "missing" is not there, and WriteSettings is expected to report that rather than
    // create it.
    iniFileName = (dir / "missing/Sendrik.INI").string();
    EXPECT_THROW(
        {
            try {
                WriteSettings(iniFileName, CodePage::Utf8, settings);
            } catch (const ProfileWriteError& error) {
                EXPECT_EQ(std::string(error.what()), "Unable to write to " + iniFileName);
                // Thrown on so that EXPECT_THROW still sees the exception after its text has been
                // checked.
                throw;
            }
        },
        ProfileWriteError);
}

}  // namespace
}  // namespace sendrik
