/*
 * Checks the SMPP wire format from both ends. The first tests encode a header or body, compare it
 * with octets written by hand and decode it again; further ones make sure that the encoder refuses
 * oversized fields and the decoder refuses malformed bodies. The framer tests then cover how a
 * byte stream is cut into PDUs: octets are appended in whatever pieces arrive, and next gives a
 * PDU once it is whole. Both layers report bad input as PduError.
 */
#include "sendrik/gateway/smpp_pdu.h"

#include <gtest/gtest.h>

#include "sendrik/gateway/pdu_framer.h"

namespace {

using namespace sendrik::smpp;
using Bytes = std::vector<std::uint8_t>;

Bytes bytes(std::initializer_list<int> values) {
    return Bytes(values.begin(), values.end());
}

// Without the NUL it makes a field that runs on to the end of the body, as the malformed rows
// need.
Bytes text(const std::string& s, bool withNul = true) {
    Bytes out(s.begin(), s.end());
    if (withNul) out.push_back(0);
    return out;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST(SmppPdu, header_is_big_endian_with_the_total_length_first) {
    Pdu pdu{command::kEnquireLink, 0, 0x01020304, {}};
    // The length of 16 counts the whole PDU, its own four octets included. The sequence number
    // 0x01020304 has four different octets, so a wrong byte order cannot go unnoticed.
    EXPECT_EQ(encodePdu(pdu), bytes({0, 0, 0, 16, 0, 0, 0, 0x15, 0, 0, 0, 0, 1, 2, 3, 4}));
    EXPECT_EQ(decodePdu(encodePdu(pdu)), pdu);
}

TEST(SmppPdu, bind_transmitter_body_byte_for_byte) {
    BindTransmitter bind{"sendrik", "pw", "VMA", 0x34, 1, 2, ""};
    // The last 0 is the NUL of the empty final field, after the three single octet values 0x34, 1
    // and 2.
    Bytes expected = concat({text("sendrik"), text("pw"), text("VMA"), bytes({0x34, 1, 2, 0})});
    EXPECT_EQ(encodeBody(bind), expected);
    EXPECT_EQ(decodeBindTransmitter(expected), bind);
}

TEST(SmppPdu, submit_sm_body_byte_for_byte) {
    SubmitSm submit;
    submit.sourceAddrNpi = 1;
    submit.sourceAddr = "0212345678";
    submit.destAddrNpi = 1;
    submit.destinationAddr = "01012345678";
    submit.dataCoding = 8;
    // The text holds a zero octet, which shows that the short message is delimited by sm_length
    // (2) and not by a NUL.
    submit.shortMessage = bytes({0xAC, 0x00});
    Bytes expected = concat({bytes({0, 0, 1}), text("0212345678"), bytes({0, 1}),
                             text("01012345678"), bytes({0, 0, 0, 0, 0, 0, 0, 8, 0, 2, 0xAC, 0})});
    EXPECT_EQ(encodeBody(submit), expected);
    EXPECT_EQ(decodeSubmitSm(expected), submit);
}

TEST(SmppPdu, long_text_travels_as_message_payload_parameter) {
    SubmitSm submit;
    submit.destinationAddr = "1";
    submit.messagePayload = Bytes(300, 'x');
    Bytes body = encodeBody(submit);
    // 305 is one octet of sm_length, two of tag, two of length and 300 of text. The length 0x012C
    // is 300, and sm_length stays 0 because the text travels in the parameter.
    Bytes tail(body.end() - 305, body.end());
    Bytes expected = concat({bytes({0 /* sm_length */, 0x04, 0x24, 0x01, 0x2C}), Bytes(300, 'x')});
    EXPECT_EQ(tail, expected);
    EXPECT_EQ(decodeSubmitSm(body).messageOctets(), Bytes(300, 'x'));
}

TEST(SmppPdu, responses_with_an_error_status_may_have_an_empty_body) {
    EXPECT_EQ(decodeSubmitSmResp({}).messageId, "");
    EXPECT_EQ(decodeBindTransmitterResp({}).systemId, "");
    EXPECT_EQ(decodeSubmitSmResp(text("abc")).messageId, "abc");
    // sc_interface_version may follow the system_id of a bind response.
    EXPECT_EQ(
        decodeBindTransmitterResp(concat({text("SMSC"), bytes({0x02, 0x10, 0, 1, 0x34})})).systemId,
        "SMSC");
}

TEST(SmppPdu, encoder_refuses_fields_beyond_their_protocol_maximum) {
    // The limits count the terminating NUL: system_id has room for 15 characters, the password for
    // 8 and an address for 20, so 16, 9 and 21 are each one too many. A short message has no NUL
    // and ends at 254 octets.
    EXPECT_THROW(encodeBody(BindTransmitter{std::string(16, 'a'), "", "", 0x34, 0, 0, ""}),
                 PduError);
    EXPECT_THROW(encodeBody(BindTransmitter{"a", "123456789", "", 0x34, 0, 0, ""}), PduError);
    SubmitSm submit;
    submit.destinationAddr = std::string(21, '1');
    EXPECT_THROW(encodeBody(submit), PduError);
    // Back to a valid address, so that the next throw can come from the message length alone.
    submit.destinationAddr = "1";
    submit.shortMessage = Bytes(255, 'x');
    EXPECT_THROW(encodeBody(submit), PduError);
}

struct MalformedBody {
    const char* name;
    Bytes body;
};

class MalformedSubmitSm : public testing::TestWithParam<MalformedBody> {};

// A valid start up to and including the destination address. Ten more octets, from esm_class to
// sm_length, complete the fixed part when the two time fields are empty.
Bytes submitHead() {
    return concat({bytes({0, 0, 0}), text("1"), bytes({0, 0}), text("2")});
}

TEST_P(MalformedSubmitSm, is_a_pdu_error) {
    EXPECT_THROW(decodeSubmitSm(GetParam().body), PduError);
}

// Rows that share the valid head fail for what follows it. Eight octets stop before sm_length,
// which is the tenth. An sm_length of 10 with one octet behind it overruns the body, whereas 255
// is refused though all 255 octets are present, since 254 is the maximum. In the last row text and
// payload are each well formed, but a message may not carry both.
INSTANTIATE_TEST_SUITE_P(
    Bodies, MalformedSubmitSm,
    testing::Values(
        MalformedBody{"empty", {}},
        MalformedBody{"service_type_unterminated", text("ABCDEFGH", false)},
        MalformedBody{"address_without_nul",
                      concat({bytes({0, 0, 0}), text("123456789012345678901234", false)})},
        MalformedBody{"ends_before_sm_length",
                      concat({submitHead(), bytes({0, 0, 0, 0, 0, 0, 0, 0})})},
        MalformedBody{"sm_length_beyond_body",
                      concat({submitHead(), bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 'a'})})},
        MalformedBody{
            "sm_length_255",
            concat({submitHead(), bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 255}), Bytes(255, 'a')})},
        MalformedBody{"parameter_longer_than_body",
                      concat({submitHead(),
                              bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x04, 0x24, 0xFF, 0xFF, 1})})},
        MalformedBody{"parameter_header_cut",
                      concat({submitHead(), bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x04})})},
        MalformedBody{"short_message_and_payload",
                      concat({submitHead(),
                              bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 'a', 0x04, 0x24, 0, 1, 'b'})})}),
    [](const auto& info) { return std::string(info.param.name); });

class Framer : public testing::Test {
  protected:
    PduFramer framer_;
};

TEST_F(Framer, waits_for_a_whole_pdu_fed_byte_by_byte) {
    Bytes frame = encodePdu({command::kSubmitSmResp, 0, 7, text("42")});
    // The bound i + 1 leaves out the last octet, so every prefix of the frame must give no PDU.
    // The last octet is then fed on its own and completes it.
    for (std::size_t i = 0; i + 1 < frame.size(); ++i) {
        framer_.append(std::span(frame).subspan(i, 1));
        ASSERT_FALSE(framer_.next()) << "after " << i + 1 << " octets";
    }
    framer_.append(std::span(frame).last(1));
    auto pdu = framer_.next();
    ASSERT_TRUE(pdu);
    EXPECT_EQ(pdu->sequenceNumber, 7u);
    EXPECT_EQ(framer_.pending(), 0u);
}

TEST_F(Framer, takes_several_pdus_from_one_read) {
    // The two trailing octets are the beginning of a third PDU. They are too few to hold even a
    // length, so next gives nothing and they stay pending for the following read.
    Bytes both = concat({encodePdu({command::kEnquireLink, 0, 1, {}}),
                         encodePdu({command::kUnbind, 0, 2, {}}), bytes({0, 0})});
    framer_.append(both);
    EXPECT_EQ(framer_.next()->commandId, command::kEnquireLink);
    EXPECT_EQ(framer_.next()->commandId, command::kUnbind);
    EXPECT_FALSE(framer_.next());
    EXPECT_EQ(framer_.pending(), 2u);
}

struct BadLength {
    const char* name;
    Bytes prefix;
};

class FramerBadLength : public testing::TestWithParam<BadLength> {};

// The length alone condemns the stream: nothing more is read or buffered.
TEST_P(FramerBadLength, fails_as_soon_as_the_length_is_known) {
    PduFramer framer;
    framer.append(GetParam().prefix);
    EXPECT_THROW(framer.next(), PduError);
}

// 15 is one below the header size, the smallest PDU there can be. 0x00010201 is 66049, which
// exceeds the cap on a PDU's length.
INSTANTIATE_TEST_SUITE_P(Lengths, FramerBadLength,
                         testing::Values(BadLength{"zero", bytes({0, 0, 0, 0})},
                                         BadLength{"shorter_than_header", bytes({0, 0, 0, 15})},
                                         BadLength{"above_cap", bytes({0, 1, 2, 1})},
                                         BadLength{"huge", bytes({0xFF, 0xFF, 0xFF, 0xFF})}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SmppPdu, decode_rejects_a_length_that_disagrees_with_the_frame) {
    // The length field still says 16 while the frame is now 17 octets long. The second call passes
    // three octets, fewer than the length field itself.
    Bytes frame = encodePdu({command::kEnquireLink, 0, 1, {}});
    frame.push_back(0);
    EXPECT_THROW(decodePdu(frame), PduError);
    EXPECT_THROW(decodePdu(bytes({0, 0, 0})), PduError);
}

}  // namespace
