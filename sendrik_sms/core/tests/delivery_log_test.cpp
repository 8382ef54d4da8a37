#include "delivery_log.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "case_names.h"
#include "sendrik/file_names.h"
#include "test_files.h"
#include "test_support/temp_dir.h"

namespace sendrik {
namespace {

using test_support::TempDir;
using testing::LogTexts;
using Texts = std::vector<std::string>;

class DeliveryLogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        logs.FolderPath = dir.path().string();
        logs.ListFileName = "sms.txt";
    }
    std::string Path() const { return (dir / "sms.txt.DELIVERY.Log").string(); }

    TempDir dir;
    LogPlan logs;
};

TEST_F(DeliveryLogTest, matched_receipt_names_its_entry) {
    DeliveryLog log(logs);
    log.Matched(12, "홍길동", "01012345678", {"3e8a", "DELIVRD", "000", "2612161531", ""});
    log.Matched(13, "kim", "0102", {"3e8b", "UNDELIV", "", "", ""});
    EXPECT_EQ(LogTexts(Path()), (Texts{"12  홍길동  01012345678  3e8a  DELIVRD  000  2612161531",
                                       "13  kim  0102  3e8b  UNDELIV  -  -"}));
}

TEST_F(DeliveryLogTest, unmatched_receipt_has_no_entry) {
    DeliveryLog(logs).Unmatched({"999", "EXPIRED", "001", "2612161600", ""});
    EXPECT_EQ(LogTexts(Path()), (Texts{"-  -  -  999  EXPIRED  001  2612161600"}));
}

// The SMSC writes the id and the error: a line end or another control byte
// in them must not start a line of its own in the log.
TEST_F(DeliveryLogTest, control_bytes_from_the_smsc_never_reach_the_log) {
    DeliveryLog log(logs);
    log.Matched(1, "kim", "0101",
                {"3e8a\r\n20991231-00:00:00.000 ===> 2  lee  0102  forged  DELIVRD", "DELIVRD",
                 "0\x1b[2J\t", "26\x7f", ""});
    EXPECT_EQ(
        LogTexts(Path()),
        (Texts{"1  kim  0101  3e8a??20991231-00:00:00.000 ===> 2  lee  0102  forged  DELIVRD  "
               "DELIVRD  0?[2J?  26?"}));
}

struct LogTypeCase {
    const char* name;
    std::int32_t logType;
    bool fileExists;
    std::size_t lineLength;  // CR LF included; 0 for an empty file
};

class DeliveryLogTypeTest : public DeliveryLogTest,
                            public ::testing::WithParamInterface<LogTypeCase> {};

// The line forms of the other logs: date, time, stamp and text, or nothing.
TEST_P(DeliveryLogTypeTest, writes_the_line_form_of_the_log_type) {
    logs.LogType = GetParam().logType;
    DeliveryLog(logs).Matched(1, "a", "1", {"7", "DELIVRD", "0", "2612161531", ""});
    ASSERT_EQ(std::filesystem::exists(Path()), GetParam().fileExists);
    if (GetParam().fileExists) {
        EXPECT_EQ(std::filesystem::file_size(Path()), GetParam().lineLength);
    }
}

// Sizes include CR LF: a date is 10 + 2, a time with milliseconds 12 + 2. For type 4 the stamp
// takes 27 and the text 34, made up of 22 characters in seven fields and six gaps of two. The
// unknown type 7 still creates the file but writes nothing into it, unlike type 1, which creates
// none.
INSTANTIATE_TEST_SUITE_P(Types, DeliveryLogTypeTest,
                         ::testing::Values(LogTypeCase{"nothing", 1, false, 0},
                                           LogTypeCase{"date", 2, true, 12},
                                           LogTypeCase{"time", 3, true, 14},
                                           LogTypeCase{"stamp_and_text", 4, true, 27 + 34 + 2},
                                           LogTypeCase{"empty_file", 7, true, 0}),
                         CaseName());

TEST_F(DeliveryLogTest, folder_that_is_missing_is_an_error_with_the_path) {
    logs.FolderPath = (dir / "missing").string();
    try {
        DeliveryLog(logs).Unmatched({"1", "DELIVRD", "", "", ""});
        FAIL() << "no error";
    } catch (const std::system_error& error) {
        EXPECT_NE(std::string(error.what())
                      .find(std::string("missing") + kPathSeparator + "sms.txt.DELIVERY.Log"),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace sendrik
