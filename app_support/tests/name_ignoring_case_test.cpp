/*
 * Checks the lookup of a file name whose letter case may differ from the one asked for. The rule
 * is first tested on plain lists of names, then on real folders through existingNameIgnoringCase.
 * An exact name wins; otherwise the first match in byte order is taken. Where nothing matches, the
 * list lookup gives no value and the folder lookup gives back the path as asked.
 */
#include "app_support/name_ignoring_case.h"

#include <gtest/gtest.h>

#include "test_support/letter_case_folder.h"
#include "test_support/temp_dir.h"

namespace app_support {
namespace {

using test_support::keepsLetterCasesApart;
using test_support::TempDir;

struct ChoiceCase {
    const char* label;
    const char* wanted;
    std::vector<std::string> names;
    // No value means that none of the names matches.
    std::optional<std::string> chosen;
};

class ChosenNameIgnoringCase : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ChosenNameIgnoringCase, takes_the_exact_name_else_the_first_in_byte_order) {
    const ChoiceCase& row = GetParam();
    EXPECT_EQ(chosenNameIgnoringCase(row.wanted, row.names), row.chosen);
    // The folder's listing order never decides.
    std::vector<std::string> reversed(row.names.rbegin(), row.names.rend());
    EXPECT_EQ(chosenNameIgnoringCase(row.wanted, reversed), row.chosen);
}

// Capitals come before small letters in byte order: "SMS.TXT" precedes "Sms.Txt" at the second
// byte (0x4D before 0x6D), and "sMS.txt" comes last by its first byte. The names in the no_match
// row are longer, shorter or different in one character, so a match on a part of the name would
// fail there. In the last row 0xC9 and 0xE9 are a case pair in Latin-1 but must not fold.
INSTANTIATE_TEST_SUITE_P(
    Rows, ChosenNameIgnoringCase,
    testing::Values(
        ChoiceCase{
            "three_cases_none_exact", "sms.txt", {"sMS.txt", "SMS.TXT", "Sms.Txt"}, "SMS.TXT"},
        ChoiceCase{
            "three_cases_one_exact", "Sms.Txt", {"sMS.txt", "SMS.TXT", "Sms.Txt"}, "Sms.Txt"},
        ChoiceCase{"one_other_case", "hostpc.ini", {"a.txt", "HostPC.Ini", "b"}, "HostPC.Ini"},
        ChoiceCase{
            "no_match", "hostpc.ini", {"hostpc.ini.bak", "hostpc.in", "hostpc_ini"}, std::nullopt},
        ChoiceCase{"empty_folder", "sms.txt", {}, std::nullopt},
        ChoiceCase{"only_ascii_letters_fold", "\xC9.txt", {"\xE9.txt", "\xC9.TXT"}, "\xC9.TXT"}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.label); });

// The lookup's choices, made where the file system keeps names in other letter cases apart: on
// Windows every spelling of an existing name is that file, and the path comes back as asked.
class ExistingNameIgnoringCase : public testing::Test {
  protected:
    // A skip here also keeps the test body from running. Where letter cases are not kept apart,
    // the files written by a test would fall together into one.
    void SetUp() override {
        if (!keepsLetterCasesApart(dir.path())) {
            GTEST_SKIP() << "this file system holds one file for every letter case of a name";
        }
    }

    // GoogleTest builds a new fixture for each test, so the files of one test are not seen by the
    // next.
    TempDir dir;
};

TEST_F(ExistingNameIgnoringCase, three_names_in_other_cases_give_the_first_in_byte_order) {
    for (const char* name : {"sMS.txt", "SMS.TXT", "Sms.Txt"}) {
        dir.write(name, name);
    }
    EXPECT_EQ(existingNameIgnoringCase(dir / "sms.txt"), dir / "SMS.TXT");
    // Both spellings exist as they are asked for, so byte order has no say, although "SMS.TXT"
    // would come first.
    EXPECT_EQ(existingNameIgnoringCase(dir / "Sms.Txt"), dir / "Sms.Txt");
    EXPECT_EQ(existingNameIgnoringCase(dir / "sMS.txt"), dir / "sMS.txt");
}

TEST_F(ExistingNameIgnoringCase, finds_a_name_in_another_case) {
    dir.write("HOSTPC.INI", "x");
    EXPECT_EQ(existingNameIgnoringCase(dir / "hostpc.ini"), dir / "HOSTPC.INI");
    EXPECT_EQ(existingNameIgnoringCase(dir / "HostPC.ini"), dir / "HOSTPC.INI");
}

TEST_F(ExistingNameIgnoringCase, prefers_the_exact_name) {
    dir.write("HOSTPC.INI", "x");
    dir.write("hostpc.ini", "y");
    EXPECT_EQ(existingNameIgnoringCase(dir / "hostpc.ini"), dir / "hostpc.ini");
    // Neither file has this spelling, so byte order decides: "H" (0x48) comes before "h" (0x68).
    EXPECT_EQ(existingNameIgnoringCase(dir / "Hostpc.Ini"), dir / "HOSTPC.INI");
}

TEST_F(ExistingNameIgnoringCase, an_exact_dangling_link_is_the_entry_asked_for) {
    dir.write("LOG", "x");
    std::error_code error;
    // The link's target does not exist, and a check that follows links would call "log" missing
    // and fall back to "LOG". The entry itself has to count.
    std::filesystem::create_symlink(dir / "nowhere", dir / "log", error);
    // Creating links can be refused, for instance for lack of rights on Windows; that says nothing
    // about the lookup.
    if (error) {
        GTEST_SKIP() << "no symbolic links here: " << error.message();
    }
    EXPECT_EQ(existingNameIgnoringCase(dir / "log"), dir / "log");
}

TEST_F(ExistingNameIgnoringCase, a_bare_name_is_looked_up_in_the_current_folder) {
    dir.write("SENDRIK.INI", "x");
    const std::filesystem::path before = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it is put back right after the lookup
    // and before the result is checked.
    std::filesystem::current_path(dir.path());
    const std::filesystem::path found = existingNameIgnoringCase("Sendrik.ini");
    std::filesystem::current_path(before);
    // The result stays a bare name, with no folder put in front of it.
    EXPECT_EQ(found, "SENDRIK.INI");
}

// On every file system: a new file gets exactly the name asked for.
TEST(ExistingNameIgnoringCaseAnywhere, keeps_a_name_that_nothing_matches_as_asked) {
    TempDir dir;
    dir.write("HOSTPC.INI", "x");
    EXPECT_EQ(existingNameIgnoringCase(dir / "Other.ini"), dir / "Other.ini");
    // A folder that does not exist has no names to compare; the path comes back unchanged, and the
    // "HOSTPC.INI" one level up is not taken.
    EXPECT_EQ(existingNameIgnoringCase(dir / "missing" / "hostpc.ini"),
              dir / "missing" / "hostpc.ini");
}

}  // namespace
}  // namespace app_support
