// SendrikSMS against an SMSC that restarts, unbinds, stalls, drops idle
// links or stays away: the run reconnects by itself, sends nothing twice
// unless told to resend, and says in its logs and exit code which entries
// are uncertain.
#include <gtest/gtest.h>
#include <signal.h>

#include <QThread>
#include <filesystem>
#include <map>
#include <set>

#include "case_names.h"
#include "processes.h"
#include "test_support/temp_dir.h"

namespace sendrik {
namespace {

using test_support::TempDir;
using testing_support::LogTexts;
using testing_support::LongList;
using testing_support::ProgramResult;
using testing_support::RunSender;
using testing_support::Simulator;

// For a run that got through its list but cannot say whether some entries arrived. A resumed run
// with uncertain entries is expected to end with 1 instead, see the give-up test below.
constexpr int UncertainExitCode = 8;

// The destination an entry of LongList goes to.
std::string NumberOf(int entry) {
    // Entries count from 0 here: entry 42 goes to 01010000042. The numbers keep 11 digits, the
    // length that Reached and NumbersIn cut out.
    return "010" + std::to_string(10000000 + entry);
}

// How often each destination reached the simulator.
std::map<std::string, int> Reached(const std::string& record) {
    // The record has one line per message, beginning with its number, so a number on two lines
    // gets 2. A last line without its newline is not counted. Numbers that never arrived have no
    // key, which is why callers ask contains before at.
    std::map<std::string, int> reached;
    for (std::size_t from = 0, at; (at = record.find('\n', from)) != std::string::npos;
         from = at + 1) {
        ++reached[record.substr(from, 11)];
    }
    return reached;
}

// The destinations the log's lines name, each line holding one.
std::set<std::string> NumbersIn(const std::vector<std::string>& lines) {
    // The space before 010 is part of the search, so digits inside a longer number do not match;
    // at + 1 then skips it. Lines without a number are passed over, and a number on several lines
    // is held once.
    std::set<std::string> numbers;
    for (const std::string& line : lines) {
        const std::size_t at = line.find(" 010");
        if (at != std::string::npos) numbers.insert(line.substr(at + 1, 11));
    }
    return numbers;
}

std::size_t CountStarting(const std::vector<std::string>& lines, const std::string& start) {
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(start); }));
}

bool AnyContains(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// Waits (up to about 20 s) until the total log has a line with the text.
bool WaitForTotalLine(const TempDir& dir, const std::string& text) {
    // Reads the whole file again on each try. The line may still be half written when its
    // beginning matches, so the text should be a start that is enough by itself.
    for (int tries = 0; tries < 4000; ++tries) {
        if (dir.read("LOG/sms.txt.TOTAL.Log").find(text) != std::string::npos) return true;
        QThread::msleep(5);
    }
    return false;
}

// Short times so that a fault is noticed and mended within the test. The response timeout of 1 s
// must stay below the 3 s of the SmscStalls case, or the stall would pass without a lost session.
const QStringList Quick{"SENDRIK_SMPP_WINDOW=32", "SENDRIK_SMPP_RECONNECT_DELAY_MS=200",
                        "SENDRIK_SMPP_RESPONSE_TIMEOUT_MS=1000"};

// A fault, set by the simulator's options, and how the run has to come through it.
struct SmscFault {
    const char* name;
    int entries;
    QStringList simulator;
    // Whether entries left without an answer are sent again. This decides if a number may reach
    // the SMSC twice and if an uncertain entry may remain.
    bool resend;
    // How many losses the total log must show, with as many reconnects.
    std::size_t sessionsLost;
};

class SenderReconnect : public testing::TestWithParam<SmscFault> {
  protected:
    TempDir dir;
};

// Compares three accounts of one run: what the logs call accepted or uncertain, what the total log
// says was resent, and what the simulator recorded as received. Which entries are hit depends on
// timing, so the checks are rules for each entry and not fixed lists.
TEST_P(SenderReconnect, finishes_with_each_entry_accepted_or_uncertain_and_none_sent_twice) {
    const SmscFault& c = GetParam();
    dir.write("sms.txt", LongList(c.entries));
    Simulator simulator(dir.path() / "accepted.txt", {}, c.simulator);
    QStringList variables = Quick;
    if (c.resend) variables << "SENDRIK_SMPP_UNCERTAIN=resend";
    const ProgramResult result =
        RunSender(dir.path(), {"127.0.0.1", QString::number(simulator.Port())}, variables);

    const auto total = LogTexts(dir.read("LOG/sms.txt.TOTAL.Log"));
    const std::set<std::string> accepted = NumbersIn(LogTexts(dir.read("LOG/sms.txt.SUCCESS.Log")));
    const std::set<std::string> uncertain =
        NumbersIn(LogTexts(dir.read("LOG/sms.txt.UNCERTAIN.Log")));
    // Taken from the lines that announce a resend. These are the numbers for which a second
    // arrival is allowed below.
    std::set<std::string> resentNumbers;
    for (const std::string& line : total) {
        if (line.starts_with("미확인 재전송 : ")) resentNumbers.merge(NumbersIn({line}));
    }
    const std::map<std::string, int> reached = Reached(dir.read("accepted.txt"));

    // Zero uncertain entries is a valid outcome too, since the link may break when nothing is in
    // flight; the exit code then has to be 0.
    EXPECT_EQ(result.exitCode, uncertain.empty() ? 0 : UncertainExitCode) << result.err;
    // Exact counts: a session lost again after its reconnect, or a loss without a reconnect, fails
    // here.
    EXPECT_EQ(CountStarting(total, "SMS 서버 연결 끊김 : 세션 1, "), c.sessionsLost);
    EXPECT_EQ(CountStarting(total, "SMS 서버 재연결 : 세션 1, "), c.sessionsLost);
    // One hand-over line per entry, also in the resend case: a resend is logged under its own
    // heading and must not add a second one.
    EXPECT_EQ(CountStarting(total, "전송된 문자열 : "), static_cast<std::size_t>(c.entries));
    EXPECT_EQ(CountStarting(total, "(전송 미확인)  "), c.resend ? 0 : uncertain.size());
    if (c.resend) {
        EXPECT_TRUE(uncertain.empty());
        // Without this the resend case could pass with nothing resent and so prove nothing.
        EXPECT_FALSE(resentNumbers.empty()) << "a lost session had nothing in flight";
    } else {
        EXPECT_TRUE(resentNumbers.empty());
        EXPECT_TRUE(AnyContains(total, "전송 미확인 " + std::to_string(uncertain.size()) + "건"))
            << "the total log's end counts the uncertain entries";
    }
    for (int i = 0; i < c.entries; ++i) {
        // Goes through the list and not through the logs, so an entry missing from all of them is
        // found as well.
        const std::string number = NumberOf(i);
        const int times = reached.contains(number) ? reached.at(number) : 0;
        // Every entry is accepted or uncertain, never both.
        EXPECT_NE(accepted.contains(number), uncertain.contains(number)) << number;
        if (accepted.contains(number)) {
            // An accepted entry must have arrived. For an uncertain one both 0 and 1 are right:
            // either the submit or its answer may have been lost.
            EXPECT_GE(times, 1) << number << " logged, never reached";
        }
        // A resent entry may count 2, because the first submit can have arrived with just its
        // answer lost. For the others a second arrival is a duplicate.
        EXPECT_LE(times, resentNumbers.contains(number) ? 2 : 1)
            << number << " reached the SMSC more often than sent on purpose";
    }
    // The journal stays for a --resume --resend-uncertain while entries are uncertain.
    EXPECT_EQ(std::filesystem::exists(dir.path() / "LOG" / "sms.txt.JOURNAL"), !uncertain.empty());
}

// The outage of 1 s is longer than the 200 ms reconnect delay, so a first attempt can fail and has
// to be repeated. The long case allows three faults and expects three losses, to show that a
// session can be mended more than once in a run.
INSTANTIATE_TEST_SUITE_P(
    Faults, SenderReconnect,
    testing::Values(
        SmscFault{"SmscRestarts",
                  3000,
                  {"--drop-after", "1000", "--down", "1", "--latency-ms", "10"},
                  false,
                  1},
        SmscFault{"SmscUnbinds", 3000, {"--unbind-after", "1000", "--latency-ms", "10"}, false, 1},
        SmscFault{"SmscStalls",
                  3000,
                  {"--stall-after", "1000", "--stall-s", "3", "--latency-ms", "10"},
                  false,
                  1},
        SmscFault{
            "ThreeRestartsIn20000",
            20000,
            {"--drop-after", "5000", "--down", "1", "--fault-times", "3", "--latency-ms", "10"},
            false,
            3},
        SmscFault{"SmscRestartsAndUncertainAreResent",
                  3000,
                  {"--drop-after", "1000", "--down", "1", "--latency-ms", "10"},
                  true,
                  1}),
    CaseName());

TEST(SenderReconnectLimits, an_smsc_away_past_the_give_up_time_stops_the_run_for_a_resume) {
    TempDir dir;
    dir.write("sms.txt", LongList(500));
    {
        // Away for 600 s against a give-up time of 2 s, so the run cannot see it return. The block
        // ends this simulator before the next one starts on the same record file.
        Simulator away(dir.path() / "accepted.txt", {},
                       {"--drop-after", "100", "--down", "600", "--latency-ms", "5"});
        const ProgramResult stopped =
            RunSender(dir.path(), {"127.0.0.1", QString::number(away.Port())},
                      Quick + QStringList{"SENDRIK_SMPP_RECONNECT_GIVE_UP_S=2"});
        EXPECT_EQ(stopped.exitCode, 4) << stopped.err;
        // The message has to name the setting that ended the run.
        EXPECT_NE(stopped.err.find("reconnect_give_up_s"), std::string::npos) << stopped.err;
    }
    // Adds to the same accepted.txt, so the counts below cover both runs together, and an entry
    // sent in each of them would show as 2.
    Simulator back(dir.path() / "accepted.txt");
    const ProgramResult resumed =
        RunSender(dir.path(), {"--resume", "127.0.0.1", QString::number(back.Port())}, Quick);
    const std::string uncertain = dir.read("LOG/sms.txt.UNCERTAIN.Log");
    // The entries in flight at the drop stay uncertain, as the resume is not told to resend them;
    // it then ends with 1.
    EXPECT_EQ(resumed.exitCode, uncertain.empty() ? 0 : 1) << resumed.err;
    const std::map<std::string, int> reached = Reached(dir.read("accepted.txt"));
    for (int i = 0; i < 500; ++i) {
        const std::string number = NumberOf(i);
        EXPECT_LE(reached.contains(number) ? reached.at(number) : 0, 1) << number;
        // No entry may vanish between the two runs: it arrived in one of them or is named as
        // uncertain.
        EXPECT_TRUE(reached.contains(number) || uncertain.find(number) != std::string::npos)
            << number << " neither reached the SMSC nor stands in the uncertain log";
    }
}

TEST(SenderReconnectLimits, an_account_refused_at_the_reconnect_stops_the_run_at_once) {
    TempDir dir;
    dir.write("sms.txt", LongList(3000));
    // Chosen beforehand because the second simulator must listen where the first did: the running
    // sender keeps the port it was started with.
    const QString port = QString::number(testing_support::UnusedPort());
    // Held by pointer so that it can be ended in mid-test, which frees the port for the second
    // one.
    auto first = std::make_unique<Simulator>(
        dir.path() / "accepted.txt", QStringList{},
        QStringList{"--port", port, "--system-id", "sendrik", "--latency-ms", "10"});
    QProcess sender;
    testing_support::StartSender(sender, dir.path(), {"127.0.0.1", port},
                                 Quick + QStringList{"SENDRIK_SMPP_SYSTEM_ID=sendrik"});
    // 100 of 3000 are through, so the sender is still busy when the SMSC goes. With 32 in flight
    // and 10 ms per answer the whole list takes about 3000 / 32 * 10 ms, nearly a second.
    ASSERT_TRUE(testing_support::WaitForLines(dir, "accepted.txt", 100));
    first.reset();
    // The SMSC is back, but no longer knows the account.
    Simulator second(dir.path() / "accepted.txt", {}, {"--port", port, "--system-id", "other"});
    const ProgramResult result = testing_support::WaitForSender(sender);
    // 0x0F is SMPP's status for an invalid system id. Waiting does not cure that, so the sender
    // must stop with 4 and name the status, unlike an SMSC that is merely unreachable.
    EXPECT_EQ(result.exitCode, 4) << result.err;
    EXPECT_NE(result.err.find("command_status 0x0F"), std::string::npos) << result.err;
}

TEST(SenderReconnectLimits, sigterm_while_waiting_to_reconnect_stops_at_once) {
    TempDir dir;
    dir.write("sms.txt", LongList(3000));
    // The long outage keeps the sender between attempts, so the signal meets it while it waits and
    // not while it sends.
    Simulator away(dir.path() / "accepted.txt", {},
                   {"--drop-after", "200", "--down", "600", "--latency-ms", "5"});
    QProcess sender;
    testing_support::StartSender(sender, dir.path(),
                                 {"--progress", "127.0.0.1", QString::number(away.Port())}, Quick);
    // The log line tells that the link is down; a fixed sleep from the start could send the signal
    // too early.
    ASSERT_TRUE(WaitForTotalLine(dir, "SMS 서버 연결 끊김"));
    // A few attempts, each shown on the progress line.
    QThread::msleep(1000);
    ::kill(static_cast<pid_t>(sender.processId()), SIGTERM);
    // Code 6 is that of a stop by signal, apart from the 4 of giving up. The progress text is
    // looked for in the error output, where --progress writes it; attempt 2 shows that the sender
    // went on after a failed first attempt.
    const ProgramResult result = testing_support::WaitForSender(sender);
    EXPECT_EQ(result.exitCode, 6) << result.err;
    EXPECT_NE(result.err.find("stopped by SIGTERM"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(", reconnecting (attempt 2, next in "), std::string::npos)
        << result.err;
}

// Four binds at a 10 ms SMSC: the logs are those of one session, in list
// order, and every entry reaches the SMSC once.
TEST(SenderSessions, four_sessions_log_in_list_order_and_send_each_entry_once) {
    constexpr int Entries = 3000;
    TempDir dir;
    dir.write("sms.txt", LongList(Entries));
    Simulator simulator(dir.path() / "accepted.txt", {}, {"--latency-ms", "10"});
    const ProgramResult result =
        RunSender(dir.path(), {"127.0.0.1", QString::number(simulator.Port())},
                  {"SENDRIK_SMPP_SESSIONS=4", "SENDRIK_SMPP_WINDOW=8"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const auto total = LogTexts(dir.read("LOG/sms.txt.TOTAL.Log"));
    // Kept in the order of the log, as this order is what the test is about.
    std::vector<std::string> handedOver;
    for (const std::string& line : total) {
        if (line.starts_with("전송된 문자열 : ")) handedOver.push_back(line);
    }
    // An assertion that ends the test, since the loop below indexes up to Entries - 1.
    ASSERT_EQ(handedOver.size(), static_cast<std::size_t>(Entries));
    for (int i = 0; i < Entries; ++i) {
        // Line i must name entry i, although four sessions get their answers side by side.
        EXPECT_NE(handedOver[i].find(NumberOf(i)), std::string::npos)
            << "out of list order at " << i;
    }
    const std::map<std::string, int> reached = Reached(dir.read("accepted.txt"));
    // 3000 different numbers with a count of 1 each: the size finds missing entries, the loop
    // finds repeated ones.
    EXPECT_EQ(reached.size(), static_cast<std::size_t>(Entries));
    for (const auto& [number, times] : reached) EXPECT_EQ(times, 1) << number;
}

// An SMSC that takes two binds only: the run goes on with two and says so.
TEST(SenderSessions, sessions_the_smsc_refuses_are_left_out_and_named_in_the_total_log) {
    TempDir dir;
    dir.write("sms.txt", LongList(500));
    // Two of the four binds wanted are refused. That must not fail the run as long as others
    // stand.
    Simulator simulator(dir.path() / "accepted.txt", {}, {"--max-binds", "2"});
    const ProgramResult result =
        RunSender(dir.path(), {"127.0.0.1", QString::number(simulator.Port())},
                  {"SENDRIK_SMPP_SESSIONS=4", "SENDRIK_SMPP_WINDOW=8"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const auto total = LogTexts(dir.read("LOG/sms.txt.TOTAL.Log"));
    for (const char* session : {"3", "4"}) {
        // 0x05 is SMPP's status for an account that is already bound. The sessions are numbered
        // from 1, so the two that got in are 1 and 2.
        EXPECT_TRUE(AnyContains(total, std::string("SMS 서버 추가 세션 거절 : 세션 ") + session +
                                           ", the SMSC refused the bind (command_status 0x05)"))
            << session;
    }
    // Sessions 3 and 4 must not have been given a share of the list: all 500 entries succeed on
    // the two that are left.
    EXPECT_EQ(CountStarting(total, "(전송 성공)  "), 500u);
}

// Every bind lost at once and back: each session says so, nothing is sent
// twice, and what was in the four windows is uncertain.
TEST(SenderSessions, four_sessions_lost_together_come_back_with_nothing_sent_twice) {
    constexpr int Entries = 4000;
    TempDir dir;
    dir.write("sms.txt", LongList(Entries));
    Simulator simulator(dir.path() / "accepted.txt", {},
                        {"--drop-after", "1500", "--down", "1", "--latency-ms", "10"});
    const ProgramResult result =
        RunSender(dir.path(), {"127.0.0.1", QString::number(simulator.Port())},
                  {"SENDRIK_SMPP_SESSIONS=4", "SENDRIK_SMPP_WINDOW=8",
                   "SENDRIK_SMPP_RECONNECT_DELAY_MS=200"});
    const auto total = LogTexts(dir.read("LOG/sms.txt.TOTAL.Log"));
    const std::set<std::string> accepted = NumbersIn(LogTexts(dir.read("LOG/sms.txt.SUCCESS.Log")));
    const std::set<std::string> uncertain =
        NumbersIn(LogTexts(dir.read("LOG/sms.txt.UNCERTAIN.Log")));
    EXPECT_EQ(result.exitCode, uncertain.empty() ? 0 : UncertainExitCode) << result.err;
    // Four sessions with a window of 8 have at most 4 * 8 = 32 entries in flight when the links
    // break. More uncertain ones would mean that entries never sent were counted too.
    EXPECT_LE(uncertain.size(), 32u);
    for (const char* session : {"1", "2", "3", "4"}) {
        EXPECT_TRUE(AnyContains(total, std::string("SMS 서버 연결 끊김 : 세션 ") + session + ", "))
            << session;
    }
    // Losses and reconnects are compared with each other over all the sessions, so one that stays
    // away shows as a difference.
    EXPECT_EQ(CountStarting(total, "SMS 서버 재연결 : "),
              CountStarting(total, "SMS 서버 연결 끊김 : "));
    const std::map<std::string, int> reached = Reached(dir.read("accepted.txt"));
    for (int i = 0; i < Entries; ++i) {
        const std::string number = NumberOf(i);
        // As in the single-session test: an entry is accepted or uncertain, not both and not
        // neither. Nothing is resent here, so one arrival is the limit for all.
        EXPECT_NE(accepted.contains(number), uncertain.contains(number)) << number;
        EXPECT_LE(reached.contains(number) ? reached.at(number) : 0, 1) << number;
    }
}

// A firewall that forgets links idle for 2 s, during a receipt wait of 6 s:
// enquire_link keeps the session; without it the session is lost and comes back.
struct IdleLink {
    const char* name;
    // Text because it goes straight into the setting; "0" turns enquire_link off.
    const char* enquireLinkSeconds;
    bool sessionKept;
    // The SMSC binds no transceiver: receipts come on a receiver of their own.
    bool twoConnections = false;
};

class SenderIdleLink : public testing::TestWithParam<IdleLink> {};

TEST_P(SenderIdleLink, enquire_link_keeps_the_session_through_a_receipt_wait) {
    TempDir dir;
    dir.write("sms.txt", LongList(3));
    // Receipts come 5 s after the submits and the link is cut after 2 s of silence, so an
    // unattended session is gone before they arrive. An enquire_link each second keeps the silence
    // below the limit.
    QStringList options{"--receipts", "--receipt-delay-ms", "5000", "--idle-timeout", "2"};
    if (GetParam().twoConnections) options << "--refuse-transceiver";
    Simulator simulator(dir.path() / "accepted.txt", {}, options);
    const ProgramResult result =
        RunSender(dir.path(), {"127.0.0.1", QString::number(simulator.Port())},
                  {"SENDRIK_SMPP_RECEIPTS=on", "SENDRIK_SMPP_RECEIPT_WAIT_S=8",
                   QString("SENDRIK_SMPP_ENQUIRE_LINK_S=%1").arg(GetParam().enquireLinkSeconds),
                   "SENDRIK_SMPP_RECONNECT_DELAY_MS=200"});
    const auto total = LogTexts(dir.read("LOG/sms.txt.TOTAL.Log"));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Checked both ways: a loss must also be seen where one is expected, or the case would not
    // have tested a reconnect. Their number is left open, as a new link can fall idle again before
    // the 5 s are over.
    EXPECT_EQ(AnyContains(total, "SMS 서버 연결 끊김"), !GetParam().sessionKept);
    // Every receipt came, on the session kept or on the one that replaced it.
    EXPECT_TRUE(AnyContains(total, "건, 미확인 0건")) << dir.read("LOG/sms.txt.TOTAL.Log");
}

// The last case has two links that can go idle. The receipts need the receiver back, not just the
// transmitter.
INSTANTIATE_TEST_SUITE_P(Links, SenderIdleLink,
                         testing::Values(IdleLink{"EnquireEverySecond", "1", true},
                                         IdleLink{"NoEnquire", "0", false},
                                         IdleLink{"NoEnquireOnTwoConnections", "0", false, true}),
                         CaseName());

// --collect-receipts on a link a firewall forgets after 1 s: the receiver
// binds again and takes the receipts that come on the new bind.
TEST(SenderIdleLinkCollecting, a_collection_reconnects_its_receiver_and_takes_every_receipt) {
    TempDir dir;
    dir.write("sms.txt", LongList(3));
    Simulator simulator(dir.path() / "accepted.txt", {},
                        {"--receipts", "--receipt-delay-ms", "4000", "--idle-timeout", "1"});
    const QStringList server{"127.0.0.1", QString::number(simulator.Port())};
    // With enquire_link off nothing keeps the receiver's link alive, so the collection is sure to
    // lose it during the 4 s before the receipts.
    const QStringList gateway{"SENDRIK_SMPP_RECEIPTS=on", "SENDRIK_SMPP_ENQUIRE_LINK_S=0",
                              "SENDRIK_SMPP_RECONNECT_DELAY_MS=200"};
    // Waits for no receipts, so all three are left to the collection, which binds a receiver and
    // stays up to 10 s.
    const ProgramResult run =
        RunSender(dir.path(), server, gateway + QStringList{"SENDRIK_SMPP_RECEIPT_WAIT_S=0"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const ProgramResult collect =
        RunSender(dir.path(), QStringList{"--collect-receipts", "sms.txt"} + server,
                  gateway + QStringList{"SENDRIK_SMPP_RECEIPT_WAIT_S=10"});
    EXPECT_EQ(collect.exitCode, 0) << collect.err;
    const auto total = LogTexts(dir.read("LOG/sms.txt.TOTAL.Log"));
    EXPECT_TRUE(AnyContains(total, "SMS 서버 연결 끊김 : 세션 1, "));
    EXPECT_TRUE(AnyContains(total, "SMS 서버 재연결 : 세션 1, "));
    // Exactly one line per entry: a receipt must be neither lost with the old bind nor written
    // again after the new one.
    EXPECT_EQ(LogTexts(dir.read("LOG/sms.txt.DELIVERY.Log")).size(), 3u);
    EXPECT_TRUE(AnyContains(total, "건, 미확인 0건")) << dir.read("LOG/sms.txt.TOTAL.Log");
}

}  // namespace
}  // namespace sendrik
