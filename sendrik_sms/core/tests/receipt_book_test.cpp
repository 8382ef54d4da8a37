#include "receipt_book.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "test_files.h"
#include "test_support/temp_dir.h"

namespace sendrik {
namespace {

using test_support::TempDir;
using testing::LogTexts;
using Texts = std::vector<std::string>;

LogPlan LogsIn(const std::string& folder) {
    LogPlan logs;
    logs.FolderPath = folder;
    logs.ListFileName = "sms.txt";
    return logs;
}

// Three accepted entries of a small table, answered with ids 1a, 1b, 1c.
class ReceiptBookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        table.Clear();
        table.Add({"kim", "0101", "02", "a"});
        table.Add({"lee", "0102", "02", "b"});
        table.Add({"park", "0103", "02", "c"});
        for (ReceiptBook* each : {&book, &bookInMissingFolder}) {
            each->Expect("1a", 0);
            each->Expect("1b", 1);
            each->Expect("1c", 2);
        }
    }
    Texts Log() const { return LogTexts((dir / "sms.txt.DELIVERY.Log").string()); }

    TempDir dir;
    LogPlan logs = LogsIn(dir.path().string());
    LogPlan missingFolder = LogsIn((dir / "gone").string());
    SmsTable table;
    ReceiptBook book{logs, table, ReceiptIdForm::Same};
    ReceiptBook bookInMissingFolder{missingFolder, table, ReceiptIdForm::Same};
};

TEST_F(ReceiptBookTest, each_final_receipt_is_written_once_and_counted) {
    book.Take({"1b", "UNDELIV", "012", "2612161540", ""});
    book.Take({"1a", "DELIVRD", "000", "2612161531", ""});
    book.Take({"1a", "DELIVRD", "000", "2612161531", ""});  // the SMSC sent it twice
    EXPECT_EQ(Log(), (Texts{"2  lee  0102  1b  UNDELIV  012  2612161540",
                            "1  kim  0101  1a  DELIVRD  000  2612161531"}));
    const DeliveryCounts counts = book.Counts();
    EXPECT_EQ(counts.Delivered, 1);
    EXPECT_EQ(counts.NotDelivered, 1);
    EXPECT_EQ(counts.Outstanding, 1);
    EXPECT_EQ(counts.Unmatched, 0);
}

TEST_F(ReceiptBookTest, intermediate_state_leaves_the_message_outstanding) {
    book.Take({"1c", "ENROUTE", "", "", ""});
    book.Take({"1c", "ACCEPTD", "", "", ""});
    EXPECT_FALSE(std::filesystem::exists(dir / "sms.txt.DELIVERY.Log"));
    EXPECT_EQ(book.Counts().Outstanding, 3);
    book.Take({"1c", "EXPIRED", "", "", ""});
    EXPECT_EQ(book.Counts().Outstanding, 2);
}

// Another list's receipt on the same account: written once, and left for its
// owner every time, so that the SMSC delivers it again to the run that sent it.
TEST_F(ReceiptBookTest, unknown_id_is_written_once_as_unmatched_and_left_for_its_owner) {
    EXPECT_TRUE(book.Take({"ff", "DELIVRD", "000", "2612161531", ""}).LeftForOwner);
    EXPECT_TRUE(book.Take({"ff", "DELIVRD", "000", "2612161531", ""}).LeftForOwner);
    EXPECT_EQ(Log(), (Texts{"-  -  -  ff  DELIVRD  000  2612161531"}));
    EXPECT_EQ(book.Counts().Unmatched, 1);
    const ReceiptTaken own = book.Take({"1a", "DELIVRD", "000", "2612161531", "0101"});
    EXPECT_FALSE(own.LeftForOwner);
    EXPECT_EQ(own.Entry, 0);
    EXPECT_FALSE(book.Take({"1a", "DELIVRD", "000", "2612161531", "0101"}).LeftForOwner)
        << "a repeat of its own is acknowledged";
}

// The receipt's handset is its entry's number: one with the id of an entry
// but another handset is another list's.
TEST_F(ReceiptBookTest, receipt_naming_another_handset_is_not_the_entrys) {
    EXPECT_TRUE(book.Take({"1b", "DELIVRD", "000", "2612161531", "01099998888"}).LeftForOwner);
    EXPECT_EQ(book.Counts().Outstanding, 3);
    EXPECT_EQ(book.Take({"1b", "DELIVRD", "000", "2612161531", "0102"}).Entry, 1);
}

// On two connections the receipt can come before the answer that names its
// message.
TEST_F(ReceiptBookTest, receipt_that_overtakes_its_answer_is_matched_when_the_answer_comes) {
    table.Add({"choi", "0104", "02", "d"});
    book.Take({"1d", "DELIVRD", "000", "2612161531", ""});
    EXPECT_EQ(book.Counts().Unmatched, 1);
    EXPECT_EQ(book.Expect("1e", 4), std::nullopt);
    EXPECT_EQ(book.Expect("1d", 3), 3);
    book.Take({"1d", "DELIVRD", "000", "2612161531", ""});  // and again, from the SMSC
    EXPECT_EQ(Log(), (Texts{"-  -  -  1d  DELIVRD  000  2612161531",
                            "4  choi  0104  1d  DELIVRD  000  2612161531"}));
    const DeliveryCounts counts = book.Counts();
    EXPECT_EQ(counts.Delivered, 1);
    EXPECT_EQ(counts.Unmatched, 0);
    EXPECT_EQ(counts.Outstanding, 4);
}

// The SMSC redelivers a receipt it had no answer for: the second try is
// written when the first could not be.
TEST_F(ReceiptBookTest, receipt_that_could_not_be_written_is_taken_when_it_comes_again) {
    EXPECT_THROW(bookInMissingFolder.Take({"1a", "DELIVRD", "000", "2612161531", ""}),
                 std::system_error);
    EXPECT_EQ(bookInMissingFolder.Counts().Outstanding, 3);
    std::filesystem::create_directory(dir / "gone");
    bookInMissingFolder.Take({"1a", "DELIVRD", "000", "2612161531", ""});
    EXPECT_EQ(bookInMissingFolder.Counts().Delivered, 1);
    EXPECT_EQ(LogTexts((dir / "gone/sms.txt.DELIVERY.Log").string()),
              (Texts{"1  kim  0101  1a  DELIVRD  000  2612161531"}));
}

}  // namespace
}  // namespace sendrik
