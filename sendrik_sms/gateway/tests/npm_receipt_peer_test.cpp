// The npm smpp server's receipt behaviour, which the end-to-end tests use as
// an independent peer: checked here with a bare client, so that a fault in
// the peer is not taken for one in SendrikSMS.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "blocking_esme.h"
#include "child_process.h"
#include "sendrik/gateway/receipt_parser.h"

namespace {

using namespace sendrik::smpp;
using gateway_test::BlockingEsme;
using gateway_test::ChildProcess;

// What the tests compare of one deliver_sm. The state is empty for a reply, and tlvs tells whether
// the receipted message id came as a field of its own and not just in the text.
struct Seen {
    std::string id;
    std::string state;
    bool receipt;
    bool tlvs;
    bool operator==(const Seen&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Seen.
// Without it a failed comparison would print raw bytes.
void PrintTo(const Seen& seen, std::ostream* out) {
    *out << seen.id << " " << seen.state << (seen.receipt ? " receipt" : " reply")
         << (seen.tlvs ? " with TLVs" : " text only");
}

class NpmReceiptPeer : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(INTEROP_DIR "/node_modules/smpp"))
            << "the npm peers are missing: run scripts/setup.sh";
    }

    // The argument is a JSON object that becomes the value of the "receipts" key.
    void start(const std::string& receipts) {
        server_ = std::make_unique<ChildProcess>(std::vector<std::string>{
            NODE_EXECUTABLE, INTEROP_DIR "/smpp_server.js", R"({"receipts":)" + receipts + "}"});
        port_ = server_->listeningPort();
    }

    // The next `count` deliver_sm, answered with `status`.
    static std::vector<Seen> collect(BlockingEsme& esme, std::size_t count,
                                     std::uint32_t status = status::kOk) {
        std::vector<Seen> seen;
        while (seen.size() < count) {
            auto pdu = esme.next();
            // With nothing more to read, the list stays shorter than count and the caller's
            // comparison fails and shows what did arrive.
            if (!pdu) break;
            // Other PDUs are neither counted nor answered.
            if (pdu->commandId != command::kDeliverSm) continue;
            const DeliverSm deliver = decodeDeliverSm(pdu->body);
            const auto parsed = sendrik::gateway::receiptOf(deliver);
            // The parsed state is kept for delivery receipts only, so a reply cannot pass for one.
            seen.push_back({parsed.MessageId, deliver.isDeliveryReceipt() ? parsed.State : "",
                            deliver.isDeliveryReceipt(), deliver.receiptedMessageId.has_value()});
            esme.answer(*pdu, status);
        }
        return seen;
    }

    std::unique_ptr<ChildProcess> server_;
    int port_ = 0;
};

// The six expected PDUs come from three messages: a reply and a receipt for 0101, one receipt
// without TLVs for 0102, two equal ones for 0103, and one last receipt whose id, 7fff0000, belongs
// to no message sent here.
TEST_F(NpmReceiptPeer, sends_each_form_of_receipt_it_is_told_to_in_order) {
    start(R"({"states":{"0102":"UNDELIV"},"textOnly":["0102"],"twice":["0103"],)"
          R"("reply":["0101"],"unknown":3})");
    BlockingEsme esme(port_);
    ASSERT_EQ(esme.bind(command::kBindTransceiver, "sendrik"), status::kOk);
    std::vector<std::string> ids;
    for (const char* destination : {"0101", "0102", "0103"}) {
        // The ids are taken from the submit responses, so the receipts below can be matched to
        // their messages.
        ids.push_back(decodeSubmitSmResp(esme.submit(destination, "hello").body).messageId);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"f001", "f002", "f003"}));
    EXPECT_EQ(collect(esme, 6), (std::vector<Seen>{{"f001", "", false, false},
                                                   {"f001", "DELIVRD", true, true},
                                                   {"f002", "UNDELIV", true, false},
                                                   {"f003", "DELIVRD", true, true},
                                                   {"f003", "DELIVRD", true, true},
                                                   {"7fff0000", "DELIVRD", true, true}}));
}

// The ids are those of the first test in decimal: 0xf001 is 61441 and 0xf003 is 61443. Nothing is
// collected until the third submit, which meets holdUntil, and the receipts then come in reverse
// order of sending.
TEST_F(NpmReceiptPeer, decimal_ids_and_held_receipts_come_newest_first) {
    start(R"({"ids":"decimal","holdUntil":3})");
    BlockingEsme esme(port_);
    ASSERT_EQ(esme.bind(command::kBindTransceiver, "sendrik"), status::kOk);
    for (const char* destination : {"0101", "0102", "0103"}) esme.submit(destination, "hello");
    EXPECT_EQ(collect(esme, 3), (std::vector<Seen>{{"61443", "DELIVRD", true, true},
                                                   {"61442", "DELIVRD", true, true},
                                                   {"61441", "DELIVRD", true, true}}));
}

// After the refusal the same client object binds again as a transmitter, and receipts go to a
// second connection bound as a receiver.
TEST_F(NpmReceiptPeer, a_refused_transceiver_leaves_two_binds_and_unanswered_receipts_return) {
    start(R"({"refuseTransceiver":true})");
    BlockingEsme transmitter(port_);
    EXPECT_EQ(transmitter.bind(command::kBindTransceiver, "sendrik"), 0x0Du);
    ASSERT_EQ(transmitter.bind(command::kBindTransmitter, "sendrik"), status::kOk);
    std::vector<Seen> first;
    {
        BlockingEsme receiver(port_);
        ASSERT_EQ(receiver.bind(command::kBindReceiver, "sendrik"), status::kOk);
        transmitter.submit("0101", "hello");
        auto pdu = receiver.next();
        ASSERT_TRUE(pdu && pdu->commandId == command::kDeliverSm) << "a receipt, unanswered";
    }
    BlockingEsme next(port_);
    ASSERT_EQ(next.bind(command::kBindReceiver, "sendrik"), status::kOk);
    // collect answers the receipt this time, with status 0. That answer is what the server reports
    // in its second line below.
    EXPECT_EQ(collect(next, 1), (std::vector<Seen>{{"f001", "DELIVRD", true, true}}));
    EXPECT_EQ(server_->readLine(),
              R"({"destination":"0101","source":"0212345678","dataCoding":0,"text":"hello"})");
    EXPECT_EQ(server_->readLine(), R"({"answered":"f001","commandStatus":0})");
}

}  // namespace
