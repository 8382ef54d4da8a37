// The SendrikSMS program itself, run without a display against the SMSC
// simulator, each case in its own folder.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "case_names.h"
#include "processes.h"
#include "sendrik/profile_file.h"
#include "test_support/temp_dir.h"

namespace sendrik {
namespace {

using test_support::TempDir;
using testing_support::ProgramResult;
using testing_support::RunSender;
using testing_support::Simulator;

// ESME_RSUBMITFAIL, which the server gives for the refused number.
constexpr int RefusalStatus = 69;
// Digits only, the form in which the number reaches the server; it is 010-9999-0000 in the sample
// list.
const char* const RefusedNumber = "01099990000";

const std::string kNotConnectedText = "SMS Server와 연결이 되지 않았습니다.";
const std::string kNoListFileText = "전송할 파일이 존재하지 않습니다.";

// Accepted and refused entries, a blank second field, "=" before fields, a
// quoted name holding a comma, a Korean message longer than 80 bytes, and a
// CR LF line end among LF ones.
const std::string SampleList =
    "홍길동,010-1111-2222,02-555-0100,안녕하세요 홍길동 고객님, 주문하신 상품이 오늘 "
    "발송되었습니다. 감사합니다\n"
    "김철수,010-9999-0000,02-555-0100,결제가 승인되지 않았습니다\r\n"
    "빈칸,   ,02-555-0100,보내지 않는 줄\n"
    "=이영희,=010-3333-4444,02-555-0100,등호 앞의 필드\n"
    "\"박, 민수\",010-5555-6666,02-555-0100,따옴표 안의 쉼표\n";

// The 80-byte message: the text, then spaces.
std::string Padded(const std::string& text) {
    // Counts bytes, not characters. A Hangul syllable takes three in UTF-8, so the refused entry's
    // text, 12 syllables and 2 spaces, is 38 bytes and gets 42 spaces. The text must not exceed 80
    // bytes, or the subtraction wraps round.
    return text + std::string(80 - text.size(), ' ');
}

// One expected entry as the program must have read it: numbers without hyphens, quotes kept in the
// first field, the leading "=" gone.
struct Entry {
    std::string field1, digits2, digits3, message;
    bool accepted;
    // One space after the first field and two between the others, as in the hand-over and outcome
    // lines; the lines written on loading use six.
    std::string SentText() const {
        return field1 + " " + digits2 + "  " + digits3 + "  " + message;
    }
};

// What the sample list must give, in file order. The "=" line's message
// begins right after its third field, like every other; the long one loses
// the character that would straddle byte 80.
const std::vector<Entry> SampleEntries = {
    {"홍길동", "01011112222", "025550100",
     Padded("안녕하세요 홍길동 고객님, 주문하신 상품이 오늘 발송되었"), true},
    {"김철수", RefusedNumber, "025550100", Padded("결제가 승인되지 않았습니다"), false},
    {"이영희", "01033334444", "025550100", Padded("등호 앞의 필드"), true},
    {"\"박, 민수\"", "01055556666", "025550100", Padded("따옴표 안의 쉼표"), true},
};

// Cuts the text at each whole line end. A rest without one is kept and marked, so "a\nb" gives "a"
// and "b<no line end>" and a torn last line fails the comparison. Empty text gives no lines.
std::vector<std::string> Lines(const std::string& text, const std::string& end) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(end, from)) != std::string::npos; from = at + end.size())
        lines.push_back(text.substr(from, at - from));
    if (from < text.size()) lines.push_back(text.substr(from) + "<no line end>");
    return lines;
}

// True when the line begins with a stamp such as "20090314-15:09:26.535 ===> ".
bool StartsWithStamp(const std::string& line) {
    // A 'd' stands for any digit and the other characters for themselves. Only the form is
    // checked, not whether the digits make a real date or time.
    static const std::string shape = "dddddddd-dd:dd:dd.ddd ===> ";
    if (line.size() < shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = line[i] >= '0' && line[i] <= '9';
        if (shape[i] == 'd' ? !digit : line[i] != shape[i]) return false;
    }
    return true;
}

// Log lines with their time stamps replaced by "<stamp>".
std::vector<std::string> LogLines(const std::string& text) {
    // Split at CR LF only, so a line ended by a bare line feed stays joined to the next one and no
    // longer matches.
    std::vector<std::string> lines = Lines(text, "\r\n");
    for (std::string& line : lines) {
        // 27 is the length of the shape above: 21 characters of date and time and 6 of arrow with
        // its spaces. A line without a stamp stays as it is, and so differs from what Stamped
        // builds.
        if (StartsWithStamp(line)) line = "<stamp> ===> " + line.substr(27);
    }
    return lines;
}

std::string Stamped(const std::string& text) {
    return "<stamp> ===> " + text;
}

// The spacing counts, since whole lines are compared: a refusal has a space before its closing
// bracket and one after it, a success none before and two after.
std::string Failed(const Entry& entry) {
    return "(전송 실패 : " + std::to_string(RefusalStatus) + " ) " + entry.SentText();
}
std::string Succeeded(const Entry& entry) {
    return "(전송 성공)  " + entry.SentText();
}

class SenderEndToEnd : public testing::Test {
  protected:
    TempDir dir;
    // Built from dir, so it must stay declared after it.
    std::filesystem::path record = dir.path() / "accepted.txt";

    std::string Log(const std::string& name) { return dir.read("LOG/" + name); }
};

// The two runs nobody sees: with neither a display nor a platform named the program makes no
// window at all; with Qt's offscreen platform named it draws its window off screen. Both do the
// same.
struct UnseenRun {
    const char* name;
    QStringList variables;
};

const UnseenRun UnseenRuns[] = {{"NoWindow", {}},
                                {"OffscreenWindow", {"QT_QPA_PLATFORM=offscreen"}}};

class SenderUnseen : public SenderEndToEnd, public testing::WithParamInterface<UnseenRun> {};

TEST_P(SenderUnseen, sends_the_list_logs_every_outcome_and_stores_the_settings) {
    // The simulator comes first, because its port is known only once it runs and goes into the
    // program's arguments. The rule reads "01099990000=69".
    Simulator simulator(
        record, {QString::fromLatin1(RefusedNumber) + "=" + QString::number(RefusalStatus)});
    dir.write("sms.txt", SampleList);
    const ProgramResult result = RunSender(
        dir.path(), {"127.0.0.1", QString::number(simulator.Port())}, GetParam().variables);

    // One refused entry among four is enough for exit code 1.
    EXPECT_EQ(result.exitCode, 1) << result.err;
    // Looks only for the program's own prefix, so other output on standard error does not fail the
    // test.
    EXPECT_EQ(result.err.find("SendrikSMS:"), std::string::npos) << result.err;

    std::vector<std::string> total, success, failure;
    // The total log holds two passes over the list. First comes a line for each loaded entry, then
    // the count, then for each entry its hand-over followed directly by its outcome.
    for (const Entry& e : SampleEntries) {
        total.push_back(
            Stamped(e.field1 + "      " + e.digits2 + "      " + e.digits3 + "      " + e.message));
    }
    // The list has five lines, but the one with the blank number is left out of the count and of
    // all the logs.
    total.push_back(Stamped("전체 파일 개수 : 4"));
    for (const Entry& e : SampleEntries) {
        total.push_back(Stamped("전송된 문자열 : " + e.SentText()));
        // Each outcome stands in the total log and once more in either the success or the failure
        // log, in the same order.
        const std::string outcome = e.accepted ? Succeeded(e) : Failed(e);
        total.push_back(Stamped(outcome));
        (e.accepted ? success : failure).push_back(Stamped(outcome));
    }
    EXPECT_EQ(LogLines(Log("sms.txt.TOTAL.Log")), total);
    EXPECT_EQ(LogLines(Log("sms.txt.SUCCESS.Log")), success);
    EXPECT_EQ(LogLines(Log("sms.txt.ERROR.Log")), failure);

    // The simulator holds the accepted messages, without their space fill.
    std::vector<std::string> recorded;
    for (const Entry& e : SampleEntries) {
        if (!e.accepted) continue;
        std::string text = e.message;
        // Cuts after the last character that is not a space. For a message of spaces alone, npos +
        // 1 is 0 and everything is erased.
        text.erase(text.find_last_not_of(' ') + 1);
        recorded.push_back(e.digits2 + "\t" + e.digits3 + "\t8\t" + text);
    }
    EXPECT_EQ(Lines(dir.read("accepted.txt"), "\n"), recorded);

    // The command line's server is stored beside the defaults of the rest.
    const ProfileFile settings(dir.read("Sendrik.INI"));
    // Read with "?" as the fallback, which equals none of the expected values, so a key missing
    // from the file cannot pass for a stored default.
    const std::vector<std::pair<const char*, const char*>> keys = {{"Sendrik Server", "IP Address"},
                                                                   {"Sendrik Server", "Port"},
                                                                   {"LOG", "Log Folder"},
                                                                   {"LOG", "File Append"},
                                                                   {"LOG", "Success Log"},
                                                                   {"LOG", "Failure Log"},
                                                                   {"LOG", "Total Log"},
                                                                   {"LOG", "Log Type"}};
    std::vector<std::string> values;
    for (const auto& [section, key] : keys)
        values.push_back(settings.ReadString(section, key, "?"));
    EXPECT_EQ(values, (std::vector<std::string>{"127.0.0.1", std::to_string(simulator.Port()),
                                                "\\LOG", "1", "1", "1", "1", "4"}));
}

INSTANTIATE_TEST_SUITE_P(Ways, SenderUnseen, testing::ValuesIn(UnseenRuns), CaseName{});

// Nothing of the window is made: not even the font configuration is read.
TEST_F(SenderEndToEnd, a_run_without_a_display_reads_no_font_configuration) {
    Simulator simulator(record);
    dir.write("list.txt", "홍길동,010-1111-2222,02-555-0100,하나\n");
    const std::string missing = (dir.path() / "no-fonts.conf").string();
    // The variable names a file that does not exist. Fontconfig would complain on standard error
    // if it were started, so the empty output below shows that it was not.
    const ProgramResult result =
        RunSender(dir.path(), {"127.0.0.1", QString::number(simulator.Port()), "list.txt"},
                  {"FONTCONFIG_FILE=" + QString::fromStdString(missing)});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
}

TEST_F(SenderEndToEnd, every_entry_accepted_ends_with_zero) {
    Simulator simulator(record);
    // The list is named as the third argument in place of sms.txt, and the log names follow it.
    dir.write("list.txt", "홍길동,010-1111-2222,02-555-0100,하나\n김철수,010-3333-4444,02,둘\n");
    const ProgramResult result =
        RunSender(dir.path(), {"127.0.0.1", QString::number(simulator.Port()), "list.txt"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "") << "a run that goes well says nothing on standard error";
    EXPECT_EQ(Lines(dir.read("accepted.txt"), "\n").size(), 2u);
    EXPECT_EQ(LogLines(Log("list.txt.SUCCESS.Log")).size(), 2u);
}

TEST_F(SenderEndToEnd, a_display_that_cannot_be_reached_is_reported_once_and_the_run_goes_on) {
    // No X server listens on a display number this high on the test machines.
    ASSERT_FALSE(std::filesystem::exists("/tmp/.X11-unix/X97"));
    Simulator simulator(record);
    dir.write("list.txt", "홍길동,010-1111-2222,02-555-0100,하나\n");
    const ProgramResult result = RunSender(
        dir.path(), {"127.0.0.1", QString::number(simulator.Port()), "list.txt"}, {"DISPLAY=:97"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The whole of standard error is compared, so a second report or a message from Qt itself
    // would fail the test.
    EXPECT_EQ(result.err,
              "SendrikSMS: no display can be reached at :97; running without a window on screen\n");
    EXPECT_EQ(Lines(dir.read("accepted.txt"), "\n").size(), 1u);
}

struct UnusablePlatform {
    const char* name;
    QStringList variables;
    // The text between the "SendrikSMS: " prefix and the line feed.
    std::string said;
};

class SenderOnUnusablePlatform : public SenderEndToEnd,
                                 public testing::WithParamInterface<UnusablePlatform> {};

// Each is said once, in one line, and the window is drawn off screen instead of the program
// aborting.
TEST_P(SenderOnUnusablePlatform, falls_back_to_off_screen_saying_so_in_one_line) {
    Simulator simulator(record);
    dir.write("list.txt", "홍길동,010-1111-2222,02-555-0100,하나\n");
    const ProgramResult result =
        RunSender(dir.path(), {"127.0.0.1", QString::number(simulator.Port()), "list.txt"},
                  GetParam().variables);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "SendrikSMS: " + GetParam().said + "\n");
    // The fallback must not cost the message: it still reaches the server.
    EXPECT_EQ(Lines(dir.read("accepted.txt"), "\n").size(), 1u);
}

// A Wayland display that nobody serves, a real platform that lacks its display, and a platform
// name that does not exist.
INSTANTIATE_TEST_SUITE_P(
    Platforms, SenderOnUnusablePlatform,
    testing::Values(
        UnusablePlatform{"WaylandUnreachable",
                         {"WAYLAND_DISPLAY=wayland-97"},
                         "no display can be reached at wayland-97; running without a window on "
                         "screen"},
        UnusablePlatform{
            "XcbWithoutDisplay",
            {"QT_QPA_PLATFORM=xcb"},
            "the Qt platform QT_QPA_PLATFORM=xcb cannot start; drawing the window off screen"},
        UnusablePlatform{
            "MisspeltPlatform",
            {"QT_QPA_PLATFORM=xbc"},
            "the Qt platform QT_QPA_PLATFORM=xbc cannot start; drawing the window off screen"}),
    CaseName{});

struct StartUpFailure {
    const char* name;
    bool serverRunning;
    bool listPresent;
    int exitCode;
    // Expected on standard error in this order.
    std::vector<std::string> messages;
};

class SenderStartUpFailure
    : public SenderEndToEnd,
      public testing::WithParamInterface<std::tuple<StartUpFailure, UnseenRun>> {};

TEST_P(SenderStartUpFailure, tells_why_and_sends_nothing) {
    const auto& [c, way] = GetParam();
    // Optional, because constructing a Simulator already starts a server; emplace builds it in
    // place, as it cannot be copied.
    std::optional<Simulator> simulator;
    if (c.serverRunning) simulator.emplace(record);
    const int port = c.serverRunning ? simulator->Port() : testing_support::UnusedPort();
    if (c.listPresent) dir.write("sms.txt", SampleList);

    const ProgramResult result =
        RunSender(dir.path(), {"127.0.0.1", QString::number(port)}, way.variables);

    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    std::size_t from = 0;
    for (const std::string& message : c.messages) {
        const std::size_t at = result.err.find("SendrikSMS: " + message, from);
        EXPECT_NE(at, std::string::npos) << message << " in " << result.err;
        // Moves the search on to the message just found, so the next one must come after it. A
        // missing message leaves the position alone, and the others are still looked for.
        from = at == std::string::npos ? from : at;
    }
    EXPECT_EQ(dir.read("accepted.txt"), "");
    EXPECT_EQ(dir.read("LOG/sms.txt.SUCCESS.Log"), "");
    // The port from the command line is stored even though the run failed.
    EXPECT_NE(dir.read("Sendrik.INI").find("Port=" + std::to_string(port)), std::string::npos);
    // Connected but without a list, the failure log says so even so.
    const std::string failure = dir.read("LOG/sms.txt.ERROR.Log");
    if (c.serverRunning) {
        EXPECT_EQ(LogLines(failure),
                  std::vector<std::string>{Stamped("sms.txt이 존재하지 않습니다.")});
    } else {
        EXPECT_EQ(failure, "");
    }
}

// Exit code 2 stands for no connection and 3 for a missing list. With both missing, both texts
// appear but the code is 2.
const StartUpFailure StartUpFailures[] = {
    {"NoServer", false, true, 2, {kNotConnectedText}},
    {"NoListFile", true, false, 3, {kNoListFileText}},
    {"NoServerNoListFile", false, false, 2, {kNotConnectedText, kNoListFileText}},
};

// Three failures crossed with two ways to run unseen make six tests.
INSTANTIATE_TEST_SUITE_P(Cases, SenderStartUpFailure,
                         testing::Combine(testing::ValuesIn(StartUpFailures),
                                          testing::ValuesIn(UnseenRuns)),
                         [](const auto& info) {
                             // Both names are needed to keep the tests apart, as in
                             // "NoServer_NoWindow" and "NoServer_OffscreenWindow".
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST_F(SenderEndToEnd, server_lost_mid_run_stops_with_an_error_and_sends_nothing_twice) {
    // Long enough for the kill after some 50 messages to land in the middle of the run; the check
    // that fewer were accepted proves that it did.
    constexpr int EntryCount = 20000;
    dir.write("sms.txt", testing_support::LongList(EntryCount));
    Simulator simulator(record);

    QProcess sender;
    // With reconnecting off, the lost connection is final and must end the run.
    testing_support::StartSender(sender, dir.path(),
                                 {"127.0.0.1", QString::number(simulator.Port())},
                                 {"SENDRIK_SMPP_RECONNECT=off"});
    // Waits for recorded messages rather than for a fixed time, so the server is certain to be
    // killed after sending has begun.
    ASSERT_TRUE(testing_support::WaitForLines(dir, "accepted.txt", 50));
    simulator.Kill();
    // The logs are read only after the program has ended, so the counts below no longer change.
    const ProgramResult result = testing_support::WaitForSender(sender);

    EXPECT_EQ(result.exitCode, 4) << result.err;
    EXPECT_NE(result.err.find("SendrikSMS: error: "), std::string::npos) << result.err;

    // Each entry of the long list has a number of its own, so two equal lines can only be one
    // entry sent twice, and the set would then be smaller than the list.
    const std::vector<std::string> accepted = Lines(dir.read("accepted.txt"), "\n");
    const std::set<std::string> distinct(accepted.begin(), accepted.end());
    EXPECT_EQ(distinct.size(), accepted.size()) << "a message reached the server twice";
    ASSERT_LT(accepted.size(), static_cast<std::size_t>(EntryCount));

    // Every success in the log reached the server; at most the message in
    // flight when the line broke reached it without an answer.
    const std::size_t successes = LogLines(Log("sms.txt.SUCCESS.Log")).size();
    // The server may have recorded one message whose answer was lost: with 60 successes in the
    // log, it holds 60 or 61.
    EXPECT_LE(successes, accepted.size());
    EXPECT_GE(successes + 1, accepted.size());
    // The total log has each hand-over tried, the failed one last.
    std::size_t tried = 0;
    for (const std::string& line : LogLines(Log("sms.txt.TOTAL.Log")))
        tried += line.find("전송된 문자열 : ") != std::string::npos;
    // A hand-over is logged before it is tried, so the one that failed leaves a line without a
    // success: 60 successes go with 61 tries.
    EXPECT_EQ(tried, successes + 1);
    // A lost connection is not a refusal, so the message in flight does not appear in the failure
    // log.
    EXPECT_EQ(Log("sms.txt.ERROR.Log"), "");
}

TEST_F(SenderEndToEnd, help_and_version_send_nothing_and_write_no_settings) {
    // Both runs use the same folder, so the checks after the loop cover them together.
    for (const char* argument : {"--help", "--version"}) {
        const ProgramResult result = RunSender(dir.path(), {argument});
        EXPECT_EQ(result.exitCode, 0);
        // The answer is expected on standard output, not on standard error, where the program's
        // messages go.
        EXPECT_NE(result.out.find("SendrikSMS"), std::string::npos) << argument;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Sendrik.INI"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "LOG"));
}

}  // namespace
}  // namespace sendrik
