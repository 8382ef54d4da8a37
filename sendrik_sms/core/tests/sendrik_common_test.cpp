#include "sendrik/sendrik_common.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "case_names.h"
#include "sendrik/file_names.h"
#include "test_files.h"
#ifndef _WIN32
#include "test_support/file_size_limit.h"
#endif

namespace sendrik {
namespace {

using test_support::TempDir;
using testing::LogTexts;

// Month, hour, minute and second have one digit and the milliseconds two, so missing zero padding
// would show: 3 must give "03" and 35 must give "035".
const LogStamp kStamp{2009, 3, 14, 5, 9, 6, 35};

struct LogLineCase {
    const char* name;
    std::int32_t logType;
    std::string expected;
};

class FormatLogLineTest : public ::testing::TestWithParam<LogLineCase> {};

// Types 2 and 3 leave the text out, and a type outside 2 to 4 gives an empty line instead of an
// error.
TEST_P(FormatLogLineTest, writes_the_form_of_its_type) {
    EXPECT_EQ(FormatLogLine(GetParam().logType, kStamp, "text"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    LogTypes, FormatLogLineTest,
    ::testing::Values(LogLineCase{"type1", 1, ""}, LogLineCase{"type2_date", 2, "2009:03:14\r\n"},
                      LogLineCase{"type3_time", 3, "05:09:06.035\r\n"},
                      LogLineCase{"type4_stamp_and_text", 4, "20090314-05:09:06.035 ===> text\r\n"},
                      LogLineCase{"type0", 0, ""}, LogLineCase{"type7", 7, ""},
                      LogLineCase{"negative", -4, ""}),
    CaseName());

// FormatLogLine returns an empty text for type 1 and for unknown types alike. The difference lies
// in WriteLog: type 1 does not touch the disk, while an unknown type still opens the file and so
// creates it.
TEST(WriteLog, type1_creates_no_file) {
    TempDir dir;
    WriteLog(1, dir.path().string(), "a.Log", "text");
    EXPECT_FALSE(std::filesystem::exists(dir / "a.Log"));
}

TEST(WriteLog, unknown_type_creates_the_file_empty_and_keeps_old_lines) {
    TempDir dir;
    WriteLog(7, dir.path().string(), "new.Log", "text");
    EXPECT_TRUE(std::filesystem::exists(dir / "new.Log"));
    EXPECT_EQ(dir.read("new.Log"), "");

    dir.write("old.Log", "kept\r\n");
    WriteLog(7, dir.path().string(), "old.Log", "text");
    EXPECT_EQ(dir.read("old.Log"), "kept\r\n");
}

TEST(WriteLog, type2_repeats_the_date_line_per_call) {
    TempDir dir;
    for (int i = 0; i < 3; ++i) {
        WriteLog(2, dir.path().string(), "d.Log", "ignored");
    }
    const std::string log = dir.read("d.Log");
    // Three lines of 12 bytes: ten for the date and two for the line end. The file is read as raw
    // bytes, so "\r\n" counts as two.
    ASSERT_EQ(log.size(), 36u);
    // A 9 in the pattern stands for any digit; the other characters must match as they are.
    EXPECT_TRUE(testing::MatchesDigitPattern(log.substr(0, 12), "9999:99:99\r\n"));
    EXPECT_EQ(log.substr(12, 12), log.substr(0, 12));
    EXPECT_EQ(log.substr(24, 12), log.substr(0, 12));
}

TEST(WriteLog, type3_writes_the_time_with_milliseconds_only) {
    TempDir dir;
    WriteLog(3, dir.path().string(), "t.Log", "ignored");
    const std::string log = dir.read("t.Log");
    EXPECT_TRUE(testing::MatchesDigitPattern(log, "99:99:99.999\r\n"));
    // The first two characters are the hour. Both sides have two digits, so comparing them as text
    // gives the same order as comparing numbers.
    EXPECT_LE(log.substr(0, 2), "23");
}

TEST(WriteLog, type4_appends_stamped_lines_in_order) {
    TempDir dir;
    WriteLog(4, dir.path().string(), "x.Log", "첫째 줄");
    WriteLog(4, dir.path().string(), "x.Log", "second");
    EXPECT_EQ(LogTexts((dir / "x.Log").string()), (std::vector<std::string>{"첫째 줄", "second"}));
}

TEST(WriteLog, stamp_is_the_local_clock) {
    const LogStamp stamp = LocalLogStamp();
    const std::time_t now = std::time(nullptr);
    const std::tm local = *std::localtime(&now);
    EXPECT_EQ(stamp.Year, local.tm_year + 1900);
    EXPECT_EQ(stamp.Month, local.tm_mon + 1);
    EXPECT_GE(stamp.Millisecond, 0);
    EXPECT_LE(stamp.Millisecond, 999);
}

TEST(WriteLog, failing_open_raises_the_platform_text_with_the_path) {
    TempDir dir;
    const std::string folder = (dir / "missing").string();
    try {
        WriteLog(4, folder, "x.Log", "text");
        FAIL() << "no error raised";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
        EXPECT_NE(std::string(error.what()).find(folder + kPathSeparator + "x.Log"),
                  std::string::npos);
        EXPECT_NE(std::string(error.what()).find(std::generic_category().message(ENOENT)),
                  std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(WriteLog, full_disk_raises_an_error) {
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    EXPECT_THROW(WriteLog(4, "/dev", "full", "text"), std::system_error);
}

#ifndef _WIN32
// A full disk is played by a file size limit, which Windows has not.
TEST(WriteLog, line_cut_short_by_a_full_disk_is_taken_back_whole) {
    TempDir dir;
    WriteLog(4, dir.path().string(), "x.Log", "kept");
    const auto before = std::filesystem::file_size(dir / "x.Log");
    try {
        const test_support::FileSizeLimit fullDisk(before + 10);
        WriteLog(4, dir.path().string(), "x.Log", std::string(200, 'z'));
        FAIL() << "no error raised";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code(), std::errc::file_too_large);
    }
    EXPECT_EQ(std::filesystem::file_size(dir / "x.Log"), before);
    EXPECT_EQ(testing::LogTexts((dir / "x.Log").string()), (std::vector<std::string>{"kept"}));
}
#endif

TEST(OpenLog, creates_the_log_empty_and_keeps_old_lines) {
    TempDir dir;
    OpenLog(dir.path().string(), "new.Log");
    EXPECT_EQ(std::filesystem::file_size(dir / "new.Log"), 0u);
    WriteLog(4, dir.path().string(), "new.Log", "old");
    // Opening a log that already has lines must not empty it; the line written before is still
    // there.
    OpenLog(dir.path().string(), "new.Log");
    EXPECT_EQ(testing::LogTexts((dir / "new.Log").string()), (std::vector<std::string>{"old"}));
    EXPECT_THROW(OpenLog((dir / "missing").string(), "x.Log"), std::system_error);
}

struct TextCase {
    const char* name;
    std::string input;
    std::string expected;
};

class OnlyDigitsTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(OnlyDigitsTest, keeps_ascii_digits_only) {
    EXPECT_EQ(OnlyDigits(GetParam().input), GetParam().expected);
}

// In the full-width case the literal is split before "7", because a hex escape takes in every hex
// digit that follows it. "-$x 1F 2" gives "12": letters are dropped even where they could be hex
// digits.
INSTANTIATE_TEST_SUITE_P(
    Texts, OnlyDigitsTest,
    ::testing::Values(TextCase{"phone_with_dashes", "010-1234-5678", "01012345678"},
                      TextCase{"no_digit", "abc 가나", ""}, TextCase{"empty", "", ""},
                      TextCase{"sign_blank_hex", "-$x 1F 2", "12"},
                      TextCase{"fullwidth_digits_removed",
                               "\xEF\xBC\x91"
                               "7",
                               "7"},
                      TextCase{"quoted", "\"02\",3", "023"}),
    CaseName());

// The start counts from 1, in bytes, and a start of 0 is taken as 1.
struct FixedWidthCase {
    const char* name;
    std::string text;
    std::int64_t start;
    std::int64_t width;
    std::string expected;
};

class FixedWidthTest : public ::testing::TestWithParam<FixedWidthCase> {};

// The expected values follow from adding width blanks to the text and then cutting width bytes
// from start. "hello" with width 80 becomes 85 bytes, and from position 7 only 79 are left. "ab"
// with width 2 becomes 4 bytes, so start 4 gives one blank and start 5 gives nothing.
TEST_P(FixedWidthTest, cuts_the_padded_text) {
    const auto& c = GetParam();
    EXPECT_EQ(FixedWidth(c.text, c.start, c.width), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, FixedWidthTest,
    ::testing::Values(FixedWidthCase{"past_end_of_text", "hello", 7, 80, std::string(79, ' ')},
                      FixedWidthCase{"from_start", "hello", 1, 80, "hello" + std::string(75, ' ')},
                      FixedWidthCase{"longer_text_cut", std::string(100, 'a'), 1, 80,
                                     std::string(80, 'a')},
                      FixedWidthCase{"middle", "abcdef", 3, 2, "cd"},
                      FixedWidthCase{"last_padding_byte", "ab", 4, 2, " "},
                      FixedWidthCase{"beyond_padding", "ab", 5, 2, ""},
                      FixedWidthCase{"zero_width", "ab", 1, 0, ""},
                      FixedWidthCase{"start_zero_counts_as_one", "ab", 0, 3, "ab "}),
    CaseName());

struct RepeatCase {
    const char* name;
    std::int64_t count;
    std::string piece;
    std::string expected;
};

class RepeatTextTest : public ::testing::TestWithParam<RepeatCase> {};

// An empty piece counts as one blank, so a count of 2 gives two blanks. Zero and negative counts
// give an empty text.
TEST_P(RepeatTextTest, repeats_the_piece) {
    EXPECT_EQ(RepeatText(GetParam().count, GetParam().piece), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Counts, RepeatTextTest,
                         ::testing::Values(RepeatCase{"three", 3, "ab", "ababab"},
                                           RepeatCase{"empty_piece_is_space", 2, "", "  "},
                                           RepeatCase{"zero", 0, "ab", ""},
                                           RepeatCase{"negative", -5, "ab", ""}),
                         CaseName());

}  // namespace
}  // namespace sendrik
