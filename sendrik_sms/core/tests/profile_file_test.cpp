#include "sendrik/profile_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "case_names.h"
#include "test_files.h"

namespace sendrik {
namespace {

using test_support::TempDir;

// A file text and what reading Port from it must give. The expected "default" means the key was
// not found, which differs from an empty string for a key without a value.
struct ReadCase {
    const char* name;
    std::string text;
    std::string expected;
};

class ProfileReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProfileReadTest, finds_the_value_of_Sendrik_Server_Port) {
    EXPECT_EQ(ProfileFile(GetParam().text).ReadString("Sendrik Server", "Port", "default"),
              GetParam().expected);
}

// Blanks around names and values are trimmed first, then one matching pair of quotes is removed,
// so blanks inside quotes survive. Of duplicate sections or keys the first one counts. A key
// outside the wanted section is ignored, even when it stands in front of any section.
INSTANTIATE_TEST_SUITE_P(
    Files, ProfileReadTest,
    ::testing::Values(
        ReadCase{"plain", "[Sendrik Server]\nPort=3000\n", "3000"},
        ReadCase{"windows_crlf", "[Sendrik Server]\r\nIP Address=1.2.3.4\r\nPort=3000\r\n", "3000"},
        ReadCase{"any_letter_case", "[SENDRIK server]\nport=3000\n", "3000"},
        ReadCase{"blanks_around_names_and_value", "  [ Sendrik Server ]  \n  Port  =  3000 \t\n",
                 "3000"},
        ReadCase{"double_quotes_removed", "[Sendrik Server]\nPort=\" 3000 \"\n", " 3000 "},
        ReadCase{"single_quotes_removed", "[Sendrik Server]\nPort='3000'\n", "3000"},
        ReadCase{"unmatched_quotes_kept", "[Sendrik Server]\nPort=\"3000'\n", "\"3000'"},
        ReadCase{"first_duplicate_section", "[Sendrik Server]\nPort=1\n[sendrik server]\nPort=2\n",
                 "1"},
        ReadCase{"first_duplicate_key", "[Sendrik Server]\nPort=1\nPORT=2\n", "1"},
        ReadCase{"key_in_other_section", "[LOG]\nPort=1\n", "default"},
        ReadCase{"key_before_any_section", "Port=1\n[Sendrik Server]\n", "default"},
        ReadCase{"empty_value", "[Sendrik Server]\nPort=\n", ""},
        ReadCase{"equals_in_value", "[Sendrik Server]\nPort=a=b\n", "a=b"},
        ReadCase{"last_line_without_end", "[Sendrik Server]\nPort=3000", "3000"},
        ReadCase{"utf8_mark_before_section", "\xEF\xBB\xBF[Sendrik Server]\nPort=3000\n", "3000"},
        ReadCase{"missing_file_text", "", "default"}),
    CaseName());

TEST(ProfileRead, caps_values_at_2047_bytes) {
    const ProfileFile ini("[s]\nk=" + std::string(3000, 'a') + "\n");
    EXPECT_EQ(ini.ReadString("s", "k", ""), std::string(2047, 'a'));
    // The cap applies to the caller's default as well: 2048 bytes come back as 2047.
    EXPECT_EQ(ini.ReadString("s", "missing", std::string(2048, 'b')), std::string(2047, 'b'));
}

TEST(ProfileRead, cap_never_cuts_a_utf8_character) {
    // 2046 ASCII bytes, then a 3-byte character straddling byte 2047.
    const ProfileFile ini("[s]\nk=" + std::string(2046, 'a') + "가\n");
    EXPECT_EQ(ini.ReadString("s", "k", ""), std::string(2046, 'a'));
    const ProfileFile singleByte("[s]\nk=" + std::string(2046, 'a') + "가\n", CodePage::SingleByte);
    // With a single-byte code page byte 2047 is used, so the value ends in the first byte of the
    // syllable.
    EXPECT_EQ(singleByte.ReadString("s", "k", ""), std::string(2046, 'a') + "\xEA");
}

TEST(ProfileRead, integers_and_booleans_fall_back_to_defaults) {
    // Integers take the hex forms too, so 0x3 reads as 3. For booleans any number but 0 is true,
    // such as 2, and $0 is false. A text that is no number, like x1y, gives the caller's default,
    // just as a missing key does.
    const ProfileFile ini("[LOG]\nLog Type=0x3\nBad=x1y\nOn=1\nOff=0\nTwo=2\nHexOff=$0\n");
    EXPECT_EQ(ini.ReadInteger("LOG", "Log Type", 4), 3);
    EXPECT_EQ(ini.ReadInteger("LOG", "Bad", 4), 4);
    EXPECT_EQ(ini.ReadInteger("LOG", "Missing", 4), 4);
    EXPECT_TRUE(ini.ReadBool("LOG", "On", false));
    EXPECT_FALSE(ini.ReadBool("LOG", "Off", true));
    EXPECT_TRUE(ini.ReadBool("LOG", "Two", false));
    EXPECT_FALSE(ini.ReadBool("LOG", "HexOff", true));
    EXPECT_TRUE(ini.ReadBool("LOG", "Bad", true));
    EXPECT_FALSE(ini.ReadBool("LOG", "Missing", false));
}

// The whole text before and after Port is set to 3000, so a change to any other line shows up.
struct WriteCase {
    const char* name;
    std::string before;
    std::string after;
};

class ProfileWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWriteTest, writes_Port_keeping_every_other_line) {
    ProfileFile ini(GetParam().before);
    ini.WriteString("Sendrik Server", "Port", "3000");
    EXPECT_EQ(ini.Text(), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ProfileWriteTest,
    ::testing::Values(
        WriteCase{"empty_file", "", testing::NativeLines("[Sendrik Server]\nPort=3000\n")},
        WriteCase{"replaces_keeping_key_spelling",
                  "; comment\n[sendrik server]\nIP Address=x\n PORT = 1 \nOther=y\n",
                  "; comment\n[sendrik server]\nIP Address=x\nPORT=3000\nOther=y\n"},
        WriteCase{"adds_key_after_last_of_section",
                  "[Sendrik Server]\nIP Address=x\n\n[LOG]\nLog Type=4\n",
                  "[Sendrik Server]\nIP Address=x\nPort=3000\n\n[LOG]\nLog Type=4\n"},
        WriteCase{"adds_section_at_end_crlf", "[Other]\r\nA=1\r\n",
                  "[Other]\r\nA=1\r\n\r\n[Sendrik Server]\r\nPort=3000\r\n"},
        WriteCase{"keeps_crlf_lines", "[Sendrik Server]\r\nPort=1\r\nX=2\r\n",
                  "[Sendrik Server]\r\nPort=3000\r\nX=2\r\n"},
        WriteCase{"last_line_without_end", "[Sendrik Server]\nIP Address=x",
                  "[Sendrik Server]\nIP Address=x\nPort=3000\n"},
        WriteCase{"first_of_duplicates", "[Sendrik Server]\nPort=1\n[Sendrik Server]\nPort=2\n",
                  "[Sendrik Server]\nPort=3000\n[Sendrik Server]\nPort=2\n"},
        WriteCase{"other_bytes_untouched", "junk \x01\xFF line\n[Sendrik Server]\n",
                  "junk \x01\xFF line\n[Sendrik Server]\nPort=3000\n"}),
    CaseName());

TEST(ProfileSave, writes_the_text_and_reads_it_back) {
    TempDir dir;
    ProfileFile ini;
    ini.WriteInteger("LOG", "Log Type", -3);
    ini.WriteBool("LOG", "Total Log", false);
    ini.Save((dir / "a.ini").string());
    const ProfileFile loaded = ProfileFile::Load((dir / "a.ini").string());
    EXPECT_EQ(loaded.ReadString("LOG", "Log Type", ""), "-3");
    EXPECT_EQ(loaded.ReadString("LOG", "Total Log", ""), "0");
}

TEST(ProfileSave, unwritable_path_raises_unable_to_write) {
    TempDir dir;
    const std::string path = (dir / "no-such-folder/Sendrik.INI").string();
    try {
        ProfileFile().Save(path);
        FAIL() << "no error raised";
    } catch (const ProfileWriteError& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to write to " + path);
    }
}

TEST(ProfileLoad, missing_file_is_empty) {
    TempDir dir;
    EXPECT_EQ(ProfileFile::Load((dir / "none.ini").string()).Text(), "");
}

// The byte order in which the test file is written and must come back.
struct Utf16Case {
    const char* name;
    ProfileEncoding encoding;
};

// Builds files in either byte order for a round trip through Load and Save in a temporary folder.
class ProfileUtf16Test : public ::testing::TestWithParam<Utf16Case> {
  protected:
    // The text in UTF-16 of the case's byte order, with its mark.
    static std::string Utf16(std::u16string_view text, ProfileEncoding encoding) {
        std::string bytes = encoding == ProfileEncoding::Utf16Le ? "\xFF\xFE" : "\xFE\xFF";
        // Works on 16-bit units, not characters, so a surrogate goes through unchanged whether or
        // not it has a partner. U+C11C becomes the bytes 1C C1 in little endian and C1 1C in big
        // endian.
        for (const char16_t unit : text) {
            const char high = static_cast<char>(unit >> 8);
            const char low = static_cast<char>(unit & 0xFF);
            bytes += encoding == ProfileEncoding::Utf16Le ? low : high;
            bytes += encoding == ProfileEncoding::Utf16Le ? high : low;
        }
        return bytes;
    }

    TempDir dir;
};

TEST_P(ProfileUtf16Test, is_read_and_written_back_in_its_own_encoding_byte_for_byte) {
    const ProfileEncoding encoding = GetParam().encoding;
    // A Korean comment, a character beyond the BMP and an unpaired surrogate.
    const std::string original = Utf16(
        u"; \uC11C\uBC84 \U0001F600 \xD800\r\n[Sendrik Server]\r\nIP Address=10.0.0.1\r\n"
        u"Port=3000\r\n",
        encoding);
    dir.write("Sendrik.INI", original);
    ProfileFile profile = ProfileFile::Load((dir / "Sendrik.INI").string());
    EXPECT_EQ(profile.ReadString("Sendrik Server", "Port", "x"), "3000");
    // Writes the value that is already there, so the saved file must equal the original down to
    // the mark and the stray surrogate.
    profile.WriteString("Sendrik Server", "Port", "3000");
    profile.Save((dir / "Sendrik.INI").string());
    EXPECT_EQ(test_support::readFile(dir / "Sendrik.INI"), original);

    profile.WriteString("Sendrik Server", "Port", "2775");
    // The value is passed in the program's own narrow text and must arrive as the units B85C and
    // ADF8. The section is new, so a blank line with CR LF goes in front of it.
    profile.WriteString("LOG", "Log Folder", "\\로그");
    profile.Save((dir / "Sendrik.INI").string());
    EXPECT_EQ(test_support::readFile(dir / "Sendrik.INI"),
              Utf16(u"; \uC11C\uBC84 \U0001F600 \xD800\r\n[Sendrik Server]\r\nIP "
                    u"Address=10.0.0.1\r\nPort=2775\r\n\r\n[LOG]\r\nLog Folder=\\\uB85C\uADF8\r\n",
                    encoding));
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, ProfileUtf16Test,
                         ::testing::Values(Utf16Case{"little_endian", ProfileEncoding::Utf16Le},
                                           Utf16Case{"big_endian", ProfileEncoding::Utf16Be}),
                         CaseName());

}  // namespace
}  // namespace sendrik
