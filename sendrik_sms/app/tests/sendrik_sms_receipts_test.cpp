// SendrikSMS with delivery receipts against a small SMSC of our own: the
// receipts' two forms and two id forms, duplicates, replies that are no
// receipts, unknown ids, the two-connection fallback, and collecting what a
// run left outstanding, also after it was killed.
#include <gtest/gtest.h>

#include <QProcess>

#include "case_names.h"
#include "processes.h"
#include "receipt_peer.h"
#include "sendrik/gateway/smpp_deliver_sm.h"
#include "test_support/temp_dir.h"

namespace sendrik {
namespace {

using test_support::TempDir;
using namespace testing_support;
namespace command = smpp::command;

// The third number ends in 9 where the others end in 1 and 2. The peer's receipts report UNDELIV
// for it and DELIVRD for the other two, which is where the 2 and 1 in AllDone come from.
const std::string ThreeEntries =
    "가,010-1111-0001,02,하나\n나,010-1111-0002,02,둘\n다,010-1111-0009,02,셋\n";
const std::string Receipts = "receipts = on\n";
const std::string AllDone = "전달 결과 : 전달 2건, 미전달 1건, 미확인 0건";
// The same three entries with no receipt in yet: all of them stand under 미확인, the count that keeps
// a run collectable.
const std::string NoneCame = "전달 결과 : 전달 0건, 미전달 0건, 미확인 3건";

// The peer's receipts come in reverse order; its ids are hexadecimal from A0000.
std::vector<std::string> DeliveryLines(const std::string& id1, const std::string& id2,
                                       const std::string& id3) {
    // The lines are compared unsorted and with the done date, since this peer sends in a fixed
    // order with a fixed date. Entry 3 therefore has to come first, and the numbers stand without
    // the hyphens they have in the list.
    return {"3  다  01011110009  " + id3 + "  UNDELIV  001  2612161841",
            "2  나  01011110002  " + id2 + "  DELIVRD  000  2612161841",
            "1  가  01011110001  " + id1 + "  DELIVRD  000  2612161841"};
}

const std::vector<std::string> HexIds = DeliveryLines("A0000", "A0001", "A0002");
// The same three ids read as decimal numbers: A0000 is 10 * 65536 = 655360. The log shows the id
// as the receipt gave it, not as the submit's answer did.
const std::vector<std::string> DecimalIds = DeliveryLines("655360", "655361", "655362");

std::vector<std::string> LastLines(const std::vector<std::string>& lines, std::size_t count) {
    // Too few lines are returned as they are: the comparison then fails and prints them, where
    // counting back from the end would leave the vector.
    if (lines.size() < count) return lines;
    return {lines.end() - static_cast<std::ptrdiff_t>(count), lines.end()};
}

QStringList Server(const ReceiptPeer& peer) {
    return {"127.0.0.1", QString::number(peer.Port())};
}

// One peer behaviour with the settings to meet it, and what both sides must have seen: the binds
// and answers at the peer, and the two logs at the sender.
struct ReceiptCase {
    const char* name;
    unsigned peer;  // ReceiptPeerFlag values
    std::string settings;
    // In the order the peer got them, so a fallback shows as a refused transceiver followed by the
    // two separate binds.
    std::vector<std::uint32_t> binds;
    std::vector<std::string> deliveryLog;
    // The last lines of the total log; what stands before them is not compared.
    std::vector<std::string> totalLogEnd;
    int acknowledged;
    // Receipts of no entry, answered with a temporary error for their owner.
    int leftForOwner;
};

class SenderWithReceipts : public testing::TestWithParam<ReceiptCase> {
  protected:
    TempDir dir;
};

TEST_P(SenderWithReceipts, writes_each_receipt_once_matched_to_its_entry) {
    const ReceiptCase& c = GetParam();
    ReceiptPeer peer(c.peer, 3);
    dir.write("sms.txt", ThreeEntries);
    // With empty settings this leaves a wait time but no "receipts = on", so ReceiptsOff also
    // shows that a wait time alone asks for no receipts.
    dir.write("smpp-gateway.conf", c.settings + "receipt_wait_s = 30\n");

    const ProgramResult result = RunSender(dir.path(), Server(peer));
    // Stopped after the sender has exited, so the record covers the whole run.
    const testing_support::ReceiptPeerLog seen = peer.Stop();

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(seen.binds, c.binds);
    // An empty expected delivery log marks the case with receipts off. registered_delivery must
    // then be 0 in all three submits, and 1 in each of them otherwise.
    const std::uint8_t asked = c.deliveryLog.empty() ? 0 : 1;
    EXPECT_EQ(seen.registeredDelivery, std::vector<std::uint8_t>(3, asked));
    EXPECT_EQ(seen.deliverAcks, c.acknowledged);
    EXPECT_EQ(seen.deliverRefusals, c.leftForOwner);
    EXPECT_EQ(LogTexts(dir.read("LOG/sms.txt.DELIVERY.Log")), c.deliveryLog);
    const auto total = LogTexts(dir.read("LOG/sms.txt.TOTAL.Log"));
    EXPECT_EQ(LastLines(total, c.totalLogEnd.size()), c.totalLogEnd);
    // With nothing outstanding the journal has to go; the collecting tests below look for it as
    // the sign that receipts are still awaited.
    EXPECT_FALSE(std::filesystem::exists(dir / "LOG/sms.txt.JOURNAL"));
}

const std::string FallbackNotice =
    "전달 확인 : SMSC가 송수신 연결(bind_transceiver)을 거절해 송신 연결과 수신 "
    "연결(bind_receiver)을 따로 열었습니다: the SMSC refused the bind (command_status 0x0D)";

std::vector<std::string> WithUnknown(std::vector<std::string> lines) {
    // The unknown receipt belongs third, after those of entries 3 and 2 and before that of entry
    // 1. Three dashes stand for the entry's number, name and destination. The list needs at least
    // two lines for this insert.
    lines.insert(lines.begin() + 2, "-  -  -  999999999  DELIVRD  000  2612161841");
    return lines;
}

// The id cases differ in who finds the form: one names hex-to-decimal in the settings, the other
// leaves it out and must still match 655360 to A0000. With receipts off the run binds as a
// transmitter alone, and its total log ends with the last entry's result, not with delivery
// counts.
INSTANTIATE_TEST_SUITE_P(
    Peers, SenderWithReceipts,
    testing::Values(
        ReceiptCase{"TlvForm", 0, Receipts, {command::kBindTransceiver}, HexIds, {AllDone}, 3, 0},
        ReceiptCase{"TextFormOnly",
                    TextOnly,
                    Receipts,
                    {command::kBindTransceiver},
                    HexIds,
                    {AllDone},
                    3,
                    0},
        ReceiptCase{"DecimalIdsNamedInTheSettings",
                    DecimalReceiptIds,
                    Receipts + "receipt_id_form = hex-to-decimal\n",
                    {command::kBindTransceiver},
                    DecimalIds,
                    {AllDone},
                    3,
                    0},
        ReceiptCase{"DecimalIdsFoundByAuto",
                    DecimalReceiptIds,
                    Receipts,
                    {command::kBindTransceiver},
                    DecimalIds,
                    {AllDone},
                    3,
                    0},
        ReceiptCase{"DuplicatesRepliesAndUnknownIds",
                    Duplicates | Extras,
                    Receipts,
                    {command::kBindTransceiver},
                    WithUnknown(HexIds),
                    {AllDone, "목록에 없는 전달 확인 1건, 전달 확인이 아닌 수신 메시지 1건"},
                    6,
                    1},
        ReceiptCase{"TransceiverRefused",
                    RefuseTransceiver,
                    Receipts,
                    {command::kBindTransceiver, command::kBindTransmitter, command::kBindReceiver},
                    HexIds,
                    {FallbackNotice, AllDone},
                    3,
                    0},
        ReceiptCase{"ReceiptsOff",
                    0,
                    "",
                    {command::kBindTransmitter},
                    {},
                    {"(전송 성공)  다 01011110009  02  셋" + std::string(77, ' ')},
                    0,
                    0}),
    CaseName{});

// Each test but the last first makes a run that leaves receipts outstanding, then collects in the
// same folder from the same peer. The journal in LOG links the two.
class CollectingReceipts : public testing::Test {
  protected:
    void SetUp() override { dir.write("sms.txt", ThreeEntries); }

    ProgramResult Collect(const ReceiptPeer& peer, int waitSeconds) {
        // Replaces the settings of the earlier run, so a wait of 600 s there does not carry over
        // to the collection.
        dir.write("smpp-gateway.conf",
                  Receipts + "receipt_wait_s = " + std::to_string(waitSeconds) + "\n");
        return RunSender(dir.path(), QStringList{"--collect-receipts", "sms.txt"} + Server(peer));
    }

    TempDir dir;
};

TEST_F(CollectingReceipts, takes_what_came_after_the_run_ended) {
    ReceiptPeer peer(OnlyToLaterReceiver);
    // The peer holds its receipts for a later receiver, so this wait runs out. That is no failure:
    // the run still ends with 0 and keeps its journal.
    dir.write("smpp-gateway.conf", Receipts + "receipt_wait_s = 1\n");
    const ProgramResult run = RunSender(dir.path(), Server(peer));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(LogTexts(dir.read("LOG/sms.txt.TOTAL.Log")).back(), NoneCame);
    ASSERT_TRUE(std::filesystem::exists(dir / "LOG/sms.txt.JOURNAL"));

    // The 30 s are an upper limit; the collection ends sooner when the three receipts are in.
    const ProgramResult collect = Collect(peer, 30);
    EXPECT_EQ(collect.exitCode, 0) << collect.err;
    EXPECT_EQ(LogTexts(dir.read("LOG/sms.txt.DELIVERY.Log")), HexIds);
    EXPECT_EQ(LogTexts(dir.read("LOG/sms.txt.TOTAL.Log")).back(), AllDone);
    EXPECT_FALSE(std::filesystem::exists(dir / "LOG/sms.txt.JOURNAL"));
    // One bind per program run: the collection sends nothing, so it asks for a receiver and not
    // for another transceiver.
    EXPECT_EQ(peer.Stop().binds,
              (std::vector<std::uint32_t>{command::kBindTransceiver, command::kBindReceiver}));
}

TEST_F(CollectingReceipts, takes_the_receipts_of_a_run_killed_while_it_waited) {
    ReceiptPeer peer(OnlyToLaterReceiver);
    // Long enough that the run is certainly still waiting when it is killed, and so cannot end by
    // itself and write its closing counts.
    dir.write("smpp-gateway.conf", Receipts + "receipt_wait_s = 600\n");
    QProcess run;
    StartSender(run, dir.path(), Server(peer));
    // The header, and a hand-over and an answer per entry.
    ASSERT_TRUE(WaitForLines(dir, "LOG/sms.txt.JOURNAL", 7));
    run.kill();
    // The killed process must be gone before the collection starts, or two of them could work on
    // the same logs.
    ASSERT_TRUE(run.waitForFinished());

    const ProgramResult collect = Collect(peer, 30);
    EXPECT_EQ(collect.exitCode, 0) << collect.err;
    EXPECT_EQ(LogTexts(dir.read("LOG/sms.txt.DELIVERY.Log")), HexIds);
    // The killed run's journal stays for --resume, which then has nothing left to send.
    EXPECT_TRUE(std::filesystem::exists(dir / "LOG/sms.txt.JOURNAL"));
}

TEST_F(CollectingReceipts, ends_with_its_own_code_while_receipts_are_outstanding) {
    ReceiptPeer peer(0);
    // With no wait at all the run ends before it has taken a receipt, and leaves all three
    // outstanding.
    dir.write("smpp-gateway.conf", Receipts + "receipt_wait_s = 0\n");
    EXPECT_EQ(RunSender(dir.path(), Server(peer)).exitCode, 0);

    const ProgramResult collect = Collect(peer, 1);
    // Outstanding receipts end a sending run with 0 but a collection with 7, so a script can tell
    // that it has to collect again. The journal stays for that.
    EXPECT_EQ(collect.exitCode, 7) << collect.err;
    EXPECT_EQ(LogTexts(dir.read("LOG/sms.txt.TOTAL.Log")).back(), NoneCame);
    EXPECT_TRUE(std::filesystem::exists(dir / "LOG/sms.txt.JOURNAL"));
}

TEST_F(CollectingReceipts, without_a_run_to_collect_for_says_so) {
    ReceiptPeer peer(0);
    // SetUp wrote the list but nothing was sent, so there is no journal. This has to end as an
    // error with 4, not as a collection that found nothing outstanding (0) or is still waiting
    // (7).
    const ProgramResult collect = Collect(peer, 1);
    EXPECT_EQ(collect.exitCode, 4);
    EXPECT_NE(collect.err.find("nothing to collect: no run of sms.txt waits for receipts"),
              std::string::npos)
        << collect.err;
}

}  // namespace
}  // namespace sendrik
