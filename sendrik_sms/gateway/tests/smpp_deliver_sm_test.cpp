/*
 * Checks the deliver_sm body codec against octets written out by hand, and then against damaged
 * bodies. Encoding and decoding are compared with the same expected bytes, so a mistake made alike
 * in both directions still shows. The rest covers how a receipt is told from an ordinary message
 * and how optional parameters behind the fixed fields are read, where broken input must raise
 * PduError.
 */
#include "sendrik/gateway/smpp_deliver_sm.h"

#include <gtest/gtest.h>

namespace {

using namespace sendrik::smpp;
using Bytes = std::vector<std::uint8_t>;

// Builds a C-octet string, which ends with a NUL; an empty text is therefore the single octet 0.
Bytes text(const std::string& s) {
    Bytes out(s.begin(), s.end());
    out.push_back(0);
    return out;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A receipt as an SMSC sends it: source the handset, destination our
// number, esm_class 0x04, the text and both receipt parameters.
TEST(SmppDeliverSm, receipt_body_byte_for_byte) {
    DeliverSm deliver;
    deliver.sourceAddr = "0101";
    deliver.destinationAddr = "02";
    deliver.esmClass = esm_class::kDeliveryReceipt;
    deliver.shortMessage = Bytes{'s', 't', 'a', 't', ':', 'D'};
    deliver.receiptedMessageId = "1f";
    deliver.messageState = message_state::kDelivered;
    // The 6 closing the fixed part is sm_length, the size of "stat:D". Each parameter follows as a
    // two octet tag, a two octet length and the value: 0x001E with length 3 for "1f" and its NUL,
    // then 0x0427 with length 1 and value 2 for delivered.
    const Bytes expected = concat({text(""),
                                   {0, 0},
                                   text("0101"),
                                   {0, 0},
                                   text("02"),
                                   {0x04, 0, 0},
                                   text(""),
                                   text(""),
                                   {0, 0, 0, 0, 6},
                                   deliver.shortMessage,
                                   {0x00, 0x1E, 0, 3},
                                   text("1f"),
                                   {0x04, 0x27, 0, 1, 2}});
    EXPECT_EQ(encodeBody(deliver), expected);
    EXPECT_EQ(decodeDeliverSm(expected), deliver);
    EXPECT_TRUE(decodeDeliverSm(expected).isDeliveryReceipt());
}

TEST(SmppDeliverSm, message_from_a_handset_is_no_receipt) {
    DeliverSm deliver;
    deliver.sourceAddr = "0101";
    deliver.shortMessage = Bytes{'o', 'k'};
    const DeliverSm decoded = decodeDeliverSm(encodeBody(deliver));
    EXPECT_FALSE(decoded.isDeliveryReceipt());
    EXPECT_EQ(decoded.messageOctets(), deliver.shortMessage);
}

// Other esm_class bits (messaging mode, UDHI) do not change the type.
TEST(SmppDeliverSm, receipt_bit_is_read_within_the_message_type) {
    DeliverSm deliver;
    // 0x44 is 0x40 plus 0x04. The message type sits in bits 2 to 5, so the 0x40 must drop out and
    // 0x04 remain; comparing the whole octet with 0x04 would miss this receipt.
    deliver.esmClass = 0x44;  // UDHI and a receipt
    EXPECT_TRUE(deliver.isDeliveryReceipt());
    deliver.esmClass = 0x08;  // SME delivery acknowledgement
    EXPECT_FALSE(deliver.isDeliveryReceipt());
}

TEST(SmppDeliverSm, receipted_id_without_its_nul_is_taken) {
    DeliverSm deliver;
    Bytes body = encodeBody(deliver);
    // The length of 2 covers just "ab". The decoder has to go by that length and must not demand a
    // terminator.
    const Bytes tlv = {0x00, 0x1E, 0, 2, 'a', 'b'};
    body.insert(body.end(), tlv.begin(), tlv.end());
    EXPECT_EQ(decodeDeliverSm(body).receiptedMessageId, "ab");
}

struct BadBody {
    const char* name;
    // Octets put behind a valid body, where the optional parameters begin.
    Bytes tail;
};

class SmppDeliverSmBad : public testing::TestWithParam<BadBody> {};

TEST_P(SmppDeliverSmBad, is_a_protocol_error) {
    Bytes body = encodeBody(DeliverSm{});
    body.insert(body.end(), GetParam().tail.begin(), GetParam().tail.end());
    EXPECT_THROW(decodeDeliverSm(body), PduError);
}

// The state parameter must be exactly one octet long, so length 2 fails although both octets are
// there. The second row announces 9 octets and brings one; the third stops inside the four octets
// of tag and length.
INSTANTIATE_TEST_SUITE_P(
    Bodies, SmppDeliverSmBad,
    testing::Values(BadBody{"message_state_of_two_octets", {0x04, 0x27, 0, 2, 2, 2}},
                    BadBody{"parameter_longer_than_the_body", {0x04, 0x24, 0, 9, 1}},
                    BadBody{"half_a_parameter_header", {0x04}}),
    [](const testing::TestParamInfo<BadBody>& info) { return std::string(info.param.name); });

TEST(SmppDeliverSm, truncated_body_is_a_protocol_error) {
    Bytes body = encodeBody(DeliverSm{});
    // Takes away the last octets of a body that was valid, so the decoder runs out before the
    // fixed fields are complete.
    body.resize(body.size() - 3);
    EXPECT_THROW(decodeDeliverSm(body), PduError);
}

TEST(SmppDeliverSm, response_body_is_an_empty_message_id) {
    // The message_id field is unused in this response but still present, as one NUL.
    EXPECT_EQ(deliverSmRespBody(), Bytes{0});
}

}  // namespace
