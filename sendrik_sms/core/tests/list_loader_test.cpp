#include "sendrik/list_loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "case_names.h"
#include "doubles.h"
#include "sendrik/list_file_reader.h"
#include "sendrik/list_line.h"
#include "sendrik/send_run.h"
#include "sendrik/window_run_view.h"
#include "test_files.h"
#include "test_support/letter_case_folder.h"

namespace sendrik {
namespace {

using test_support::TempDir;
using testing::FillFromEarlierList;
using testing::LogTexts;
using testing::RecordingDisplay;

class ListLoaderTest : public ::testing::Test {
  protected:
    ListLoaderTest() {
        state.WorkingDirectory = dir.path().string();
        state.Options.ListFileName = "sms.txt";
        FillFromEarlierList(state.Table, 7);
        PrepareLogs(state);
    }

    void WriteList(const std::string& bytes) { dir.write("sms.txt", bytes); }
    void Load() { LoadList(state, state.Logs, state.Table, view); }
    TSMSCounter Entry(int i) const { return state.Table.Entry(i); }
    std::vector<std::string> Log(const std::string& name) const {
        return LogTexts(state.Logs.FolderPath + "/" + name);
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> messages;
        for (int i = 0; i < state.Table.EntryCount(); ++i) {
            messages.emplace_back(TrimControls(Entry(i).Message));
        }
        return messages;
    }

    TempDir dir;
    RunState state;
    RecordingDisplay display;
    WindowRunView view{display};
};

TEST_F(ListLoaderTest, fills_entries_in_file_order) {
    WriteList("\"Kim, A\",010-1234-5678,(02) 555,안녕하세요\n이,011,x3,hi\n");
    Load();
    ASSERT_EQ(state.Table.EntryCount(), 2);
    EXPECT_EQ(Entry(0).Field1, "\"Kim, A\"");
    EXPECT_EQ(Entry(0).Digits2, "01012345678");
    EXPECT_EQ(Entry(0).Digits3, "02555");
    EXPECT_EQ(Entry(0).Message, "안녕하세요" + std::string(65, ' '));
    EXPECT_EQ(Entry(1).Field1, "이");
    EXPECT_EQ(Entry(1).Digits3, "3");
    EXPECT_EQ(display.lblTotal, "2");
    EXPECT_EQ(display.lblTotalSend, "전체 : 0");
    EXPECT_EQ(display.lblSuccSend, "성공 : 0");
}

TEST_F(ListLoaderTest, line_ends_and_end_of_file_mark) {
    // The CR inside the second line is dropped without ending it, which gives m2X. Byte 0x1A ends
    // the list, so the line behind it is not read. The literal is split there because the d would
    // otherwise count as a further hex digit of the escape.
    WriteList(
        "a,1,2,m1\r\nb,3,4,m2\rX\nc,5,6,m3\x1A"
        "d,7,8,m4\n");
    Load();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"m1", "m2X", "m3"}));
}

TEST_F(ListLoaderTest, last_line_without_line_end_is_read) {
    WriteList("a,1,2,m1\nb,3,4,m2");
    Load();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"m1", "m2"}));
}

TEST_F(ListLoaderTest, blank_second_field_is_skipped_and_not_counted) {
    // The second field holds a blank, a tab and a blank. It exists, so no index error is raised,
    // but it has nothing usable and the line is passed over.
    WriteList("a, \t ,2,skipped\nb,1,2,kept\n");
    Load();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"kept"}));
    EXPECT_EQ(display.lblTotal, "1");
}

TEST_F(ListLoaderTest, ten_megabyte_line_gives_an_80_byte_message) {
    WriteList("a,1,2," + std::string(10 << 20, 'z') + "\nb,3,4,next\n");
    Load();
    ASSERT_EQ(state.Table.EntryCount(), 2);
    EXPECT_EQ(Entry(0).Message, std::string(80, 'z'));
}

TEST_F(ListLoaderTest, fields_of_a_line_past_the_kept_length_are_cut_there) {
    const std::size_t kept = ListFileReader::kKeptLineBytes;
    // The first comma lies beyond the kept length, so the line is left with a single field and
    // fails like any line without a second one.
    WriteList(std::string(kept + 10, 'n') + ",1,2,m\nb,3,4,next\n");
    EXPECT_THROW(Load(), ListIndexError);
    // Here the cut falls inside the message, which needs just 80 bytes. The entry "next" shows
    // that the rest of the long line is discarded and not read as a line of its own.
    WriteList("a,1,2," + std::string(kept, 'z') + ",tail\nb,3,4,next\n");
    Load();
    EXPECT_EQ(Messages(), (std::vector<std::string>{std::string(80, 'z'), "next"}));
}

TEST_F(ListLoaderTest, list_with_cr_only_line_ends_is_refused_before_any_entry) {
    WriteList("a,1,2,first\rb,3,4,second\r");
    try {
        Load();
        FAIL() << "no error raised";
    } catch (const CrOnlyListError& error) {
        EXPECT_NE(std::string(error.what()).find("Save the list with CR LF"), std::string::npos);
    }
    EXPECT_EQ(state.Table.EntryCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(state.Logs.FolderPath + "/" + state.Logs.TotalLogName));
}

TEST_F(ListLoaderTest, spreadsheet_numbers_do_not_move_the_message) {
    // The second line has two empty fields in front. They are dropped from the fields, but the
    // message must still be found behind the third real one.
    WriteList("고객,=\"010-3333-4444\",=\"02-555\",안녕하세요\n,,김,010,02,반갑습니다\n");
    Load();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"안녕하세요", "반갑습니다"}));
    EXPECT_EQ(Entry(0).Digits2, "01033334444");
}

TEST_F(ListLoaderTest, default_list_name_is_found_in_any_letter_case) {
    dir.write("SMS.TXT", "a,1,2,m\n");
    Load();
    EXPECT_EQ(state.Table.EntryCount(), 1);
}

// The host takes the same file of these; the folder's listing order never decides.
TEST_F(ListLoaderTest, of_names_in_other_letter_cases_the_first_in_byte_order_is_loaded) {
    if (!test_support::keepsLetterCasesApart(dir.path())) {
        GTEST_SKIP() << "this file system holds one file for every letter case of a name";
    }
    for (const char* name : {"sMS.txt", "SMS.TXT", "Sms.Txt"}) {
        dir.write(name, std::string("a,1,2,") + name + "\n");
    }
    Load();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"SMS.TXT"}));
}

// A line that lacks a needed field, with the index the error must report.
struct BadLineCase {
    const char* name;
    std::string line;
    int index;
};

// Joins the fixture with WithParamInterface, because TestWithParam would bring in a second Test
// base class.
class ListIndexTest : public ListLoaderTest, public ::testing::WithParamInterface<BadLineCase> {};

TEST_P(ListIndexTest, stops_loading_and_keeps_the_entries_before) {
    WriteList("a,1,2,first\n" + GetParam().line + "\nb,3,4,after\n");
    try {
        Load();
        FAIL() << "no error raised";
    } catch (const ListIndexError& error) {
        EXPECT_EQ(error.Index(), GetParam().index);
        EXPECT_EQ(std::string(error.what()), "sms.txt line 2: List index out of bounds (" +
                                                 std::to_string(GetParam().index) + ")");
    }
    EXPECT_EQ(Messages(), (std::vector<std::string>{"first"}));
    EXPECT_EQ(display.lblTotal, "1");
}

// The index is that of the missing field counted from 0: one field gives 1 and two give 2. An
// empty line reports 1 as well, not 0. Dropped empty fields don't count, so "a,,,010" has two.
INSTANTIATE_TEST_SUITE_P(Lines, ListIndexTest,
                         ::testing::Values(BadLineCase{"empty_line", "", 1},
                                           BadLineCase{"one_field", "name only", 1},
                                           BadLineCase{"only_commas", ",,,,", 1},
                                           BadLineCase{"two_fields", "a,010", 2},
                                           BadLineCase{"two_after_empty_dropped", "a,,,010", 2}),
                         CaseName());

TEST_F(ListLoaderTest, total_log_has_each_entry_then_the_count) {
    WriteList("kim,010-1,02,hello\nlee,011,03,bye\n");
    Load();
    const std::string pad(75, ' ');
    EXPECT_EQ(Log(state.Logs.TotalLogName),
              (std::vector<std::string>{"kim      0101      02      hello" + pad,
                                        "lee      011      03      bye" + std::string(77, ' '),
                                        "전체 파일 개수 : 2"}));
}

TEST_F(ListLoaderTest, total_log_off_writes_no_total_log) {
    state.Logs.TotalLog = false;
    WriteList("kim,010,02,hello\n");
    Load();
    EXPECT_FALSE(std::filesystem::exists(state.Logs.FolderPath + "/" + state.Logs.TotalLogName));
}

TEST_F(ListLoaderTest, missing_list_is_logged_even_with_failure_log_off) {
    state.Logs.FailureLog = false;
    Load();
    EXPECT_EQ(state.Table.EntryCount(), 0);
    EXPECT_EQ(display.lblTotal, "0");
    EXPECT_EQ(Log(state.Logs.ErrorLogName),
              (std::vector<std::string>{"sms.txt이 존재하지 않습니다."}));
    EXPECT_EQ(Log(state.Logs.TotalLogName),
              (std::vector<std::string>{"sms.txt이 존재하지 않습니다."}));
}

TEST_F(ListLoaderTest, failing_log_write_stops_loading) {
    state.Logs.FolderPath = (dir / "no/such/folder").string();
    WriteList("a,1,2,m\n");
    EXPECT_THROW(Load(), std::system_error);
    EXPECT_EQ(state.Table.EntryCount(), 0);
}

TEST_F(ListLoaderTest, usable_lines_beyond_capacity_are_not_loaded_and_logged) {
    state.Logs.TotalLog = false;
    std::string list;
    for (int i = 0; i < SmsTable::kCapacity; ++i) {
        list += "n,1,2,m" + std::to_string(i) + "\n";
    }
    // A skipped line past the capacity is no overflow; the next usable one is.
    list += "extra, ,3,blank second field\nextra,1,3,over\nextra,1,3,over\n";
    WriteList(list);
    Load();
    EXPECT_EQ(state.Table.EntryCount(), SmsTable::kCapacity);
    EXPECT_EQ(TrimControls(Entry(SmsTable::kCapacity - 1).Message), "m500000");
    EXPECT_EQ(
        Log(state.Logs.ErrorLogName),
        (std::vector<std::string>{
            "전송 목록이 최대 개수 500001개를 넘습니다. 500003번째 줄부터는 읽지 않았습니다."}));
}

}  // namespace
}  // namespace sendrik
