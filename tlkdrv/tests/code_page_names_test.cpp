// Files received and sent under names of a double-byte code page: on Windows they come from the
// host in its ANSI code page and must reach the disk as the same characters, which a W listing
// shows; on POSIX they are bytes and stay those bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "app_support/narrow_path.h"
#include "file_calls.h"
#include "file_name_check.h"
#include "job_files.h"
#include "received_file.h"
#include "test_support/code_page_names.h"
#include "test_support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test_support::CodePageNames;
using test_support::entryNames;
using test_support::nativeName;
using test_support::NativeNames;

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

struct TempDirTest : testing::Test {
    test_support::TempDir dir;
};

class CodePageNamesTest : public test_support::CodePageFolderTest<TempDirTest> {
  protected:
    // The folder as the host names it: the temporary folder's own part is ASCII.
    std::string narrowFolder() const {
        return app_support::narrowFromPath(dir.path()) +
               static_cast<char>(fs::path::preferred_separator) + GetParam().folder.narrow;
    }
};

TEST_P(CodePageNamesTest, a_received_file_lands_under_its_name) {
    const CodePageNames& names = GetParam();
    tlkdrv::ReceivedFile file(folder(), names.file.narrow);
    ASSERT_TRUE(file.isOpen());
    ASSERT_TRUE(file.write(bytesOf("received bytes")));
    const NativeNames whileWritten = entryNames(folder());
    ASSERT_EQ(whileWritten.size(), 1u);
    const fs::path::string_type temporaryStart =
        fs::path::string_type(1, '.') + nativeName(names.file) + fs::path::string_type(1, '.');
    EXPECT_EQ(whileWritten[0].substr(0, temporaryStart.size()), temporaryStart);
    EXPECT_EQ(whileWritten[0].size(), temporaryStart.size() + tlkdrv::LockedFile::kUniqueLength);

    ASSERT_TRUE(file.commit());

    expectOnlyTheFile("received bytes");
}

TEST_P(CodePageNamesTest, a_repeated_name_joins_the_earlier_file) {
    const CodePageNames& names = GetParam();
    test_support::writeFile(inFolder(names.file), "first ");
    tlkdrv::ReceivedFile file(folder(), names.file.narrow, true);
    ASSERT_TRUE(file.write(bytesOf("second")));
    ASSERT_TRUE(file.commit());

    expectOnlyTheFile("first second");
}

TEST_P(CodePageNamesTest, files_to_send_are_found_by_pattern_under_their_names) {
    const CodePageNames& names = GetParam();
    test_support::writeFile(inFolder(names.file), "12345");
    test_support::writeFile(inFolder(names.other), "123");
    test_support::writeFile(folder() / "PLAIN.TXT", "1");
    const char separator = static_cast<char>(fs::path::preferred_separator);

    const auto found = tlkdrv::filesOfPattern(narrowFolder() + separator + "*.TXT");

    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(found->size(), 2u);
    EXPECT_EQ((*found)[0].name, "PLAIN.TXT");
    EXPECT_EQ((*found)[1].name, names.file.narrow);
    EXPECT_EQ((*found)[1].path, inFolder(names.file));
    EXPECT_EQ(tlkdrv::totalSize(*found), 6u);
}

TEST_P(CodePageNamesTest, a_mask_in_the_code_page_matches_its_characters) {
    const CodePageNames& names = GetParam();
    const std::string prefix = names.file.narrow.substr(0, 2);
    EXPECT_TRUE(tlkdrv::matchesMask(names.file.narrow, prefix + "*.TXT"));
    EXPECT_FALSE(tlkdrv::matchesMask(names.other.narrow, prefix + "*"));
}

TEST_P(CodePageNamesTest, names_of_the_code_page_are_safe_to_receive) {
    EXPECT_TRUE(tlkdrv::isSafeFileName(GetParam().file.narrow));
    EXPECT_TRUE(tlkdrv::isSafeFileName(GetParam().other.narrow));
}

INSTANTIATE_TEST_SUITE_P(Languages, CodePageNamesTest,
                         testing::ValuesIn(test_support::codePageNames()),
                         test_support::codePageRowName);

#if defined(_WIN32)
// Under 932 the second byte of ソ (0x83 0x5C) and of 表 (0x95 0x5C) is the byte of "\": such a
// name is one name, not a folder and a name.
TEST(JapaneseSeparatorByte, a_name_with_a_second_byte_of_backslash_is_received_whole) {
    SKIP_UNLESS_CODE_PAGE(932);
    const std::string& software = test_support::backslashByteName().narrow;
    ASSERT_TRUE(tlkdrv::isSafeFileName(software));
    EXPECT_FALSE(tlkdrv::isSafeFileName("A\\" + software));
    test_support::TempDir dir;
    tlkdrv::ReceivedFile file(dir.path(), software);
    ASSERT_TRUE(file.write(bytesOf("x")));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(entryNames(dir.path()), NativeNames{nativeName(test_support::backslashByteName())});
}

// The registrations choose the code page with the locale wine takes it from; a run under any
// other would skip every row above.
TEST(AnsiCodePage, is_one_of_the_rows) {
    bool known = false;
    for (const CodePageNames& names : test_support::codePageNames()) {
        known = known || names.codePage == GetACP();
    }
    EXPECT_TRUE(known) << "the ANSI code page is " << GetACP();
}
#endif

}  // namespace
