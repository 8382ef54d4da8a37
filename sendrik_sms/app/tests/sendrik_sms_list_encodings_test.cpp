// Lists saved in the encodings people save them in, sent against the SMSC
// simulator: with a UTF-16 or UTF-8 byte-order mark, in code page 949, and in
// a locale whose character set is code page 949.
#include <gtest/gtest.h>

#include "case_names.h"
#include "processes.h"
#include "sendrik/text_conversion.h"
#include "test_support/temp_dir.h"

namespace sendrik {
namespace {

using test_support::TempDir;
using testing_support::ProgramResult;
using testing_support::RunSender;
using testing_support::Simulator;

const std::string ListText =
    "홍길동,010-1111-2222,02-555-0100,안녕하세요 홍길동 고객님, 주문하신 상품이 오늘 "
    "발송되었습니다. 감사합니다 또 오세요\n"
    "김철수,010-3333-4444,02,둘\n";

std::string Utf16(const std::string& utf8, bool bigEndian) {
    const char* name = bigEndian ? "UTF-16BE" : "UTF-16LE";
    return (bigEndian ? "\xFE\xFF" : "\xFF\xFE") + *ConvertExactly(utf8, "UTF-8", name);
}

std::string Cp949(const std::string& utf8) {
    return *ConvertExactly(utf8, "UTF-8", "CP949");
}

struct EncodedList {
    const char* name;
    std::string bytes;
};

class SavedList : public testing::TestWithParam<EncodedList> {};

// In a UTF-8 locale the first message is cut at 80 bytes of UTF-8, whatever
// the list was saved in.
TEST_P(SavedList, sends_the_text_the_list_holds) {
    TempDir dir;
    Simulator simulator(dir.path() / "accepted.txt");
    dir.write("sms.txt", GetParam().bytes);
    const ProgramResult result =
        RunSender(dir.path(), {"127.0.0.1", QString::number(simulator.Port())});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(dir.read("accepted.txt"),
              "01011112222\t025550100\t8\t안녕하세요 홍길동 고객님, 주문하신 상품이 오늘 발송되었\n"
              "01033334444\t02\t8\t둘\n");
    EXPECT_NE(dir.read("LOG/sms.txt.SUCCESS.Log").find("(전송 성공)  홍길동 01011112222  "),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Encodings, SavedList,
                         testing::Values(EncodedList{"utf16_little_endian", Utf16(ListText, false)},
                                         EncodedList{"utf16_big_endian", Utf16(ListText, true)},
                                         EncodedList{"utf8_with_mark", "\xEF\xBB\xBF" + ListText},
                                         EncodedList{"code_page_949", Cp949(ListText)}),
                         CaseName{});

// The setting names the encoding; a list that is not in it is refused whole.
TEST(ListEncodingSetting, a_list_not_in_the_named_encoding_sends_nothing) {
    TempDir dir;
    Simulator simulator(dir.path() / "accepted.txt");
    dir.write("Sendrik.INI", "[LIST]\nEncoding=utf-8\n");
    dir.write("sms.txt", "고객,010-5555-6666,02,ascii\n" + Cp949(ListText));
    const ProgramResult result =
        RunSender(dir.path(), {"127.0.0.1", QString::number(simulator.Port())});
    EXPECT_EQ(result.exitCode, 4);
    EXPECT_NE(
        result.err.find("sms.txt line 2: this line is not valid UTF-8 text; nothing was sent"),
        std::string::npos)
        << result.err;
    EXPECT_EQ(dir.read("accepted.txt"), "");
}

// Where the system code page is 949, the table and the logs are in it: the
// message is cut at 80 bytes of code page 949 (the character that would
// straddle byte 80 left out), and every byte of the logs, the program's own
// texts too, reads as code page 949.
TEST(KoreanCodePageLocale, logs_entirely_in_code_page_949_and_sends_the_right_text) {
    TempDir dir;
    Simulator simulator(dir.path() / "accepted.txt");
    dir.write("sms.txt", ListText);
    const ProgramResult result = RunSender(
        dir.path(), {"127.0.0.1", QString::number(simulator.Port())},
        {"LC_ALL=ko_KR.CP949",
         "LOCPATH=" + QString::fromStdString(testing_support::KoreanCodePageLocales().string())});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const std::string message =
        "안녕하세요 홍길동 고객님, 주문하신 상품이 오늘 발송되었습니다. 감사합니다 또 오";
    EXPECT_EQ(dir.read("accepted.txt"),
              "01011112222\t025550100\t8\t" + message + "\n01033334444\t02\t8\t둘\n");
    for (const char* log : {"LOG/sms.txt.TOTAL.Log", "LOG/sms.txt.SUCCESS.Log"}) {
        const std::optional<std::string> text = ConvertExactly(dir.read(log), "CP949", "UTF-8");
        ASSERT_TRUE(text.has_value()) << log << " holds bytes that are not code page 949";
        EXPECT_NE(text->find("(전송 성공)  홍길동 01011112222  025550100  " + message + " \r\n"),
                  std::string::npos)
            << *text;
    }
    const std::string total = *ConvertExactly(dir.read("LOG/sms.txt.TOTAL.Log"), "CP949", "UTF-8");
    EXPECT_NE(total.find("전송된 문자열 : 김철수 01033334444  02  둘"), std::string::npos);
    EXPECT_NE(total.find("전체 파일 개수 : 2"), std::string::npos);
}

}  // namespace
}  // namespace sendrik
