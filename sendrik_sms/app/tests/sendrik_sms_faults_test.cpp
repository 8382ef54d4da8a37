// SendrikSMS under faults: a misbehaving server, runs started together, stop
// signals. Each case asserts the exit code, the logs and what the server
// received: nothing twice, no torn log line, every handed-over entry logged.
#include <gtest/gtest.h>
#include <signal.h>

#include <QThread>
#include <algorithm>
#include <set>
#include <sstream>

#include "case_names.h"
#include "misbehaving_peer.h"
#include "processes.h"
#include "test_support/temp_dir.h"

namespace sendrik {
namespace {

using test_support::TempDir;
using testing_support::LogTexts;
using testing_support::LongList;
using testing_support::MisbehavingPeer;
using testing_support::ProgramResult;
using testing_support::RunSender;
using testing_support::Simulator;
using testing_support::WaitForLines;
using Fault = MisbehavingPeer::Fault;

// The expected counts in the tests that use this list, and the "entry 2 of 3" in StoppedInFlight,
// rest on its having exactly three entries. Adding a line here changes them all.
const std::string ThreeEntries =
    "가,010-1111-0001,02,하나\n나,010-1111-0002,02,둘\n다,010-1111-0003,02,셋\n";

// Adds each starts_with result as 0 or 1. A prefix found further along in a text does not count,
// so a message that happens to quote a log phrase cannot raise the number.
std::size_t CountStarting(const std::vector<std::string>& texts, const std::string& prefix) {
    std::size_t count = 0;
    for (const std::string& text : texts) count += text.starts_with(prefix);
    return count;
}

// The program started by a shell script with its arguments after it.
ProgramResult RunInShell(const TempDir& dir, const QString& script, const QStringList& arguments) {
    // After -c and the script, bash takes "sh" as $0, so "$@" in the script is the program
    // followed by its arguments. Without that placeholder the program itself would become $0 and
    // drop out of "$@". Bash is named because one script reads PIPESTATUS, which a plain sh need
    // not have.
    return RunSender(dir.path(), QStringList{"-c", script, "sh", SENDRIK_SMS_PROGRAM} + arguments,
                     {}, "/bin/bash");
}

// "--progress" into a pipe whose reader has gone: the final line's write
// fails, which ends the progress line, not the program.
TEST(SenderOutside, a_progress_reader_that_has_gone_kills_nothing) {
    TempDir dir;
    Simulator simulator(dir.path() / "accepted.txt");
    dir.write("sms.txt", ThreeEntries);
    // The order of the redirections matters: 2>&1 first points standard error at the pipe, then
    // >/dev/null discards standard output alone. "true" exits without reading, and PIPESTATUS[0]
    // hands back the program's exit code where the pipeline's own would be that of "true".
    const ProgramResult result =
        RunInShell(dir, "\"$@\" --progress 2>&1 >/dev/null | true; exit \"${PIPESTATUS[0]}\"",
                   {"127.0.0.1", QString::number(simulator.Port())});
    // A shell reports death by a signal as 128 plus its number, and SIGPIPE is 13, hence 141.
    EXPECT_EQ(result.exitCode, 0) << "141 is death by SIGPIPE";
    EXPECT_EQ(CountStarting(LogTexts(dir.read("LOG/sms.txt.TOTAL.Log")), "(전송 성공)"), 3u);
}

// Started with standard error closed, the program's own message (here the
// notice of an unfinished earlier run) must not go into the SMPP socket,
// which the system gives the lowest free number, 2.
TEST(SenderOutside, closed_standard_error_takes_none_of_the_programs_messages) {
    TempDir dir;
    Simulator simulator(dir.path() / "accepted.txt");
    dir.write("sms.txt", ThreeEntries);
    std::filesystem::create_directory(dir.path() / "LOG");
    dir.write("LOG/sms.txt.JOURNAL", "SendrikSMS-journal 1 0 3\n");
    // The first exec closes descriptor 2 in the shell itself. The second replaces the shell with
    // the program, which inherits the closed descriptor and whose exit code becomes the result.
    const ProgramResult result =
        RunInShell(dir, "exec 2>&-; exec \"$@\"", {"127.0.0.1", QString::number(simulator.Port())});
    EXPECT_EQ(result.exitCode, 0);
    const std::string accepted = dir.read("accepted.txt");
    EXPECT_EQ(std::count(accepted.begin(), accepted.end(), '\n'), 3) << accepted;
    // A log file holds a descriptor too, so a message written blindly to number 2 could also end
    // up in one of these.
    for (const char* log : {"LOG/sms.txt.TOTAL.Log", "LOG/sms.txt.SUCCESS.Log"}) {
        EXPECT_EQ(dir.read(log).find("did not finish"), std::string::npos) << log;
    }
}

// One fault and what the run must show for it. Successes and failures may add up to less than
// submitsReceived: an entry handed over but left without an answer is in neither log.
struct PeerFault {
    const char* name;
    Fault fault;
    int exitCode;
    std::size_t submitsReceived;
    std::size_t successLines;
    std::size_t failureLines;
    std::string stopText;  // the start of the stop reason, when the run stopped
};

// GoogleTest builds a new fixture for each parameter, so each fault starts in a fresh directory
// with no logs or journal from the one before.
class SenderAgainstMisbehavingPeer : public testing::TestWithParam<PeerFault> {
  protected:
    TempDir dir;
};

TEST_P(SenderAgainstMisbehavingPeer, stops_or_goes_on_with_every_hand_over_logged) {
    const PeerFault& c = GetParam();
    // With 2 the submit faults strike at the second entry: the first is answered normally, which
    // gives the one success in the rows that stop.
    MisbehavingPeer peer(c.fault, 2);
    dir.write("sms.txt", ThreeEntries);
    // A run that does not reconnect: the peer's fault ends it.
    dir.write("smpp-gateway.conf", "response_timeout_ms = 500\nreconnect = off\n");

    const ProgramResult result = RunSender(dir.path(), {"127.0.0.1", QString::number(peer.Port())});
    // Read after the program has exited, when it can hand over nothing more.
    const std::vector<std::uint32_t> submits = peer.Submits();

    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    EXPECT_EQ(submits.size(), c.submitsReceived);
    // A set drops repeats, so equal sizes mean that no submit was recorded twice. With no submits
    // both sizes are 0 and the check still holds.
    EXPECT_EQ(std::set(submits.begin(), submits.end()).size(), submits.size());
    const auto total = LogTexts(dir.read("LOG/sms.txt.TOTAL.Log"));
    // The hand-over line is expected even where no answer came: for Close, two of these lines
    // stand against one success.
    EXPECT_EQ(CountStarting(total, "전송된 문자열 : "), c.submitsReceived);
    EXPECT_EQ(LogTexts(dir.read("LOG/sms.txt.SUCCESS.Log")).size(), c.successLines);
    EXPECT_EQ(LogTexts(dir.read("LOG/sms.txt.ERROR.Log")).size(), c.failureLines);
    if (!c.stopText.empty()) {
        // Calling back() on an empty vector is undefined, so an empty log has to end the test
        // here.
        ASSERT_FALSE(total.empty());
        EXPECT_TRUE(total.back().starts_with(c.stopText)) << total.back();
        EXPECT_NE(result.err.find("SendrikSMS: error: " + c.stopText), std::string::npos)
            << result.err;
    }
}

// Ends at the colon because the cause that follows differs from fault to fault; the checks compare
// just this beginning.
const std::string StoppedInFlight =
    "the run stopped at entry 2 of 3, which was handed to the server without an answer (it may "
    "have been sent); entry 3 was not sent: ";

// A refused submit does not stop the run: NackZero gives 3 submits, 2 successes and 1 failure,
// with exit code 1. The five rows with exit code 4 stop at entry 2, so 2 submits leave 1 success
// and 0 failures. A refused bind ends with code 2 before any submit.
INSTANTIATE_TEST_SUITE_P(
    Faults, SenderAgainstMisbehavingPeer,
    testing::Values(PeerFault{"BindNackZero", Fault::BindNackZero, 2, 0, 0, 0, ""},
                    PeerFault{"SubmitNackZero", Fault::NackZero, 1, 3, 2, 1, ""},
                    PeerFault{"WrongSequence", Fault::WrongSequence, 4, 2, 1, 0, StoppedInFlight},
                    PeerFault{"Silence", Fault::Silence, 4, 2, 1, 0, StoppedInFlight},
                    PeerFault{"Close", Fault::Close, 4, 2, 1, 0, StoppedInFlight},
                    PeerFault{"TornFrame", Fault::TornFrame, 4, 2, 1, 0, StoppedInFlight},
                    // A peer that floods and reads nothing cannot hold a write.
                    PeerFault{"EnquireFlood", Fault::EnquireFlood, 4, 2, 1, 0, StoppedInFlight}),
    CaseName{});

// Blocked in a write to a peer that reads nothing, the run still hears a stop.
TEST(SenderAgainstMisbehavingPeerFlood, sigterm_ends_a_write_the_flooding_peer_does_not_read) {
    TempDir dir;
    MisbehavingPeer peer(Fault::EnquireFlood, 2);
    dir.write("sms.txt", ThreeEntries);
    // Thirty seconds is far longer than the two-second pause before the signal, so the response
    // timeout does not end the run first.
    dir.write("smpp-gateway.conf", "response_timeout_ms = 30000\n");
    QProcess sender;
    testing_support::StartSender(sender, dir.path(), {"127.0.0.1", QString::number(peer.Port())});
    // Polls for at least 10 seconds in all, 2000 tries of 5 ms, and leaves the loop as soon as the
    // flood begins.
    for (int tries = 0; tries < 2000 && !peer.Flooding(); ++tries) QThread::msleep(5);
    ASSERT_TRUE(peer.Flooding());
    // Long enough for the unread answers to fill both ends' buffers.
    QThread::msleep(2000);
    ::kill(static_cast<pid_t>(sender.processId()), SIGTERM);
    const ProgramResult result = testing_support::WaitForSender(sender);
    // Code 6 tells a stop by signal from the 4 that the same flood gives when the run ends by
    // itself.
    EXPECT_EQ(result.exitCode, 6) << result.err;
    EXPECT_NE(result.err.find("stopped by SIGTERM"), std::string::npos) << result.err;
}

TEST(SenderAgainstMisbehavingPeerNack, nack_zero_is_logged_as_a_refusal_with_status3) {
    TempDir dir;
    MisbehavingPeer peer(Fault::NackZero, 1);
    dir.write("sms.txt", "가,010-1111-0001,02,하나\n");
    const ProgramResult result = RunSender(dir.path(), {"127.0.0.1", QString::number(peer.Port())});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    // The message is padded to 80 bytes: the two Hangul syllables take 3 bytes each in UTF-8, and
    // 6 + 74 = 80. The number is logged without its hyphens.
    EXPECT_EQ(LogTexts(dir.read("LOG/sms.txt.ERROR.Log")),
              std::vector<std::string>{"(전송 실패 : 3 ) 가 01011110001  02  하나" +
                                       std::string(74, ' ')});
}

TEST(SenderRunsTogether, second_run_on_the_same_list_sends_nothing_and_says_so) {
    // Long enough that the run which gets the list is still sending when the other one tries it.
    constexpr int EntryCount = 20000;
    TempDir dir;
    dir.write("sms.txt", LongList(EntryCount));
    Simulator simulator(dir.path() / "accepted.txt");
    const QStringList arguments{"127.0.0.1", QString::number(simulator.Port())};

    QProcess first, second;
    testing_support::StartSender(first, dir.path(), arguments);
    testing_support::StartSender(second, dir.path(), arguments);
    const ProgramResult results[] = {testing_support::WaitForSender(first),
                                     testing_support::WaitForSender(second)};

    // Either process may win the list, so the codes are compared without regard to order.
    std::multiset<int> codes{results[0].exitCode, results[1].exitCode};
    EXPECT_EQ(codes, (std::multiset<int>{0, 5})) << results[0].err << results[1].err;
    const std::string& refused = results[0].exitCode == 5 ? results[0].err : results[1].err;
    EXPECT_NE(refused.find("another SendrikSMS run is sending this list"), std::string::npos)
        << refused;
    const std::string accepted = dir.read("accepted.txt");
    // A refused run that had still sent something would push the count above 20000.
    EXPECT_EQ(std::count(accepted.begin(), accepted.end(), '\n'), EntryCount);
}

// The case name and the signal name are separate because two cases use SIGTERM: the case name must
// be unique, while signalName has to match the program's message.
struct StopSignal {
    const char* name;
    const char* signalName;
    int signal;
    int window;
};

class SenderStopSignal : public testing::TestWithParam<StopSignal> {};

// With a window the entries in flight all have their answers and lines, and
// the journal marks them: the resumed run sends exactly the rest.
TEST_P(SenderStopSignal, stops_after_the_entries_in_flight_logs_unbinds_and_writes_settings) {
    constexpr int EntryCount = 20000;
    TempDir dir;
    dir.write("sms.txt", LongList(EntryCount));
    Simulator simulator(dir.path() / "accepted.txt");
    const QStringList server{"127.0.0.1", QString::number(simulator.Port())};
    const QStringList window{QString("SENDRIK_SMPP_WINDOW=%1").arg(GetParam().window)};

    QProcess sender;
    testing_support::StartSender(sender, dir.path(), server, window);
    // Waiting for 50 accepted messages makes the signal arrive in the middle of sending, not
    // during start-up.
    ASSERT_TRUE(WaitForLines(dir, "accepted.txt", 50));
    ::kill(static_cast<pid_t>(sender.processId()), GetParam().signal);
    const ProgramResult result = testing_support::WaitForSender(sender);

    EXPECT_EQ(result.exitCode, 6) << result.err;
    EXPECT_NE(result.err.find(std::string("stopped by ") + GetParam().signalName),
              std::string::npos)
        << result.err;
    const std::string acceptedText = dir.read("accepted.txt");
    const std::size_t accepted =
        static_cast<std::size_t>(std::count(acceptedText.begin(), acceptedText.end(), '\n'));
    // If the whole list had gone out before the signal, the checks below would prove nothing about
    // stopping.
    ASSERT_LT(accepted, static_cast<std::size_t>(EntryCount));
    // The entry in flight had its answer and its line: successes and the
    // server agree exactly.
    EXPECT_EQ(LogTexts(dir.read("LOG/sms.txt.SUCCESS.Log")).size(), accepted);
    const auto total = LogTexts(dir.read("LOG/sms.txt.TOTAL.Log"));
    // Hand-overs, successes and accepted messages must be the same number, so no entry was left
    // without its answer, even with 16 allowed in flight.
    EXPECT_EQ(CountStarting(total, "전송된 문자열 : "), accepted);
    EXPECT_TRUE(
        total.back().starts_with(std::string("the run was stopped by ") + GetParam().signalName))
        << total.back();
    EXPECT_NE(dir.read("Sendrik.INI").find("Port=" + std::to_string(simulator.Port())),
              std::string::npos);

    // The same simulator is still running and its record keeps the first run's lines. If 60 were
    // accepted before the stop, this run must add exactly 19940.
    const ProgramResult resumed = RunSender(dir.path(), QStringList{"--resume"} + server, window);
    EXPECT_EQ(resumed.exitCode, 0) << resumed.err;
    const std::string all = dir.read("accepted.txt");
    std::istringstream lines(all);
    std::set<std::string> reached;
    std::size_t received = 0;
    // Counts every line but keeps just the distinct ones. A total of 20000 shows that none is
    // missing, and an equally large set that none came twice; this relies on LongList making every
    // entry different.
    for (std::string line; std::getline(lines, line); ++received) reached.insert(line);
    EXPECT_EQ(received, static_cast<std::size_t>(EntryCount));
    EXPECT_EQ(reached.size(), received) << "a message reached the server twice";
    EXPECT_TRUE(dir.read("LOG/sms.txt.UNCERTAIN.Log").empty());
}

INSTANTIATE_TEST_SUITE_P(Signals, SenderStopSignal,
                         testing::Values(StopSignal{"SIGTERM", "SIGTERM", SIGTERM, 1},
                                         StopSignal{"SIGINT", "SIGINT", SIGINT, 1},
                                         StopSignal{"SIGHUP", "SIGHUP", SIGHUP, 1},
                                         StopSignal{"SIGTERMWindow16", "SIGTERM", SIGTERM, 16}),
                         CaseName{});

}  // namespace
}  // namespace sendrik
