/*
 * Checks that SmsTable gives back the texts put into it, byte for byte except for a message cut at
 * its capacity. The parameterised test covers awkward lengths and bytes, and the others cover
 * growth, the limit on entries and reuse after Clear. Entries are numbered from 0 in the order of
 * Add, and an entry already fetched has to stay readable while more are added.
 */
#include "sendrik/sms_table.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "case_names.h"

namespace sendrik {
namespace {

using namespace std::string_literals;

// One row of texts for the middle entry. Only the message has a separate expected value, because
// the other three fields must come back at full length.
struct EntryCase {
    const char* name;
    std::string field1;
    std::string digits2;
    std::string digits3;
    std::string message;
    std::string kept;  // the message as the table gives it back
};

class SmsTableEntryTest : public ::testing::TestWithParam<EntryCase> {};

// Stored between two plain entries, so a wrong length would show in the next entry too.
TEST_P(SmsTableEntryTest, gives_back_the_texts_it_was_given) {
    const EntryCase& row = GetParam();
    SmsTable table;
    table.Add({"before", "1", "2", "first"});
    table.Add({row.field1, row.digits2, row.digits3, row.message});
    table.Add({"after", "3", "4", "last"});
    ASSERT_EQ(table.EntryCount(), 3);
    const TSMSCounter entry = table.Entry(1);
    EXPECT_EQ(entry.Field1, row.field1);
    EXPECT_EQ(entry.Digits2, row.digits2);
    EXPECT_EQ(entry.Digits3, row.digits3);
    EXPECT_EQ(entry.Message, row.kept);
    EXPECT_EQ(table.Entry(0).Message, "first");
    EXPECT_EQ(table.Entry(2).Field1, "after");
    EXPECT_EQ(table.Entry(2).Message, "last");
}

// 24 Hangul syllables of three bytes each, six ASCII characters and the two added spaces make 80
// bytes in UTF-8. The message must come back whole, so the capacity counts bytes and is at least
// 80.
const std::string Korean80 =
    "안녕하세요 고객님. 주문하신 상품이 오늘 발송되었습니다" + std::string(2, ' ');

// Lengths 127 and 128 lie on either side of what seven bits can hold, and 20000 is past the
// fourteen-bit limit of 16383. The s suffix keeps the bytes behind a NUL: "a\0b\xff"s has four
// bytes, where a plain literal would end after the a.
INSTANTIATE_TEST_SUITE_P(
    Texts, SmsTableEntryTest,
    ::testing::Values(
        EntryCase{"plain_line", "홍길동", "01012345678", "025550101", Korean80, Korean80},
        EntryCase{"empty_texts", "", "", "", "", ""},
        EntryCase{"nul_and_high_bytes", "a\0b\xff"s, "0", "9", "\x80\0\xfe"s, "\x80\0\xfe"s},
        EntryCase{"lengths_127_and_128", std::string(127, 'n'), std::string(128, '1'),
                  std::string(255, '2'), "m", "m"},
        EntryCase{"length_of_three_bytes", std::string(20000, 'n'), "1", "2", "m", "m"},
        EntryCase{"name_larger_than_a_block", std::string(3 << 20, 'n'), "1", "2", "m", "m"},
        EntryCase{"message_past_its_capacity", "n", "1", "2", std::string(100, 'z'),
                  std::string(MessageText::kCapacity, 'z')}),
    CaseName());

TEST(SmsTable, entries_stay_where_they_are_while_the_table_fills) {
    SmsTable table;
    table.Add({"first", "010", "02", "message one"});
    // Fetched before the table grows and kept until after the last Add, so it would show any move
    // of the stored texts.
    const TSMSCounter first = table.Entry(0);
    for (int i = 1; i < 50000; ++i) {
        const std::string number = std::to_string(i);
        table.Add({"name" + number, number, "02", std::string(80, 'm')});
    }
    const TSMSCounter again = table.Entry(0);
    // Equal text would not be enough here: equal addresses prove that the first entry's bytes were
    // not copied elsewhere during 49999 further additions.
    EXPECT_EQ(again.Field1.data(), first.Field1.data());
    EXPECT_EQ(again.Message.data(), first.Message.data());
    EXPECT_EQ(first.Message, "message one");
    ASSERT_EQ(table.EntryCount(), 50000);
    // Some 5 MB: the entries on either side of every block's first one are read back whole.
    for (int i = 1; i < 50000; ++i) {
        const TSMSCounter entry = table.Entry(i);
        // ASSERT ends the test at the first wrong entry, where EXPECT could report thousands.
        ASSERT_EQ(entry.Field1, "name" + std::to_string(i));
        ASSERT_EQ(entry.Digits2, std::to_string(i));
        ASSERT_EQ(entry.Message, std::string(80, 'm'));
    }
}

TEST(SmsTable, refuses_an_entry_past_its_capacity) {
    SmsTable table;
    for (std::int32_t i = 0; i < SmsTable::kCapacity; ++i) {
        table.Add({"n", "1", "2", "m"});
    }
    EXPECT_THROW(table.Add({"over", "1", "2", "m"}), std::length_error);
    // The refused Add must leave the count as it was, and the last accepted entry, at kCapacity -
    // 1, must still be readable.
    ASSERT_EQ(table.EntryCount(), SmsTable::kCapacity);
    EXPECT_EQ(table.Entry(SmsTable::kCapacity - 1).Field1, "n");
}

TEST(SmsTable, clear_empties_it_for_the_next_list) {
    SmsTable table;
    table.Add({"old", "1", "2", "old message"});
    table.Clear();
    EXPECT_EQ(table.EntryCount(), 0);
    // Numbering starts again at 0 after Clear, so the new entry must take the old one's place with
    // none of its text left.
    table.Add({"new", "3", "4", "new message"});
    ASSERT_EQ(table.EntryCount(), 1);
    EXPECT_EQ(table.Entry(0).Field1, "new");
    EXPECT_EQ(table.Entry(0).Message, "new message");
}

}  // namespace
}  // namespace sendrik
