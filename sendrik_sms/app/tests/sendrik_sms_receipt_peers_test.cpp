// SendrikSMS with delivery receipts on against two SMSCs it was not written
// with: our SMSC simulator (random delays, so random order; every state;
// duplicates; text-only receipts; both id forms; replies; a refused
// transceiver bind; a flood of receipts while the window is full) and the
// npm smpp server (an independent implementation: unknown ids, replies,
// receipts held back and sent newest first).
#include <gtest/gtest.h>

#include <QProcess>
#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "case_names.h"
#include "child_process.h"
#include "processes.h"
#include "test_support/temp_dir.h"

namespace sendrik {
namespace {

using gateway_test::ChildProcess;
using test_support::TempDir;
using namespace testing_support;

// States and Errors run in parallel: index s in both describes the same outcome, and SimulatorLine
// picks both with one index. A new state needs its error at the same place. Index 0 is the
// delivered one, so one entry in six counts as delivered and five as not delivered.
const std::vector<std::string> States = {"DELIVRD", "UNDELIV", "EXPIRED",
                                         "REJECTD", "DELETED", "UNKNOWN"};
const std::vector<std::string> Errors = {"000", "001", "002", "003", "004", "005"};

// Entry i (from 1) goes to a number ending in (i - 1) % 6, so the simulator
// gives the entries every state in turn.
std::string NumberOf(int entry) {
    // Multiplying by ten leaves the last digit free for the state, and keeps the numbers distinct.
    // Entry 8 gives 10000000 + 80 + 1, so its number is 01010000081. Even entry 3000 stays at
    // eight digits after the 010.
    return "010" + std::to_string(10000000 + entry * 10 + (entry - 1) % 6);
}

std::string ListOf(int entries) {
    std::ostringstream list;
    for (int i = 1; i <= entries; ++i) list << "고객" << i << "," << NumberOf(i) << ",02,안내\n";
    return list.str();
}

// Lower case, without prefix or leading zeros, because the ids are compared as text: entry 10 has
// the id "a" and entry 24 the id "18".
std::string Hex(int value) {
    std::ostringstream text;
    text << std::hex << value;
    return text.str();
}

// The delivery log's lines without the done date, sorted: receipts come in
// any order.
std::vector<std::string> Sorted(std::vector<std::string> lines) {
    // The done date is the last column and two spaces part the columns, so cutting at the last
    // pair of spaces removes the date and nothing else. The date depends on when the test runs and
    // could not be compared.
    for (std::string& line : lines) line = line.substr(0, line.rfind("  "));
    // The order is that of text, not of entry numbers, so entry 10 comes before entry 2. Expected
    // lines have to go through the same sort before they are compared.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// A delivery log line's fourth field, the receipt's message id.
std::string IdOf(const std::string& line) {
    std::size_t from = 0;
    for (int field = 0; field < 3; ++field) from = line.find("  ", from) + 2;
    return line.substr(from, line.find("  ", from) - from);
}

// On two connections a receipt can overtake its submit's answer: it is written as unmatched when
// it comes and again, matched, when the answer names its message. The lines as they settle leave
// out an unmatched line whose id a matched line names too.
std::vector<std::string> Settled(const std::vector<std::string>& lines) {
    const std::string unmatched = "-  -  -  ";
    std::set<std::string> matchedIds;
    for (const std::string& line : lines)
        if (!line.starts_with(unmatched)) matchedIds.insert(IdOf(line));
    std::vector<std::string> settled;
    for (const std::string& line : lines)
        if (!line.starts_with(unmatched) || !matchedIds.contains(IdOf(line)))
            settled.push_back(line);
    return settled;
}

// What the simulator's rule gives entry i, under this receipt id.
std::string SimulatorLine(int entry, const std::string& id) {
    // Must stay the same rule as the last digit in NumberOf, which is what the simulator chooses
    // the state by. Entries 1, 7, 13 and 19 get index 0, DELIVRD.
    const auto state = static_cast<std::size_t>((entry - 1) % 6);
    return std::to_string(entry) + "  고객" + std::to_string(entry) + "  " + NumberOf(entry) +
           "  " + id + "  " + States[state] + "  " + Errors[state];
}

// The total log's result line, compared word for word. In these tests the three counts add up to
// the number of entries in the list.
std::string Counts(int delivered, int notDelivered, int outstanding) {
    return "전달 결과 : 전달 " + std::to_string(delivered) + "건, 미전달 " +
           std::to_string(notDelivered) + "건, 미확인 " + std::to_string(outstanding) + "건";
}

QStringList Server(int port) {
    return {"127.0.0.1", QString::number(port)};
}

// Each test gets its own fixture object and so its own directory, where the list, the settings,
// the simulator's accepted.txt and the LOG directory lie side by side.
class ReceiptPeers : public testing::Test {
  protected:
    std::vector<std::string> Log(const std::string& kind) {
        return LogTexts(dir.read("LOG/sms.txt." + kind + ".Log"));
    }

    TempDir dir;
};

// One pairing of simulator and sender. The simulator's options decide how its receipts write the
// id, the settings tell the sender which form to expect, and decimal says which form the delivery
// log should then show; the three have to agree.
struct IdFormCase {
    const char* name;
    QStringList simulatorOptions;
    std::string settings;
    bool decimal;
};

class SimulatorReceipts : public ReceiptPeers, public testing::WithParamInterface<IdFormCase> {};

TEST_P(SimulatorReceipts, writes_one_line_per_entry_whatever_the_order_form_and_repeats) {
    const int entries = 24;
    // Delays spread over 400 ms let later messages be confirmed before earlier ones. With a reply
    // after every fifth message, 24 entries bring four replies (after 5, 10, 15 and 20), the 4 in
    // the last line of the total log.
    Simulator simulator(
        dir.path() / "accepted.txt", {},
        QStringList{"--receipts", "--receipt-delay-ms", "0-400", "--reply-every", "5"} +
            GetParam().simulatorOptions);
    dir.write("sms.txt", ListOf(entries));
    dir.write("smpp-gateway.conf",
              "receipts = on\nreceipt_wait_s = 60\nwindow = 8\n" + GetParam().settings);
    const ProgramResult result = RunSender(dir.path(), Server(simulator.Port()));
    EXPECT_EQ(result.exitCode, 0) << result.err;

    std::vector<std::string> expected;
    for (int i = 1; i <= entries; ++i) {
        // The log shows the id as the receipt wrote it: entry 24 is "18" in the hexadecimal case
        // and "24" in the decimal one.
        expected.push_back(SimulatorLine(i, GetParam().decimal ? std::to_string(i) : Hex(i)));
    }
    std::sort(expected.begin(), expected.end());
    // Comparing the whole lists finds a missing line, a line written twice and a receipt matched
    // to the wrong entry alike.
    EXPECT_EQ(Sorted(Log("DELIVERY")), expected);
    const auto total = Log("TOTAL");
    // Stops the test here if the log is too short, since the next line reads the last but one
    // element.
    ASSERT_GE(total.size(), 2u);
    // Of 24 entries, 1, 7, 13 and 19 are delivered and the other 20 end in one of the five other
    // states. The replies add a line of their own after this one, so the counts stand last but
    // one.
    EXPECT_EQ(total[total.size() - 2], Counts(4, 20, 0));
    EXPECT_EQ(total.back(), "목록에 없는 전달 확인 0건, 전달 확인이 아닌 수신 메시지 4건");
}

INSTANTIATE_TEST_SUITE_P(
    IdForms, SimulatorReceipts,
    testing::Values(IdFormCase{"HexIdsAsTheyAre", {}, "receipt_id_form = same\n", false},
                    IdFormCase{"DecimalIdsNamedInTheSettings",
                               {"--receipt-ids", "decimal"},
                               "receipt_id_form = hex-to-decimal\n",
                               true}),
    CaseName{});

TEST_F(ReceiptPeers, simulator_refusing_transceivers_gets_two_connections) {
    Simulator simulator(dir.path() / "accepted.txt", {},
                        {"--receipts", "--receipt-delay-ms", "0-200", "--refuse-transceiver"});
    dir.write("sms.txt", ListOf(6));
    dir.write("smpp-gateway.conf", "receipts = on\nreceipt_wait_s = 60\n");
    const ProgramResult result = RunSender(dir.path(), Server(simulator.Port()));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> expected;
    for (int i = 1; i <= 6; ++i) expected.push_back(SimulatorLine(i, Hex(i)));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Sorted(Settled(Log("DELIVERY"))), expected);
    const auto total = Log("TOTAL");
    ASSERT_GE(total.size(), 2u);
    EXPECT_NE(total[total.size() - 2].find("bind_transceiver"), std::string::npos)
        << total[total.size() - 2];
    EXPECT_EQ(total.back(), Counts(1, 5, 0));
}

// Receipts right behind their answers, while 32 submits wait for theirs:
// as many deliver_sm come in as submits go out.
TEST_F(ReceiptPeers, a_flood_of_receipts_while_the_window_is_full_loses_none) {
    // A multiple of six, so that entries / 6 has no remainder: 500 delivered and 2500 not.
    const int entries = 3000;
    // The receipts' delay of at most 5 ms is shorter than the 20 ms latency of an answer, so
    // receipts for earlier messages arrive while later submits are still waiting.
    Simulator simulator(dir.path() / "accepted.txt", {},
                        {"--receipts", "--receipt-delay-ms", "0-5", "--latency-ms", "20"});
    dir.write("sms.txt", ListOf(entries));
    // The simulator's receipts name the messages as its answers do.
    dir.write("smpp-gateway.conf",
              "receipts = on\nreceipt_wait_s = 60\nwindow = 32\nreceipt_id_form = same\n");
    const ProgramResult result = RunSender(dir.path(), Server(simulator.Port()));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const auto delivery = Log("DELIVERY");
    std::vector<std::string> expected;
    for (int i = 1; i <= entries; ++i) expected.push_back(SimulatorLine(i, Hex(i)));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Sorted(delivery), expected);
    EXPECT_EQ(Log("TOTAL").back(), Counts(entries / 6, entries - entries / 6, 0));
}

TEST_F(ReceiptPeers, collecting_after_a_killed_run_takes_what_the_simulator_still_held) {
    // The receipts come seconds after the answers, when the run is gone.
    Simulator simulator(dir.path() / "accepted.txt", {},
                        {"--receipts", "--receipt-delay-ms", "2000-3000"});
    dir.write("sms.txt", ListOf(6));
    // A long wait, so that the run is still there to be killed and does not end by itself first.
    dir.write("smpp-gateway.conf", "receipts = on\nreceipt_wait_s = 600\n");
    QProcess run;
    StartSender(run, dir.path(), Server(simulator.Port()));
    // The header, and a hand-over and an answer per entry.
    ASSERT_TRUE(WaitForLines(dir, "LOG/sms.txt.JOURNAL", 13));
    run.kill();
    // The killed process must be gone before the collecting run opens the same journal and logs.
    ASSERT_TRUE(run.waitForFinished());

    // Replaces the 600 seconds of the first run, so that a lost receipt ends the collecting after
    // a minute.
    dir.write("smpp-gateway.conf", "receipts = on\nreceipt_wait_s = 60\n");
    const ProgramResult collect = RunSender(
        dir.path(), QStringList{"--collect-receipts", "sms.txt"} + Server(simulator.Port()));
    EXPECT_EQ(collect.exitCode, 0) << collect.err;
    std::vector<std::string> expected;
    for (int i = 1; i <= 6; ++i) expected.push_back(SimulatorLine(i, Hex(i)));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Sorted(Log("DELIVERY")), expected);
}

// The same list lines or delivery log lines for numbers that begin 011
// instead of 010.
std::string OtherNumbers(std::string text) {
    for (const std::string before : {",010", "  010"}) {
        for (std::size_t at = 0; (at = text.find(before, at)) != std::string::npos;
             at += before.size())
            text[at + before.size() - 1] = '1';
    }
    return text;
}

// The lines that name an entry: a list's log may also hold, as unmatched, the
// other list's receipts that reached it (a repeat the SMSC sent after that
// list's run had all it waited for), which it left for their owner.
std::vector<std::string> Matched(const std::vector<std::string>& lines) {
    std::vector<std::string> matched;
    for (const std::string& line : lines)
        if (!line.starts_with("-  -  -  ")) matched.push_back(line);
    return matched;
}

// Two lists in one log folder sent on one account: the receipts of the first
// come while the second runs. The second leaves them for their owner (a
// temporary error, so the SMSC delivers them again) and matches none of them
// to its own entries, although the ids 1 to 20 read as hexadecimal numbers
// are ids of the second list read as decimal ones ("10" is 0x10, the second
// list's "16"); the first list's collection then gets every one.
TEST_F(ReceiptPeers, two_lists_on_one_account_each_get_their_own_receipts) {
    constexpr int Entries = 20;
    Simulator simulator(dir.path() / "accepted.txt", {},
                        {"--receipts", "--receipt-delay-ms", "1500-2500"});
    dir.write("a.txt", ListOf(Entries));
    dir.write("b.txt", OtherNumbers(ListOf(Entries)));
    dir.write("smpp-gateway.conf", "receipts = on\nreceipt_wait_s = 0\n");
    const ProgramResult first =
        RunSender(dir.path(), Server(simulator.Port()) + QStringList{"a.txt"});
    EXPECT_EQ(first.exitCode, 0) << first.err;
    ASSERT_TRUE(std::filesystem::exists(dir / "LOG/a.txt.JOURNAL")) << "kept for its receipts";

    dir.write("smpp-gateway.conf", "receipts = on\nreceipt_wait_s = 60\n");
    const ProgramResult second =
        RunSender(dir.path(), Server(simulator.Port()) + QStringList{"b.txt"});
    EXPECT_EQ(second.exitCode, 0) << second.err;
    std::vector<std::string> own;
    for (int i = 1; i <= Entries; ++i)
        own.push_back(OtherNumbers(SimulatorLine(i, Hex(Entries + i))));
    std::sort(own.begin(), own.end());
    EXPECT_EQ(Sorted(Matched(LogTexts(dir.read("LOG/b.txt.DELIVERY.Log")))), own);

    const ProgramResult collect = RunSender(
        dir.path(), QStringList{"--collect-receipts", "a.txt"} + Server(simulator.Port()));
    EXPECT_EQ(collect.exitCode, 0) << collect.err;
    std::vector<std::string> expected;
    for (int i = 1; i <= Entries; ++i) expected.push_back(SimulatorLine(i, Hex(i)));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Sorted(Matched(LogTexts(dir.read("LOG/a.txt.DELIVERY.Log")))), expected);
}

class NpmReceipts : public ReceiptPeers {
  protected:
    // A fatal failure in SetUp keeps the test body from running, so a missing npm package is
    // reported as such and not as a server that does not start.
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(INTEROP_DIR "/node_modules/smpp"))
            << "the npm peers are missing: run scripts/setup.sh";
    }

    // The text is put into the server's JSON argument unquoted, so it has to be a complete JSON
    // value, such as an object in braces. The returned port is the one the server listens on.
    int Start(const std::string& receipts) {
        server_ = std::make_unique<ChildProcess>(std::vector<std::string>{
            NODE_EXECUTABLE, INTEROP_DIR "/smpp_server.js", R"({"receipts":)" + receipts + "}"});
        return server_->listeningPort();
    }

    // Held by the fixture so that the server outlives Start and is there until the test has ended.
    std::unique_ptr<ChildProcess> server_;
};

struct NpmCase {
    const char* name;
    std::string receipts;
    std::string settings;
    std::vector<std::string> delivery;  // sorted, without the done dates
    // The last lines of the total log, as many as are given here; what stands before them is not
    // checked.
    std::vector<std::string> totalEnd;
};

class NpmReceiptForms : public NpmReceipts, public testing::WithParamInterface<NpmCase> {};

// The hyphens are in the list on purpose: the logs show the numbers without them, 010-1111-0001 as
// 01011110001.
const std::string ThreeEntries =
    "가,010-1111-0001,02,하나\n나,010-1111-0002,02,둘\n다,010-1111-0003,02,셋\n";

TEST_P(NpmReceiptForms, writes_each_receipt_once_matched_to_its_entry) {
    const int port = Start(GetParam().receipts);
    dir.write("sms.txt", ThreeEntries);
    dir.write("smpp-gateway.conf", "receipts = on\nreceipt_wait_s = 60\n" + GetParam().settings);
    const ProgramResult result = RunSender(dir.path(), Server(port));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Sorted(Log("DELIVERY")), GetParam().delivery);
    const auto total = Log("TOTAL");
    // Without this check a short log would put the start of the range below before the beginning
    // of the vector.
    ASSERT_GE(total.size(), GetParam().totalEnd.size());
    EXPECT_EQ(
        std::vector<std::string>(
            total.end() - static_cast<std::ptrdiff_t>(GetParam().totalEnd.size()), total.end()),
        GetParam().totalEnd);
}

// This server's receipts carry error 000 in every state, unlike the simulator's, where each state
// has its own error.
const std::vector<std::string> HexLines = {"1  가  01011110001  f001  DELIVRD  000",
                                           "2  나  01011110002  f002  UNDELIV  000",
                                           "3  다  01011110003  f003  EXPIRED  000"};
// A member without the surrounding braces, so that each case can add further members after a
// comma. The first number is not named and is expected as DELIVRD.
const std::string NpmStates = R"("states":{"01011110002":"UNDELIV","01011110003":"EXPIRED"})";

// In the decimal case no id form is set, and 61441 has to be recognised as f001 (15 * 4096 + 1).
// The unknown id gets a line with dashes in place of the entry; it sorts first because '-' comes
// before the digits, and it leaves the counts at 1 and 2. The two receipts sent twice still give
// one line each.
INSTANTIATE_TEST_SUITE_P(
    Forms, NpmReceiptForms,
    testing::Values(
        NpmCase{"TlvAndTextFormsHeldAndSentNewestFirst",
                "{" + NpmStates + R"(,"textOnly":["01011110002"],"holdUntil":3})",
                "",
                HexLines,
                {Counts(1, 2, 0)}},
        NpmCase{
            "DecimalIdsFoundByAuto",
            "{" + NpmStates + R"(,"ids":"decimal"})",
            "",
            {"1  가  01011110001  61441  DELIVRD  000", "2  나  01011110002  61442  UNDELIV  000",
             "3  다  01011110003  61443  EXPIRED  000"},
            {Counts(1, 2, 0)}},
        NpmCase{
            "DuplicatesRepliesAndAnUnknownId",
            "{" + NpmStates +
                R"(,"twice":["01011110001","01011110003"],"reply":["01011110002"],"unknown":2})",
            "",
            {"-  -  -  7fff0000  DELIVRD  000", HexLines[0], HexLines[1], HexLines[2]},
            {Counts(1, 2, 0), "목록에 없는 전달 확인 1건, 전달 확인이 아닌 수신 메시지 1건"}}),
    CaseName{});

TEST_F(NpmReceipts, a_refused_transceiver_falls_back_to_two_connections) {
    const int port = Start(R"({"refuseTransceiver":true})");
    dir.write("sms.txt", ThreeEntries);
    dir.write("smpp-gateway.conf", "receipts = on\nreceipt_wait_s = 60\n");
    const ProgramResult result = RunSender(dir.path(), Server(port));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(Sorted(Settled(Log("DELIVERY"))),
              (std::vector<std::string>{"1  가  01011110001  f001  DELIVRD  000",
                                        "2  나  01011110002  f002  DELIVRD  000",
                                        "3  다  01011110003  f003  DELIVRD  000"}));
    const auto total = Log("TOTAL");
    ASSERT_GE(total.size(), 2u);
    EXPECT_NE(total[total.size() - 2].find("0x0D"), std::string::npos) << total[total.size() - 2];
    EXPECT_EQ(total.back(), Counts(3, 0, 0));
}

}  // namespace
}  // namespace sendrik
