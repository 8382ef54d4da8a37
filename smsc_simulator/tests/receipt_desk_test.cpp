/*
 * Tests the receipt desk on made-up time points instead of sleeping. A test accepts messages as of
 * start_, calls releaseDue() with a later time to make planned deliveries ready, then empties the
 * ready ones with takeAll(). The desk shares the fixture's options_, which tests change before
 * accepting anything. Message numbers start at 1 in each test, and the expected duplicates,
 * text-only receipts and replies follow from them.
 */
#include "receipt_desk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "sendrik/gateway/receipt_parser.h"

namespace {

using namespace std::chrono_literals;
using sendrik::smpp::DeliverSm;
using sendrik::smpp::SubmitSm;
using smsc::ReceiptDesk;
using Clock = ReceiptDesk::Clock;

// By default it asks for a receipt whatever the outcome. The source address matters to the reply
// test, where it becomes the destination.
SubmitSm submitTo(const std::string& destination, std::uint8_t registeredDelivery = 1) {
    SubmitSm submit;
    submit.sourceAddr = "0212345678";
    submit.destinationAddr = destination;
    submit.registeredDelivery = registeredDelivery;
    return submit;
}

// Each test gets its own desk. options_ must stay declared before desk_, which is built from it;
// the constructor body below runs after that, so the tests rely on the desk seeing later changes
// to options_.
class ReceiptDeskTest : public testing::Test {
  protected:
    ReceiptDeskTest() {
        options_.receipts = true;
        options_.receiptDelayMinMs = 100;
        options_.receiptDelayMaxMs = 300;
        options_.seed = 7;
    }

    // Accepts a message to the destination at start_ and returns its number.
    std::uint64_t accept(const std::string& destination, std::uint8_t registeredDelivery = 1) {
        // Takes the number first and then hands it over, in the order the session uses; start_
        // stands for the time the answer leaves.
        const std::uint64_t number = desk_.nextMessageNumber();
        desk_.accepted("sendrik", submitTo(destination, registeredDelivery), "hello", number,
                       start_);
        return number;
    }

    // Empties what is ready for one system_id, in the order the desk hands it out; what is not yet
    // released stays behind.
    std::vector<DeliverSm> takeAll(const std::string& systemId = "sendrik") {
        std::vector<DeliverSm> taken;
        while (auto outgoing = desk_.takeReady(systemId)) taken.push_back(outgoing->deliver);
        return taken;
    }

    smsc::SimulatorOptions options_;
    ReceiptDesk desk_{options_};
    const Clock::time_point start_ = Clock::now();
};

TEST_F(ReceiptDeskTest, a_receipt_leaves_within_the_delay_range_after_the_answer) {
    accept("01012345670");
    // Releases nothing yet, but returns when the next delivery is due; that exact time is then
    // used to release it.
    const auto due = desk_.releaseDue(start_);
    ASSERT_TRUE(due);
    EXPECT_GE(*due, start_ + 100ms);
    EXPECT_LE(*due, start_ + 300ms);
    EXPECT_TRUE(takeAll().empty()) << "nothing is ready before its time";
    // An empty result means that nothing is left to wait for.
    EXPECT_FALSE(desk_.releaseDue(*due));
    EXPECT_EQ(takeAll().size(), 1u);
    EXPECT_EQ(desk_.waiting(), 0u);
}

TEST_F(ReceiptDeskTest, the_delays_put_the_receipts_out_of_order) {
    // All are accepted at the same instant, so only their delays can change the order.
    for (int i = 0; i < 20; ++i) accept("01012345670");
    desk_.releaseDue(start_ + 1s);
    std::vector<std::string> ids;
    for (const DeliverSm& receipt : takeAll()) {
        ids.push_back(sendrik::gateway::receiptOf(receipt).MessageId);
    }
    // At least 20, not exactly: numbers 3, 6, 9, 12, 15 and 18 come twice, which makes 26.
    ASSERT_GE(ids.size(), 20u);
    // Compared as hexadecimal numbers, since as strings "10" would sort before "9".
    EXPECT_FALSE(std::is_sorted(ids.begin(), ids.end(), [](const auto& a, const auto& b) {
        return std::stoul(a, nullptr, 16) < std::stoul(b, nullptr, 16);
    }));
}

TEST_F(ReceiptDeskTest, every_second_is_text_only_and_every_third_comes_twice) {
    for (int i = 0; i < 6; ++i) accept("01012345670");
    desk_.releaseDue(start_ + 1s);
    // Grouped by id because the arrival order varies. An entry is true when the receipt carries
    // the TLVs, and its length tells how often the receipt came.
    std::map<std::string, std::vector<bool>> tlvsById;
    for (const DeliverSm& receipt : takeAll()) {
        // The two TLVs come together or not at all.
        EXPECT_EQ(receipt.receiptedMessageId.has_value(), receipt.messageState.has_value());
        tlvsById[sendrik::gateway::receiptOf(receipt).MessageId].push_back(
            receipt.receiptedMessageId.has_value());
    }
    // Number 6 is a multiple of both two and three, so it comes twice and has text only both
    // times.
    EXPECT_EQ(tlvsById, (std::map<std::string, std::vector<bool>>{{"1", {true}},
                                                                  {"2", {false}},
                                                                  {"3", {true, true}},
                                                                  {"4", {false}},
                                                                  {"5", {true}},
                                                                  {"6", {false, false}}}));
}

TEST_F(ReceiptDeskTest, decimal_ids_name_the_message_in_both_forms_of_the_receipt) {
    options_.receiptIdsDecimal = true;
    // Eleven messages are needed to reach 10 and 11, the first numbers whose decimal and
    // hexadecimal forms differ.
    for (int i = 0; i < 11; ++i) accept("01012345670");
    desk_.releaseDue(start_ + 1s);
    std::set<std::string> ids;
    for (const DeliverSm& receipt : takeAll()) {
        // Read from the text alone, so that the TLV can be compared with it where there is one.
        const std::string id =
            sendrik::gateway::parseReceiptText(
                std::string(receipt.shortMessage.begin(), receipt.shortMessage.end()))
                .MessageId;
        if (receipt.receiptedMessageId) {
            EXPECT_EQ(*receipt.receiptedMessageId, id);
        }
        ids.insert(id);
    }
    EXPECT_TRUE(ids.count("10") && ids.count("11")) << "not the hexadecimal a and b";
}

struct RequestCase {
    const char* name;
    std::uint8_t registeredDelivery;
    const char* destination;
    bool receipt;
};

// The values are checked one message per case; it has number 1, so a receipt that is due comes
// exactly once.
class ReceiptRequest : public ReceiptDeskTest, public testing::WithParamInterface<RequestCase> {};

TEST_P(ReceiptRequest, is_honoured_as_registered_delivery_asks) {
    accept(GetParam().destination, GetParam().registeredDelivery);
    desk_.releaseDue(start_ + 1s);
    EXPECT_EQ(takeAll().size(), GetParam().receipt ? 1u : 0u);
}

// Only the two lowest bits of registered_delivery count: 0x11 & 3 is 1, which asks for a receipt
// on any outcome. A destination ending in 0 is delivered and one ending in 1 fails, which
// separates value 2 from value 1.
INSTANTIATE_TEST_SUITE_P(
    Requests, ReceiptRequest,
    testing::Values(RequestCase{"none_asked", 0, "01012345670", false},
                    RequestCase{"always_delivered", 1, "01012345670", true},
                    RequestCase{"always_failed", 1, "01012345671", true},
                    RequestCase{"on_failure_delivered", 2, "01012345670", false},
                    RequestCase{"on_failure_failed", 2, "01012345671", true},
                    RequestCase{"other_bits_beside_always", 0x11, "01012345670", true},
                    RequestCase{"reserved_value", 3, "01012345671", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceiptDeskTest, without_receipts_nothing_is_planned) {
    options_.receipts = false;
    // The message does ask for a receipt, so the option alone must prevent it.
    accept("01012345670");
    EXPECT_EQ(desk_.waiting(), 0u);
}

TEST_F(ReceiptDeskTest, every_nth_handset_replies_with_a_text_that_only_looks_like_a_receipt) {
    options_.receipts = false;
    options_.replyEvery = 2;
    // Messages 1 to 4 go to destinations ending in 0 to 3, so numbers 2 and 4 reply from those
    // ending in 1 and 3.
    for (int i = 0; i < 4; ++i) accept("0101234567" + std::to_string(i));
    desk_.releaseDue(start_ + 1s);
    std::vector<std::string> replies;
    for (const DeliverSm& reply : takeAll()) {
        EXPECT_FALSE(reply.isDeliveryReceipt());
        EXPECT_EQ(reply.destinationAddr, "0212345678");
        replies.push_back(reply.sourceAddr + " " +
                          std::string(reply.shortMessage.begin(), reply.shortMessage.end()));
    }
    // Delays may swap the two replies, so they are sorted before comparing.
    std::sort(replies.begin(), replies.end());
    EXPECT_EQ(replies, (std::vector<std::string>{"01012345671 Thanks! id:2 stat:DELIVRD",
                                                 "01012345673 Thanks! id:4 stat:DELIVRD"}));
}

TEST_F(ReceiptDeskTest, a_reply_leaves_just_before_its_messages_receipt) {
    options_.replyEvery = 1;
    accept("01012345671");
    desk_.releaseDue(start_ + 1s);
    const std::vector<DeliverSm> sent = takeAll();
    // Message 1 is not a multiple of three, so its one receipt and the reply make two.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_FALSE(sent[0].isDeliveryReceipt());
    EXPECT_TRUE(sent[1].isDeliveryReceipt());
}

TEST_F(ReceiptDeskTest, keeps_each_system_ids_receipts_apart_and_takes_one_given_back_again) {
    accept("01012345670");
    desk_.releaseDue(start_ + 1s);
    EXPECT_FALSE(desk_.takeReady("other"));
    auto outgoing = desk_.takeReady("sendrik");
    ASSERT_TRUE(outgoing);
    // Copied before the move below, to check that the same deliver_sm comes back unchanged.
    const DeliverSm receipt = outgoing->deliver;
    desk_.giveBack(std::move(*outgoing), start_ + 2s);
    EXPECT_FALSE(desk_.takeReady("sendrik")) << "not before its new time";
    desk_.releaseDue(start_ + 2s);
    EXPECT_EQ(takeAll(), std::vector<DeliverSm>{receipt});
}

}  // namespace
