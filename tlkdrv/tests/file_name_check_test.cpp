/*
 * Two tables of file names are run against two predicates, one row per test. isSafeFileName is
 * judged by the name alone. isProtectedFileName also depends on the environment variable
 * HST_ENV_PROTECTED_NAMES, so its fixture sets that variable before a row's check and clears it
 * afterwards, which keeps one row's list out of the next.
 */
#include "file_name_check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tlkdrv.h"

namespace {

// The name field also becomes the end of the GoogleTest test name, so it must be unique within its
// table and hold only letters, digits and underscores.
struct NameRow {
    const char* name;
    std::string fileName;
    bool safe;
};

// Rows print as their name, so test listings stay readable.
void PrintTo(const NameRow& row, std::ostream* out) {
    *out << row.name;
}

class FileNameCheck : public testing::TestWithParam<NameRow> {};

TEST_P(FileNameCheck, accepts_only_names_inside_the_directory) {
    EXPECT_EQ(tlkdrv::isSafeFileName(GetParam().fileName), GetParam().safe);
}

// The length limit is pinned from both sides: 63 bytes pass, 64 fail. Two dots in a row are
// refused even inside a name, as in "a..b". The bytes of the UTF-8 row are all above 0x7f and
// negative where char is signed, so a signed comparison against the control characters would
// wrongly refuse them.
INSTANTIATE_TEST_SUITE_P(
    Rows, FileNameCheck,
    testing::Values(NameRow{"plain", "DATA0001.DAT", true}, NameRow{"no_extension", "README", true},
                    NameRow{"with_blank", "my file.txt", true},
                    NameRow{"longest", std::string(63, 'a'), true},
                    NameRow{"one_too_long", std::string(64, 'a'), false},
                    NameRow{"empty", "", false}, NameRow{"dot", ".", false},
                    NameRow{"dot_dot", "..", false}, NameRow{"dot_dot_inside", "a..b", false},
                    NameRow{"slash", "sub/file", false}, NameRow{"absolute", "/etc/passwd", false},
                    NameRow{"parent_path", "../x", false}, NameRow{"backslash", "..\\x", false},
                    NameRow{"drive", "C:x", false}, NameRow{"newline", "a\nb", false},
                    NameRow{"tab", "a\tb", false}, NameRow{"delete_char", "a\x7f", false},
                    NameRow{"utf8_letters", "\xed\x95\x9c.txt", true}),
    [](const auto& info) { return std::string(info.param.name); });

struct ProtectedRow {
    const char* name;
    std::string fileName;
    const char* listedByHost;  // the host's list of its names; nullptr: unset
    bool kept;
};

void PrintTo(const ProtectedRow& row, std::ostream* out) {
    *out << row.name;
}

// The host's list for this process (an empty one on Windows, which removes a variable set empty,
// is the list unset, the case an empty value on POSIX stands for).
void listProtectedNames(const char* names) {
#if defined(_WIN32)
    _putenv_s(HST_ENV_PROTECTED_NAMES, names);
#else
    // The final 1 overwrites a value already present; with 0 an inherited list would stay in
    // force.
    setenv(HST_ENV_PROTECTED_NAMES, names, 1);
#endif
}

void clearProtectedNames() {
#if defined(_WIN32)
    _putenv_s(HST_ENV_PROTECTED_NAMES, "");
#else
    unsetenv(HST_ENV_PROTECTED_NAMES);
#endif
}

// GoogleTest builds a new fixture for each row, so the list is in place before the body runs. A
// nullptr row sets nothing and relies on the variable being unset.
class ProtectedFileName : public testing::TestWithParam<ProtectedRow> {
  protected:
    ProtectedFileName() {
        if (GetParam().listedByHost != nullptr) {
            listProtectedNames(GetParam().listedByHost);
        }
    }
    ~ProtectedFileName() override { clearProtectedNames(); }
};

TEST_P(ProtectedFileName, refuses_the_host_s_own_files_in_any_case) {
    EXPECT_EQ(tlkdrv::isProtectedFileName(GetParam().fileName), GetParam().kept);
}

// A list replaces the default names instead of adding to them: HOSTPC.INI is kept with no list but
// not with "IDS.INF" alone. Names starting with a dot are kept either way. Colons separate the
// items and only whole names match, so "IDS" is not covered by "IDS.INF".
INSTANTIATE_TEST_SUITE_P(
    Rows, ProtectedFileName,
    testing::Values(ProtectedRow{"settings", "HOSTPC.INI", nullptr, true},
                    ProtectedRow{"settings_lower_case", "hostpc.ini", nullptr, true},
                    ProtectedRow{"default_id_file", "HostPCID.inf", nullptr, true},
                    ProtectedRow{"hidden", ".APPEND.JOURNAL", nullptr, true},
                    ProtectedRow{"plain", "LOG.DAT", nullptr, false},
                    ProtectedRow{"settings_with_more", "HOSTPC.INI.BAK", nullptr, false},
                    ProtectedRow{"listed_id_file", "ids.inf", "IDS.INF", true},
                    ProtectedRow{"second_of_the_list", "B.INF", "A.INF:B.INF", true},
                    ProtectedRow{"not_listed", "C.INF", "A.INF:B.INF", false},
                    ProtectedRow{"part_of_a_listed_name", "IDS", "IDS.INF", false},
                    ProtectedRow{"empty_list_items", "LOG.DAT", "::", false},
                    ProtectedRow{"unlisted_without_a_list", "IDS.INF", nullptr, false},
                    ProtectedRow{"settings_in_the_list", "hostpc.ini", "IDS.INF:HOSTPC.INI", true},
                    ProtectedRow{"default_left_out_of_the_list", "HOSTPC.INI", "IDS.INF", false},
                    ProtectedRow{"empty_list_as_none", "HOSTPCID.INF", "", true},
                    ProtectedRow{"hidden_with_a_list", ".VDHOST.LOCK", "IDS.INF", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
