/*
 * Checks the small functions that handle paths and names as text: ending a folder with one
 * separator, turning separators into the platform's own, and matching a file name against a search
 * pattern. Expected paths are built from the platform's separator, so the same rows hold on
 * Windows and elsewhere.
 */
#include "vdhost/path_names.h"

#include <gtest/gtest.h>

#include "support/row_name.h"

namespace vdhost {
namespace {

struct BackslashCase {
    const char* name;
    std::string path;
    std::string expected;
};

class AddBackslashTest : public ::testing::TestWithParam<BackslashCase> {};

// The function changes its argument in place, so it works on a copy of the parameter. A slash or a
// backslash at the end counts as a separator on either platform, and an empty path becomes a lone
// separator.
TEST_P(AddBackslashTest, appends_one_separator) {
    std::string path = GetParam().path;
    addBackslash(path);
    EXPECT_EQ(path, GetParam().expected);
}

// The separator this platform writes: a slash, or a backslash on Windows.
const std::string sep(1, pathSeparator);

INSTANTIATE_TEST_SUITE_P(
    Paths, AddBackslashTest,
    ::testing::Values(BackslashCase{"empty", "", sep}, BackslashCase{"root", "/", "/"},
                      BackslashCase{"dir", "/data", "/data" + sep},
                      BackslashCase{"dir_with_separator", "/data/", "/data/"},
                      BackslashCase{"drive_root", "C:\\", "C:\\"},
                      BackslashCase{"windows_dir", "C:\\DATA", "C:\\DATA" + sep}),
    testing::rowName);

// Both kinds of separator end up as the native one, also when they are mixed in one path.
TEST(ToNativePath, turns_backslashes_into_the_native_separator) {
    EXPECT_EQ(toNativePath("\\LOG"), sep + "LOG");
    EXPECT_EQ(toNativePath("data\\in/x"), "data" + sep + "in" + sep + "x");
}

struct PatternCase {
    const char* name;
    std::string_view fileName;
    std::string_view pattern;
    bool matches;
};

class MatchesPatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(MatchesPatternTest, follows_the_windows_search) {
    EXPECT_EQ(matchesPattern(GetParam().fileName, GetParam().pattern), GetParam().matches);
}

// The pattern has to cover the whole name, so hostpc.ini does not match hostpc.ini.bak, and a
// question mark stands for one character. As in a Windows search, *.* also takes a name without a
// dot. The row with many stars must come out false after the long run of a's; a matcher that tries
// every split between the stars would take very long over it.
INSTANTIATE_TEST_SUITE_P(
    Names, MatchesPatternTest,
    ::testing::Values(PatternCase{"exact_other_case", "HOSTPC.INI", "hostpc.ini", true},
                      PatternCase{"star_dot_star_with_dot", "a.lod", "*.*", true},
                      PatternCase{"star_dot_star_without_dot", "README", "*.*", true},
                      PatternCase{"extension_other_case", "prog.LOD", "*.lod", true},
                      PatternCase{"other_extension", "prog.txt", "*.lod", false},
                      PatternCase{"question_mark", "a.txt", "?.txt", true},
                      PatternCase{"question_mark_too_short", "ab.txt", "?.txt", false},
                      PatternCase{"longer_name", "hostpc.ini.bak", "hostpc.ini", false},
                      PatternCase{"many_stars_no_match", "aaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*c",
                                  false},
                      PatternCase{"utf8_bytes", "データ.LOD", "*.LOD", true}),
    testing::rowName);

}  // namespace
}  // namespace vdhost
