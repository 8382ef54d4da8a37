// The send run with a window of outstanding submits, and resuming a run that
// was cut off.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "case_names.h"
#include "doubles.h"
#include "sendrik/file_names.h"
#include "sendrik/resume_plan.h"
#include "sendrik/run_journal.h"
#include "sendrik/run_lock.h"
#include "sendrik/run_options.h"
#include "sendrik/run_stop.h"
#include "sendrik/send_run.h"
#include "sendrik/stop_signals.h"
#include "sendrik/window_run_view.h"
#include "test_files.h"
#include "windowed_gateway.h"

namespace sendrik {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using testing::LogTexts;
using testing::RecordingDisplay;
using testing::SentMessage;
using testing::WindowedGateway;
using Texts = std::vector<std::string>;

// Accepted and refused entries and a Korean message.
const std::string List =
    "a,010-1,02,first\n"
    "b,010-2,02,refused\n"
    "c,010-3,02,안녕하세요\n"
    "d,010-4,02,fourth\n"
    "e,010-5,02,refused too\n"
    "f,010-6,02,sixth\n"
    "g,010-7,02,seventh\n";
// Must equal the number of lines in List. RunJournal::Read takes it as the expected entry count
// and reports no match when the two differ.
constexpr std::int32_t Entries = 7;

// One start of the program in the test folder, with its own state.
struct Start {
    Start(TempDir& dir, std::vector<std::string> arguments, std::int32_t window) : gateway(window) {
        gateway.resultFor = {{"0102", -3}, {"0105", 69}};
        RunCreateStep(state, dir.path().string(), ParseRunOptions(arguments), gateway);
        RunShowStep(state, view);
    }
    void Send() { SendAll(state, gateway, view); }
    // As the program's exit does: the next start may take the list.
    void End() { state.ListLock = RunLock(); }
    Texts Log(const std::string& suffix) const {
        return LogTexts(state.Logs.FolderPath + "/sms.txt" + suffix);
    }
    std::string Journal() const {
        return state.Logs.FolderPath + kPathSeparator + "sms.txt.JOURNAL";
    }

    RunState state;
    WindowedGateway gateway;
    RecordingDisplay display;
    WindowRunView view{display};
};

class SendWindowTest : public ::testing::Test {
  protected:
    // File Append=0 makes a plain start begin its logs anew. The comparison of two runs in one
    // folder depends on it, because appended logs would hold the lines of both runs.
    void SetUp() override {
        dir.write("Sendrik.INI", "[LOG]\nFile Append=0\n");
        dir.write("sms.txt", List);
    }
    TempDir dir;
};

// A row for the window tests. With answersComeTogether left out, the gateway double keeps its
// default way of answering.
struct WindowCase {
    std::string name;
    std::int32_t window;
    bool answersComeTogether = false;
};

class SendWindowSizes : public SendWindowTest, public ::testing::WithParamInterface<WindowCase> {};

// The run with window 1 is the yardstick. Its logs are read into memory before the second start,
// which writes to the same paths, and End() frees the list for that start.
TEST_P(SendWindowSizes, logs_counters_and_bars_match_a_one_at_a_time_run) {
    Start single(dir, {}, 1);
    single.Send();
    single.End();
    const Texts total = single.Log(".TOTAL.Log");
    const Texts success = single.Log(".SUCCESS.Log");
    const Texts failure = single.Log(".ERROR.Log");

    Start windowed(dir, {}, GetParam().window);
    windowed.gateway.answersComeTogether = GetParam().answersComeTogether;
    windowed.Send();
    // The double records messages in the order they were handed over, so this also shows that a
    // wider window does not reorder the list.
    EXPECT_EQ(windowed.gateway.sent, single.gateway.sent);
    EXPECT_EQ(windowed.Log(".TOTAL.Log"), total);
    EXPECT_EQ(windowed.Log(".SUCCESS.Log"), success);
    EXPECT_EQ(windowed.Log(".ERROR.Log"), failure);
    EXPECT_EQ(windowed.display.totalPositions, single.display.totalPositions);
    EXPECT_EQ(windowed.display.successPositions, single.display.successPositions);
    EXPECT_EQ(windowed.display.lblTotalSend, "전체 : 7");
    // Seven entries less the refused b and e leaves five.
    EXPECT_EQ(windowed.display.lblSuccSend, "성공 : 5");
    // Messages are padded to 80 bytes: "refused" has 7 and gets 73 blanks, "refused too" has 11
    // and gets 69.
    EXPECT_EQ(failure, (Texts{"(전송 실패 : -3 ) b 0102  02  refused" + std::string(73, ' '),
                              "(전송 실패 : 69 ) e 0105  02  refused too" + std::string(69, ' ')}));
    EXPECT_FALSE(fs::exists(windowed.Journal())) << "a finished run keeps no journal";
}

INSTANTIATE_TEST_SUITE_P(Windows, SendWindowSizes,
                         ::testing::Values(WindowCase{"window_2", 2}, WindowCase{"window_3", 3},
                                           WindowCase{"window_64", 64},
                                           WindowCase{"window_3_answers_together", 3, true}),
                         CaseName());

// The length is counted in UTF-8 bytes, not characters: the five Korean syllables of entry c take
// 15. It must not exceed 80, or the unsigned subtraction wraps round to a huge count.
std::string Padded(const std::string& text, std::size_t bytes) {
    return text + std::string(80 - bytes, ' ');
}

// With a window of 4 the double answers d, the freed slot takes e, it answers
// e, the slot takes f, and then the line drops: a, b, c and f stay without
// an answer, g was never handed over.
void CutAfterTwoAnswers(TempDir& dir) {
    // This Start ends with the function, which frees the list. The journal and logs stay in the
    // folder for the next start to find.
    Start cut(dir, {}, 4);
    cut.gateway.answersBeforeFailure = 2;
    EXPECT_THROW(cut.Send(), RunStoppedError);
}

TEST_F(SendWindowTest, lost_connection_logs_every_answer_that_came_and_journals_the_rest) {
    Start cut(dir, {}, 4);
    cut.gateway.answersBeforeFailure = 2;
    const std::string stop =
        "the run stopped at entry 1 of 7, which was handed to the server without an answer (it "
        "may have been sent); 3 more entries handed over after it had no answer (they may have "
        "been sent); entry 7 was not sent: connection lost";
    try {
        cut.Send();
        ADD_FAILURE() << "the lost connection did not stop the run";
    } catch (const RunStoppedError& error) {
        EXPECT_EQ(error.what(), stop);
        EXPECT_EQ(error.Signal(), 0);
    }
    Texts total = cut.Log(".TOTAL.Log");
    ASSERT_GE(total.size(), 6u);
    EXPECT_EQ(total.back(), stop);
    total.erase(total.begin(), total.end() - 6);  // the loader's lines
    total.pop_back();
    EXPECT_EQ(total, (Texts{"전송된 문자열 : a 0101  02  " + Padded("first", 5),
                            "전송된 문자열 : d 0104  02  " + Padded("fourth", 6),
                            "(전송 성공)  d 0104  02  " + Padded("fourth", 6),
                            "전송된 문자열 : e 0105  02  " + Padded("refused too", 11),
                            "(전송 실패 : 69 ) e 0105  02  " + Padded("refused too", 11)}));

    const JournalContents journal =
        RunJournal::Read(cut.Journal(), ListDigest((dir / "sms.txt").string()), Entries);
    ASSERT_TRUE(journal.MatchesList);
    using enum EntryMark;
    EXPECT_EQ(journal.Marks, (std::vector<EntryMark>{HandedOver, HandedOver, HandedOver, Answered,
                                                     Answered, HandedOver, NotHandedOver}));
}

TEST_F(SendWindowTest, journal_keeps_the_message_id_of_each_accepted_entry) {
    Start cut(dir, {}, 4);
    cut.gateway.givesMessageIds = true;
    cut.gateway.answersBeforeFailure = 2;  // d accepted, e refused
    EXPECT_THROW(cut.Send(), RunStoppedError);
    const JournalContents journal =
        RunJournal::Read(cut.Journal(), ListDigest((dir / "sms.txt").string()), Entries);
    ASSERT_TRUE(journal.MatchesList);
    EXPECT_EQ(journal.MessageIds, (std::unordered_map<std::int32_t, std::string>{{3, "id-0104"}}));
    EXPECT_EQ(journal.Accepted, 1);
}

TEST_F(SendWindowTest, resume_sends_only_the_rest_and_lists_the_uncertain_once) {
    CutAfterTwoAnswers(dir);
    const Texts firstUncertain = {"전송된 문자열 : a 0101  02  " + Padded("first", 5),
                                  "전송된 문자열 : b 0102  02  " + Padded("refused", 7),
                                  "전송된 문자열 : c 0103  02  " + Padded("안녕하세요", 15),
                                  "전송된 문자열 : f 0106  02  " + Padded("sixth", 5)};
    {
        Start first(dir, {"--resume"}, 2);  // g goes out, then the line drops
        // With no answer before the failure, g is handed over and left open, so it becomes the one
        // new uncertain entry for the second resume.
        first.gateway.answersBeforeFailure = 0;
        EXPECT_THROW(first.Send(), RunStoppedError);
        EXPECT_EQ(first.gateway.sent,
                  (std::vector<SentMessage>{{"0107", Padded("seventh", 7), "02"}}));
        // g is missing here because it was this very run that handed it over. Only what an earlier
        // run left open is listed.
        EXPECT_EQ(first.Log(".UNCERTAIN.Log"), firstUncertain);
    }
    Start second(dir, {"--resume"}, 2);
    second.Send();
    // Each entry is by now either answered or uncertain, so a second resume has nothing to hand
    // over. It adds g to the uncertain list and does not repeat the four already there.
    EXPECT_TRUE(second.gateway.sent.empty());
    Texts allUncertain = firstUncertain;
    allUncertain.push_back("전송된 문자열 : g 0107  02  " + Padded("seventh", 7));
    EXPECT_EQ(second.Log(".UNCERTAIN.Log"), allUncertain);
    // The total still counts all seven entries, the five uncertain ones included, while the
    // success count holds d alone.
    EXPECT_EQ(second.display.lblTotalSend, "전체 : 7");
    EXPECT_EQ(second.display.lblSuccSend, "성공 : 1");  // d
    EXPECT_FALSE(fs::exists(second.Journal()));
    // The resumed runs go on with the logs of the cut one.
    EXPECT_EQ(second.Log(".SUCCESS.Log").size(), 1u);
}

TEST_F(SendWindowTest, resend_uncertain_sends_what_had_no_answer) {
    CutAfterTwoAnswers(dir);
    Start again(dir, {"--resend-uncertain"}, 8);
    again.Send();
    std::vector<std::string> destinations;
    for (const SentMessage& message : again.gateway.sent) destinations.push_back(message.digits2);
    EXPECT_EQ(destinations, (std::vector<std::string>{"0101", "0102", "0103", "0106", "0107"}));
    EXPECT_FALSE(fs::exists(again.state.Logs.FolderPath + "/sms.txt.UNCERTAIN.Log"));
    EXPECT_EQ(again.display.lblSuccSend, "성공 : 5");
}

TEST_F(SendWindowTest, changed_list_is_not_resumed_and_nothing_is_sent) {
    CutAfterTwoAnswers(dir);
    // One added line changes the digest of the list, so the journal no longer matches. Its
    // positions could otherwise point at different messages.
    dir.write("sms.txt", List + "h,010-8,02,new line\n");
    Start again(dir, {"--resume"}, 4);
    try {
        again.Send();
        ADD_FAILURE() << "a changed list was resumed";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("has changed"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(again.gateway.sent.empty());
}

TEST_F(SendWindowTest, damaged_journal_is_not_resumed_and_nothing_is_sent) {
    CutAfterTwoAnswers(dir);
    Start probe(dir, {"--resume"}, 4);
    const std::string journal = probe.Journal();
    probe.End();
    std::string bytes = test_support::readFile(journal);
    const std::size_t second = bytes.find('\n', bytes.find('\n') + 1);
    bytes[second + 1] = '#';  // the second record
    std::ofstream(journal, std::ios::binary | std::ios::trunc) << bytes;

    Start again(dir, {"--resume"}, 4);
    try {
        again.Send();
        ADD_FAILURE() << "a damaged journal was resumed";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("line 3 of " + journal + " is damaged"),
                  std::string::npos)
            << error.what();
        EXPECT_NE(std::string(error.what()).find("nothing was sent"), std::string::npos);
    }
    EXPECT_TRUE(again.gateway.sent.empty());
}

TEST_F(SendWindowTest, resume_without_an_unfinished_run_sends_nothing) {
    Start again(dir, {"--resume"}, 4);
    // The folder is fresh and holds no journal, so there is nothing to go on from. The run fails
    // instead of falling back to sending the whole list.
    EXPECT_THROW(again.Send(), std::runtime_error);
    EXPECT_TRUE(again.gateway.sent.empty());
}

TEST_F(SendWindowTest, a_plain_start_after_a_cut_says_so_and_sends_everything) {
    {
        Start cut(dir, {}, 4);
        cut.gateway.answersBeforeFailure = 0;
        EXPECT_THROW(cut.Send(), RunStoppedError);
    }
    Start again(dir, {}, 4);
    // Asked before Send(), because a plain run that finishes leaves no journal, and the notice
    // goes with it, as the last check shows.
    const auto notice = UnfinishedRunNotice(again.state);
    ASSERT_TRUE(notice.has_value());
    EXPECT_NE(notice->find("did not finish"), std::string::npos);
    again.Send();
    // A plain start takes no account of the cut run: the entries already handed over go out a
    // second time.
    EXPECT_EQ(again.gateway.sent.size(), static_cast<std::size_t>(Entries));
    EXPECT_FALSE(UnfinishedRunNotice(again.state).has_value());
}

// The signal comes while the first batch of four goes out: the batch was
// journaled whole, so it goes out whole, and each of the four gets its answer
// and its log lines before the run stops. Returns the child's exit code.
int StopWhileFourAreInFlight(TempDir& dir) {
    Start run(dir, {}, 4);
    run.gateway.stopSignalAfterSubmits = 2;
    InstallStopSignals();
    try {
        run.Send();
    } catch (const RunStoppedError& stop) {
        using enum EntryMark;
        const std::vector<EntryMark> marks{Answered,      Answered,      Answered,     Answered,
                                           NotHandedOver, NotHandedOver, NotHandedOver};
        const JournalContents journal =
            RunJournal::Read(run.Journal(), ListDigest((dir / "sms.txt").string()), Entries);
        const Texts total = run.Log(".TOTAL.Log");
        const auto outcomes = std::count_if(
            total.begin(), total.end(), [](const auto& line) { return line.starts_with("(전송"); });
        std::cerr << stop.what() << " / " << total.back();
        const bool allLogged = outcomes == 4 && run.Log(".ERROR.Log").size() == 1;
        return stop.Signal() == SIGTERM && run.gateway.sent.size() == 4 && journal.Marks == marks &&
                       allLogged
                   ? 0
                   : 1;
    }
    return 2;
}

TEST_F(SendWindowTest, stop_signal_lets_the_entries_in_flight_have_their_answers) {
    // The statement runs in a child process, so neither the signal nor the installed handlers
    // touch the test program itself.
    EXPECT_EXIT(std::exit(StopWhileFourAreInFlight(dir)), ::testing::ExitedWithCode(0),
                "stopped by SIGTERM after entry 4 of 7; entries 5 to 7 were not sent / the run "
                "was stopped by SIGTERM");
}

TEST(RunJournalTest, torn_last_record_is_ignored) {
    TempDir dir;
    const std::string path = (dir / "j").string();
    {
        RunJournal journal(path, 42, 3, false);
        journal.HandedOver(0);
        journal.HandedOver(1);
        journal.Answered(0, 0);
        journal.Flush();
    }
    std::ofstream(path, std::ios::app) << "A 1 6";  // cut off before its line end
    const JournalContents contents = RunJournal::Read(path, 42, 3);
    using enum EntryMark;
    EXPECT_EQ(contents.Marks, (std::vector<EntryMark>{Answered, HandedOver, NotHandedOver}));
    EXPECT_EQ(contents.Accepted, 1);
    EXPECT_FALSE(RunJournal::Read(path, 43, 3).MatchesList);
    EXPECT_FALSE(RunJournal::Read(path, 42, 4).MatchesList);
}

// A disk that filled or a power cut tore the last record; the run that
// continues the journal must not write its first record onto those bytes,
// or the next resume cannot read past that line.
TEST(RunJournalTest, continuing_cuts_a_torn_last_record_off_first) {
    TempDir dir;
    const std::string path = (dir / "j").string();
    {
        RunJournal journal(path, 42, 3, false);
        journal.HandedOver(0);
        journal.HandedOver(1);
        journal.Flush();
    }
    std::ofstream(path, std::ios::app) << "A 0 ";  // cut off inside its result
    {
        RunJournal resumed(path, 42, 3, true);
        resumed.Answered(0, 0);
        resumed.HandedOver(2);
        resumed.Answered(2, 0);
        resumed.Flush();
    }
    const JournalContents contents = RunJournal::Read(path, 42, 3);
    using enum EntryMark;
    EXPECT_EQ(contents.DamagedLine, 0);
    EXPECT_EQ(contents.Marks, (std::vector<EntryMark>{Answered, HandedOver, Answered}));
    EXPECT_EQ(contents.Accepted, 2);
}

// A damaged whole line among the records: the ones after it are not taken
// for "not handed over", the line is named.
TEST(RunJournalTest, damaged_record_in_the_middle_is_named) {
    TempDir dir;
    const std::string path = (dir / "j").string();
    {
        RunJournal journal(path, 42, 3, false);
        journal.Flush();
    }
    std::ofstream(path, std::ios::app | std::ios::binary)
        << "H 0\nH 1\nA 0 0\nH \x01\x7f\n\nA 1 0\nH 2\nA 2 0\n";
    const JournalContents contents = RunJournal::Read(path, 42, 3);
    EXPECT_EQ(contents.DamagedLine, 5);
}

// An id is the SMSC's text: blanks stay in it, a line end would break the
// journal and is not kept.
TEST(RunJournalTest, message_ids_are_read_back_whole) {
    TempDir dir;
    const std::string path = (dir / "j").string();
    {
        RunJournal journal(path, 7, 4, false);
        journal.Answered(0, 0, "0a1b2c");
        journal.Answered(1, 0, "id with blanks");
        journal.Answered(2, 0, "two\nlines");
        journal.Answered(3, 0);
        journal.Flush();
    }
    const JournalContents contents = RunJournal::Read(path, 7, 4);
    EXPECT_EQ(contents.Accepted, 4);
    EXPECT_EQ(contents.MessageIds, (std::unordered_map<std::int32_t, std::string>{
                                       {0, "0a1b2c"}, {1, "id with blanks"}}));
}

// A run kept for its receipts says so, and the receipts written since are
// read back, so that a later collection neither misses nor repeats one.
TEST(RunJournalTest, receipts_and_the_end_of_sending_are_read_back) {
    TempDir dir;
    const std::string path = (dir / "j").string();
    {
        RunJournal journal(path, 7, 3, false);
        journal.HandedOver(0);
        journal.Answered(0, 0, "A0");
        journal.Flush();
    }
    EXPECT_FALSE(RunJournal::KeptForReceipts(path));
    {
        RunJournal journal(path, 7, 3, true);
        journal.Receipted(0);
        journal.KeepForReceipts();
    }
    const JournalContents contents = RunJournal::Read(path, 7, 3);
    EXPECT_TRUE(contents.SendingDone);
    EXPECT_EQ(contents.Receipted, (std::unordered_set<std::int32_t>{0}));
    EXPECT_EQ(contents.MessageIds, (std::unordered_map<std::int32_t, std::string>{{0, "A0"}}));
    EXPECT_TRUE(RunJournal::KeptForReceipts(path));
}

// Entries a lost session took without answering are uncertain: marked in
// the total log where their outcome would stand, listed for the operator,
// counted, and kept handed over in the journal for a --resume.
TEST_F(SendWindowTest, entries_a_lost_session_left_unanswered_are_uncertain_and_listed) {
    Start run(dir, {}, 3);
    run.gateway.uncertainFor = {"0103", "0106"};
    run.Send();
    const Texts total = run.Log(".TOTAL.Log");
    EXPECT_EQ(std::count(total.begin(), total.end(),
                         "(전송 미확인)  c 0103  02  안녕하세요" + std::string(65, ' ')),
              1);
    EXPECT_EQ(total.back(),
              "전송 미확인 2건 : 응답 전에 연결이 끊겼습니다, sms.txt.UNCERTAIN.Log 참조");
    const Texts uncertain = run.Log(".UNCERTAIN.Log");
    ASSERT_EQ(uncertain.size(), 2u);
    EXPECT_NE(uncertain[0].find(" 0103 "), std::string::npos);
    EXPECT_NE(uncertain[1].find(" 0106 "), std::string::npos);
    EXPECT_EQ(run.state.Counters.UncertainCount, 2);
    EXPECT_EQ(run.state.Counters.SuccessCount, 3);  // a, d, g; b and e refused
    EXPECT_EQ(run.Log(".SUCCESS.Log").size(), 3u);
    ASSERT_TRUE(fs::exists(run.Journal())) << "kept for --resume --resend-uncertain";
    run.End();

    Start resumed(dir, {"--resume", "--resend-uncertain"}, 3);
    resumed.Send();
    EXPECT_EQ(resumed.gateway.sent,
              (std::vector<SentMessage>{{"0103", "안녕하세요" + std::string(65, ' '), "02"},
                                        {"0106", "sixth" + std::string(75, ' '), "02"}}));
}

}  // namespace
}  // namespace sendrik
