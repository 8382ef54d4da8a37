// The run's events as its observers see them: what the window, the progress
// line and the total log's gateway lines are told, and when.
#include <gtest/gtest.h>

#include <filesystem>

#include "doubles.h"
#include "sendrik/file_names.h"
#include "sendrik/run_options.h"
#include "sendrik/run_stop.h"
#include "sendrik/send_run.h"
#include "test_files.h"
#ifndef _WIN32
#include "test_support/file_size_limit.h"
#endif

namespace sendrik {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;
using testing::LogTexts;
using testing::RecordingRunEvents;
using testing::ScriptedGateway;
using Texts = std::vector<std::string>;

constexpr char kThreeEntries[] = "kim,010,02,one\nlee,011,03,two\npark,012,04,three\n";
// The second entry's sent text: its message is cut to 80 bytes, padded with blanks.
const std::string kSecondSent = "lee 011  03  two" + std::string(77, ' ');

// A gateway whose session is lost while the second message is handed over,
// and bound again after one wait, sending that message anew.
class ReconnectingGateway : public ScriptedGateway {
  public:
    void SetEvents(IGatewayEvents* events) override { events_ = events; }
    std::int16_t SendSMS(const std::string& digits2, const std::string& message,
                         const std::string& digits3) override {
        if (digits2 == "011" && events_ != nullptr) {
            events_->Notice({GatewayNoticeKind::SessionLost, 1, "reset by peer", 1, 0});
            events_->Reconnecting(1, std::chrono::seconds(2));
            events_->Notice({GatewayNoticeKind::Reconnected, 1, "", 1, 0});
            events_->Notice({GatewayNoticeKind::Resent, 1, "", 0, 1});
        }
        return ScriptedGateway::SendSMS(digits2, message, digits3);
    }

  private:
    IGatewayEvents* events_ = nullptr;
};

// The create and show steps, which the program takes before the paint event.
void StartRun(RunState& state, const fs::path& folder, ISmsGateway& gateway, IRunEvents& events) {
    RunCreateStep(state, folder.string(), ParseRunOptions({}), gateway);
    RunShowStep(state, events);
}

void RunWhole(RunState& state, const fs::path& folder, ISmsGateway& gateway, IRunEvents& events) {
    StartRun(state, folder, gateway, events);
    SendAll(state, gateway, events);
}

class SendRunEventsTest : public ::testing::Test {
  protected:
    void Run(ISmsGateway& gateway) { RunWhole(state, dir.path(), gateway, events); }
    Texts Total() const {
        return LogTexts(JoinPath(state.Logs.FolderPath, state.Logs.TotalLogName));
    }

    TempDir dir;
    RunState state;
    RecordingRunEvents events;
};

TEST_F(SendRunEventsTest, loading_and_each_answer_are_told_in_order_with_the_counts) {
    dir.write("sms.txt", kThreeEntries);
    ScriptedGateway gateway;
    gateway.results = {0, -3, 0};
    Run(gateway);
    EXPECT_EQ(events.names, (Texts{"loading", "loaded 1", "loaded 2", "loaded 3", "list of 3",
                                   "answered 1/1/0", "answered 2/1/0", "answered 3/2/0"}));
}

// The total log's gateway lines stand where the session was lost, before the
// outcome of the message it took along.
TEST_F(SendRunEventsTest, a_session_lost_and_regained_is_told_and_written_where_it_happened) {
    dir.write("sms.txt", kThreeEntries);
    ReconnectingGateway gateway;
    Run(gateway);
    const Texts expected{"answered 1/1/0",     "lost session 1",        "reconnecting 1 in 2",
                         "regained session 1", "notice " + kSecondSent, "answered 2/2/0",
                         "answered 3/3/0"};
    EXPECT_EQ(Texts(events.names.begin() + 5, events.names.end()), expected);
    const Texts total = Total();
    const auto lost = std::find(total.begin(), total.end(),
                                "SMS 서버 연결 끊김 : 세션 1, reset by peer, 미확인 1건");
    ASSERT_NE(lost, total.end());
    ASSERT_GE(total.end() - lost, 5);
    EXPECT_EQ(*(lost - 1), "전송된 문자열 : " + kSecondSent);
    EXPECT_EQ(*(lost + 1), "SMS 서버 재연결 : 세션 1, 1번째 시도");
    EXPECT_EQ(*(lost + 2), "미확인 재전송 : " + kSecondSent);
    EXPECT_EQ(*(lost + 3), "(전송 성공)  " + kSecondSent);
}

#ifndef _WIN32
// A full disk is played by a file size limit, which Windows has not. The
// second message is accepted and its success line written, but the total log
// cannot take its line: the run stops there, and nobody is told of an answer
// whose lines are not all written, so that no counter shows it as failed.
TEST_F(SendRunEventsTest, an_answer_whose_lines_failed_is_not_told_and_never_counts_as_failed) {
    // The same run without a limit gives the total log's length up to the
    // second message's outcome line; the limit then falls inside that line.
    TempDir whole;
    whole.write("sms.txt", kThreeEntries);
    {
        RunState wholeState;
        RecordingRunEvents ignored;
        ScriptedGateway gateway;
        RunWhole(wholeState, whole.path(), gateway, ignored);
    }
    const std::string wholeTotal = test_support::readFile(whole / "LOG/sms.txt.TOTAL.Log");
    const std::size_t secondOutcome = wholeTotal.find("(전송 성공)  lee");
    ASSERT_NE(secondOutcome, std::string::npos);
    const std::size_t secondOutcomeEnd = wholeTotal.find("\r\n", secondOutcome) + 2;

    dir.write("sms.txt", kThreeEntries);
    ScriptedGateway gateway;
    StartRun(state, dir.path(), gateway, events);
    {
        const test_support::FileSizeLimit fullDisk(secondOutcomeEnd - 1);
        EXPECT_THROW(SendAll(state, gateway, events), RunStoppedError);
    }
    ASSERT_EQ(gateway.sent.size(), 2u);
    EXPECT_EQ(LogTexts((dir / "LOG/sms.txt.SUCCESS.Log").string()).size(), 2u);
    ASSERT_FALSE(events.answers.empty());
    const AnswerCounts& last = events.answers.back();
    EXPECT_EQ(last.Answered, 1);
    EXPECT_EQ(last.Answered - last.Accepted - last.Uncertain, 0);
}
#endif

TEST_F(SendRunEventsTest, a_list_that_is_not_loaded_tells_no_list) {
    ScriptedGateway gateway;
    gateway.connected = false;
    StartRun(state, dir.path(), gateway, events);
    EXPECT_TRUE(events.names.empty());
}

}  // namespace
}  // namespace sendrik
