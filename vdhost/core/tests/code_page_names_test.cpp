// The host's files under names of a double-byte code page: on Windows the host holds them in its
// ANSI code page and they must reach the disk as the same characters, which a W listing shows; on
// POSIX they are bytes and stay those bytes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "support/host_files_test.h"
#include "support/job_record.h"
#include "test_support/code_page_names.h"
#include "vdhost/append_journal.h"
#include "vdhost/file_search.h"
#include "vdhost/job_files.h"
#include "vdhost/path_names.h"
#include "vdhost/run_record_file.h"

namespace vdhost {
namespace {

namespace fs = std::filesystem;
using test_support::CodePageNames;
using test_support::entryNames;
using test_support::nativeName;
using test_support::NativeNames;

class HostCodePageNamesTest : public test_support::CodePageFolderTest<testing::HostFilesTest> {
  protected:
    void SetUp() override {
        CodePageFolderTest::SetUp();
        fs::create_directory(dir / "TEMP");
    }

    // Names relative to the working folder, as the settings give them.
    std::string narrowFolder() const { return GetParam().folder.narrow; }
    std::string narrowInFolder(const test_support::CodePageText& name) const {
        std::string path = narrowFolder();
        addBackslash(path);
        return path + name.narrow;
    }

    JobFiles jobFiles{files, "TEMP"};
};

TEST_P(HostCodePageNamesTest, a_search_lists_the_names_in_the_code_page) {
    test_support::writeFile(inFolder(GetParam().file), "x");
    test_support::writeFile(inFolder(GetParam().other), "y");

    std::string pattern = narrowFolder();
    addBackslash(pattern);
    EXPECT_EQ(files.findFirst(pattern + "*.TXT", plainFilesOnly), GetParam().file.narrow);
    EXPECT_EQ(files.findNext(), "");
    EXPECT_TRUE(files.existsFile(narrowInFolder(GetParam().other)));
}

TEST_P(HostCodePageNamesTest, received_files_are_appended_under_their_names) {
    const CodePageNames& names = GetParam();
    test_support::writeFile(inFolder(names.file), "old ");
    test_support::writeFile(dir / "TEMP" / nativeName(names.file), "new");
    test_support::writeFile(dir / "TEMP" / nativeName(names.other), "more");

    ASSERT_EQ(jobFiles.appendReceivedFiles(narrowFolder(), "TEMP"), AppendResult::done);

    const NativeNames expected{nativeName(names.file), nativeName(names.other)};
    EXPECT_THAT(entryNames(folder()), ::testing::UnorderedElementsAreArray(expected));
    EXPECT_EQ(test_support::readFile(inFolder(names.file)), "old new");
    EXPECT_EQ(test_support::readFile(inFolder(names.other)), "more");
    EXPECT_EQ(entryNames(dir / "TEMP"), NativeNames{});
}

#if defined(_WIN32)
// A received file new in its folder goes under its upper-cased name: on Windows the second byte of
// a character stays as it is (on POSIX every ASCII byte is a letter of its own, as in a UTF-8
// name).
TEST_P(HostCodePageNamesTest, a_new_received_file_keeps_its_characters) {
    const CodePageNames& names = GetParam();
    test_support::writeFile(dir / "TEMP" / nativeName(names.file), "new");

    ASSERT_EQ(jobFiles.appendReceivedFiles(narrowFolder(), "TEMP"), AppendResult::done);

    expectOnlyTheFile("new");
}

// So do staged copies.
TEST_P(HostCodePageNamesTest, files_to_send_are_staged_under_their_names) {
    const CodePageNames& names = GetParam();
    test_support::writeFile(inFolder(names.file), "12345");
    test_support::writeFile(inFolder(names.other), "123");
    const ConnInfo record = testing::jobRecord("", jobKindHostSends);

    const std::optional<std::string> from = jobFiles.stageFiles(record, narrowFolder(), "OTR");

    ASSERT_TRUE(from.has_value());
    const NativeNames expected{nativeName(names.file), nativeName(names.other)};
    EXPECT_THAT(entryNames(dir / "TEMP" / "SEND"), ::testing::UnorderedElementsAreArray(expected));
    const std::optional<FileTally> tally = jobFiles.countFiles(record, *from);
    ASSERT_TRUE(tally.has_value());
    EXPECT_EQ(tally->fileCount, 2);
    EXPECT_EQ(tally->totalBytes, 8);
}
#endif

// The record's text holds the folder in the code page, and reads back as the same folder.
TEST_P(HostCodePageNamesTest, the_reception_record_keeps_its_folder) {
    ReceptionRecord record(dir / "TEMP");
    ASSERT_FALSE(record.set({folder(), "HT01 7", false, std::nullopt}));

    const std::optional<StagedReception> staged = record.get();
    ASSERT_TRUE(staged.has_value());
    EXPECT_EQ(staged->folder, folder());
    const std::string text = test_support::readFile(dir / "TEMP" / ".APPEND.RECEPTION");
    EXPECT_NE(text.find(narrowFolder() + "\n"), std::string::npos);
}

TEST_P(HostCodePageNamesTest, the_run_record_goes_to_its_name) {
    std::ostringstream errors;
    const std::string recordName = (dir / "TEMP").string() +
                                   static_cast<char>(fs::path::preferred_separator) +
                                   GetParam().other.narrow;
    RunRecordFile runRecord(recordName, nullptr, errors);
    runRecord.write("Transmission started");

    EXPECT_EQ(errors.str(), "");
    EXPECT_EQ(entryNames(dir / "TEMP"), NativeNames{nativeName(GetParam().other)});
    EXPECT_THAT(test_support::readFile(dir / "TEMP" / nativeName(GetParam().other)),
                ::testing::EndsWith(" Transmission started\n"));
}

INSTANTIATE_TEST_SUITE_P(Languages, HostCodePageNamesTest,
                         ::testing::ValuesIn(test_support::codePageNames()),
                         test_support::codePageRowName);

#if defined(_WIN32)
// Under 932 the second byte of ソ (0x83 0x5C) is the byte of "\": a name with it is one name.
TEST(JapaneseSeparatorByte, is_no_separator_in_a_path) {
    SKIP_UNLESS_CODE_PAGE(932);
    const std::string& software = test_support::backslashByteName().narrow;
    const SplitPath split = splitAtLastSeparator("RECV\\" + software);
    EXPECT_EQ(split.dir, "RECV\\");
    EXPECT_EQ(split.name, software);
    std::string folder = "\x83\x5C";
    addBackslash(folder);
    EXPECT_EQ(folder, "\x83\x5C\\");
    EXPECT_TRUE(matchesPattern(software, "?\x83\x74*.txt"));
    EXPECT_FALSE(matchesPattern(software, "??\x83\x74*"));
}
#endif

}  // namespace
}  // namespace vdhost
