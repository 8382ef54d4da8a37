// The simulator program itself over loopback sockets: receipts across
// connections, redelivery, refused transceiver binds and the version.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "blocking_esme.h"
#include "child_process.h"
#include "sendrik/gateway/receipt_parser.h"

namespace {

using namespace sendrik::smpp;
using gateway_test::BlockingEsme;
using gateway_test::ChildProcess;

// Each test starts a simulator process of its own, whose message ids begin at 1, and connects to
// the port it reports.
class SimulatorProgram : public testing::Test {
  protected:
    void start(std::vector<std::string> options) {
        // Port 0 lets the system choose a free port, which is read back below. The fixed arguments
        // go in front, so a test's own options come last. As receipts are held back between 0 and
        // 200 ms, their order of arrival is open, and the tests compare sets or sorted lists.
        options.insert(options.begin(), {SMSC_SIMULATOR_PATH, "--port", "0", "--receipts",
                                         "--receipt-delay-ms", "0-200"});
        simulator_ = std::make_unique<ChildProcess>(options);
        port_ = simulator_->listeningPort();
    }

    // The deliver_sm that come within the time, answered with `status`.
    std::vector<DeliverSm> collect(BlockingEsme& esme, std::size_t count,
                                   std::uint32_t status = status::kOk) {
        std::vector<DeliverSm> got;
        // Ends early when next() has nothing to give, so the result can be shorter than `count`.
        // Other PDUs are skipped unanswered and do not count.
        while (got.size() < count) {
            auto pdu = esme.next();
            if (!pdu) break;
            if (pdu->commandId != command::kDeliverSm) continue;
            got.push_back(decodeDeliverSm(pdu->body));
            esme.answer(*pdu, status);
        }
        return got;
    }

    std::unique_ptr<ChildProcess> simulator_;
    int port_ = 0;
};

TEST_F(SimulatorProgram, a_receiver_gets_one_final_state_per_message_sent_on_another_connection) {
    start({});
    BlockingEsme transmitter(port_);
    BlockingEsme receiver(port_);
    ASSERT_EQ(transmitter.bind(command::kBindTransmitter, "sendrik"), status::kOk);
    ASSERT_EQ(receiver.bind(command::kBindReceiver, "sendrik"), status::kOk);
    std::vector<std::string> ids;
    // The last digit of the destination picks the final state: digit 1 makes message 2, which is
    // expected to end as UNDELIV.
    for (int digit = 0; digit <= 5; ++digit) {
        Pdu resp = transmitter.submit("0101234567" + std::to_string(digit), "hello");
        ASSERT_EQ(resp.commandStatus, status::kOk);
        ids.push_back(decodeSubmitSmResp(resp.body).messageId);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
    // Messages 3 and 6 come twice.
    std::map<std::string, std::set<std::string>> seen;
    // Eight receipts are six plus the two repeats. A repeat with the same state vanishes in the
    // set, while a different state would show as a second element.
    for (const DeliverSm& receipt : collect(receiver, 8)) {
        ASSERT_TRUE(receipt.isDeliveryReceipt());
        const auto parsed = sendrik::gateway::receiptOf(receipt);
        seen[parsed.MessageId].insert(parsed.State);
    }
    EXPECT_EQ(seen, (std::map<std::string, std::set<std::string>>{{"1", {"DELIVRD"}},
                                                                  {"2", {"UNDELIV"}},
                                                                  {"3", {"EXPIRED"}},
                                                                  {"4", {"REJECTD"}},
                                                                  {"5", {"DELETED"}},
                                                                  {"6", {"UNKNOWN"}}}));
    // Half a second is longer than the longest receipt delay of 200 ms, so a ninth receipt would
    // show up here.
    EXPECT_FALSE(receiver.next(std::chrono::milliseconds(500))) << "nothing more than eight";
}

TEST_F(SimulatorProgram, receipts_left_unanswered_come_again_on_the_next_bind) {
    start({"--receipt-ids", "decimal"});
    BlockingEsme transceiver(port_);
    ASSERT_EQ(transceiver.bind(command::kBindTransceiver, "sendrik"), status::kOk);
    for (int i = 0; i < 11; ++i) transceiver.submit("01012345670", "hello");
    // Eleven messages, of which 3, 6 and 9 come twice.
    std::vector<DeliverSm> first;
    // collect() would answer the deliver_sm, and here they must stay unanswered to be sent again,
    // so this loop reads them itself. 11 + 3 = 14.
    while (first.size() < 14) {
        auto pdu = transceiver.next();
        ASSERT_TRUE(pdu) << "only " << first.size() << " receipts came";
        if (pdu->commandId == command::kDeliverSm) first.push_back(decodeDeliverSm(pdu->body));
    }
    transceiver.send({command::kUnbind, 0, 99, {}});

    BlockingEsme receiver(port_);
    ASSERT_EQ(receiver.bind(command::kBindReceiver, "sendrik"), status::kOk);
    // Multisets keep the repeats, so 3, 6 and 9 must each come back twice as well.
    std::multiset<std::string> firstIds, againIds;
    for (const DeliverSm& receipt : first)
        firstIds.insert(sendrik::gateway::receiptOf(receipt).MessageId);
    for (const DeliverSm& receipt : collect(receiver, first.size())) {
        againIds.insert(sendrik::gateway::receiptOf(receipt).MessageId);
    }
    EXPECT_EQ(againIds, firstIds);
    // Hexadecimal ids would read "a" and "b" here. Neither 10 nor 11 is a multiple of three, so
    // each is there once.
    EXPECT_TRUE(firstIds.count("10") == 1 && firstIds.count("11") == 1) << "decimal ids";
}

TEST_F(SimulatorProgram, a_refused_transceiver_falls_back_to_two_connections) {
    start({"--refuse-transceiver", "--reply-every", "2"});
    BlockingEsme first(port_);
    EXPECT_EQ(first.bind(command::kBindTransceiver, "sendrik"), status::kInvalidCommandId);
    // The refusal leaves the connection open, so the same socket binds again as a transmitter.
    ASSERT_EQ(first.bind(command::kBindTransmitter, "sendrik"), status::kOk);
    BlockingEsme receiver(port_);
    ASSERT_EQ(receiver.bind(command::kBindReceiver, "sendrik"), status::kOk);
    first.submit("01012345670", "hello");
    first.submit("01012345671", "hello");
    std::vector<bool> receiptBits;
    for (const DeliverSm& deliver : collect(receiver, 3)) {
        receiptBits.push_back(deliver.isDeliveryReceipt());
    }
    // Sorting puts false before true, so the one reply comes first whatever the order of arrival.
    std::sort(receiptBits.begin(), receiptBits.end());
    EXPECT_EQ(receiptBits, (std::vector<bool>{false, true, true})) << "two receipts, one reply";
}

TEST(SimulatorVersion, names_the_program_and_the_project_version) {
    ChildProcess simulator({SMSC_SIMULATOR_PATH, "--version"});
    EXPECT_EQ(simulator.readLine(), "smsc_simulator " PROJECT_VERSION);
}

}  // namespace
