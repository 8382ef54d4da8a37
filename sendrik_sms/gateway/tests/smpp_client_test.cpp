#include "sendrik/gateway/smpp_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>

#include "scripted_transport.h"
#include "sendrik/sms_gateway.h"

namespace {

using namespace sendrik::smpp;
using sendrik::GatewayError;
using sendrik::gateway::ITransport;
using sendrik::gateway::SmppClient;
using namespace gateway_test;
using testing::HasSubstr;
using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

class SmppClientScript : public testing::Test {
  protected:
    SmppClient client(std::deque<Step> script) {
        // The 50 ms response timeout appears word for word in the error text expected by the
        // silent_server row, so the two must change together.
        return SmppClient(std::make_unique<ScriptedTransport>(std::move(script), sent_),
                          std::chrono::milliseconds(50));
    }

    // A client bound with bindCommand, which the script's first step answers.
    SmppClient bound(std::uint32_t bindCommand, std::deque<Step> script) {
        script.push_front(arrives({bindCommand | command::kResponseBit, 0, 1, {'s', 0}}));
        SmppClient session = client(std::move(script));
        EXPECT_EQ(session.bind(bindCommand, BindTransmitter{}), status::kOk);
        return session;
    }

    // The PDUs the client sent, in order.
    std::vector<Pdu> sentPdus() const {
        // A fresh framer decodes the whole buffer from its start, so the call can be repeated
        // within a test and sees everything sent so far, by every client of that test.
        PduFramer framer;
        framer.append(sent_);
        std::vector<Pdu> pdus;
        while (auto pdu = framer.next()) pdus.push_back(*pdu);
        return pdus;
    }

    // Lives in the fixture and so outlives the clients, which are locals of the test bodies and
    // write into it through a reference.
    Bytes sent_;
    SubmitSm submit_ = [] {
        SubmitSm submit;
        submit.destinationAddr = "01012345678";
        submit.shortMessage = {'h', 'i'};
        return submit;
    }();
};

TEST_F(SmppClientScript, bind_sends_bind_transmitter_and_returns_the_status) {
    // The refusal is returned as a plain status and does not raise an error; the sequence number 1
    // matches the client's first request.
    auto session =
        client({arrives({command::kBindTransmitterResp, status::kInvalidPassword, 1, {}})});
    EXPECT_EQ(session.bindTransmitter({"id", "pw", "", 0x34, 0, 0, ""}), status::kInvalidPassword);
    auto pdus = sentPdus();
    ASSERT_EQ(pdus.size(), 1u);
    EXPECT_EQ(pdus[0].commandId, command::kBindTransmitter);
    EXPECT_EQ(decodeBindTransmitter(pdus[0].body).password, "pw");
}

TEST_F(SmppClientScript, answers_enquire_link_while_waiting_for_a_submit_response) {
    // The server numbers its own requests, so 99 has nothing to do with the client's count. The
    // answer must echo it, and the submit keeps waiting for its response with number 1.
    auto session = client({arrives({command::kEnquireLink, 0, 99, {}}),
                           arrives({command::kSubmitSmResp, 0, 1, encodeBody(SubmitSmResp{"7"})})});
    EXPECT_EQ(session.submit(submit_), status::kOk);
    auto pdus = sentPdus();
    ASSERT_EQ(pdus.size(), 2u);
    EXPECT_EQ(pdus[0].commandId, command::kSubmitSm);
    EXPECT_EQ(pdus[1], (Pdu{command::kEnquireLinkResp, 0, 99, {}}));
}

TEST_F(SmppClientScript, a_deliver_sm_to_a_transmitter_is_in_the_wrong_bind_state) {
    auto session =
        bound(command::kBindTransmitter, {arrives({command::kDeliverSm, 0, 40, {}}),
                                          arrives({command::kSubmitSmResp, 0x45, 2, {}})});
    EXPECT_EQ(session.state(), sendrik::gateway::BindState::BoundTransmitter);
    EXPECT_EQ(session.submit(submit_), 0x45u);
    EXPECT_EQ(sentPdus().back(), (Pdu{command::kDeliverSmResp, status::kIncorrectBindStatus, 40,
                                      deliverSmRespBody()}));
}

TEST_F(SmppClientScript, nacks_a_request_no_esme_takes_and_keeps_waiting) {
    auto session = client(
        {arrives({command::kQuerySm, 0, 40, {}}), arrives({command::kSubmitSmResp, 0x45, 1, {}})});
    EXPECT_EQ(session.submit(submit_), 0x45u);
    EXPECT_EQ(sentPdus().back(), (Pdu{command::kGenericNack, status::kInvalidCommandId, 40, {}}));
}

TEST_F(SmppClientScript, an_unbind_before_the_bind_is_in_the_wrong_bind_state) {
    auto session = client({arrives({command::kUnbind, 0, 5, {}}), kTimeout});
    EXPECT_TRUE(session.serveRequest(std::chrono::steady_clock::now()));
    EXPECT_EQ(sentPdus().back(), (Pdu{command::kUnbindResp, status::kIncorrectBindStatus, 5, {}}));
    EXPECT_EQ(session.state(), sendrik::gateway::BindState::Open);
}

TEST_F(SmppClientScript, generic_nack_to_our_request_is_its_status) {
    auto session = client({arrives({command::kGenericNack, status::kInvalidCommandLength, 1, {}})});
    EXPECT_EQ(session.submit(submit_), status::kInvalidCommandLength);
}

TEST_F(SmppClientScript, generic_nack_with_status_zero_refuses_a_submit) {
    // Passed on unchanged, status 0 would look like an accepted message. The client therefore
    // turns it into kInvalidCommandId.
    auto session = client({arrives({command::kGenericNack, status::kOk, 1, {}})});
    EXPECT_EQ(session.submit(submit_), status::kInvalidCommandId);
}

TEST_F(SmppClientScript, generic_nack_with_status_zero_refuses_the_bind) {
    auto session = client({arrives({command::kGenericNack, status::kOk, 1, {}})});
    EXPECT_EQ(session.bindTransmitter(BindTransmitter{}), status::kInvalidCommandId);
}

TEST_F(SmppClientScript, sequence_numbers_advance_per_request) {
    // The responses are numbered 1 and 2 in advance; a client that reused a number would fail on
    // the second submit.
    auto session = client(
        {arrives({command::kSubmitSmResp, 0, 1, {}}), arrives({command::kSubmitSmResp, 0, 2, {}})});
    session.submit(submit_);
    session.submit(submit_);
    auto pdus = sentPdus();
    EXPECT_EQ(pdus[0].sequenceNumber, 1u);
    EXPECT_EQ(pdus[1].sequenceNumber, 2u);
}

TEST_F(SmppClientScript, unbind_from_the_server_is_acknowledged_and_fails_the_request) {
    auto session = bound(command::kBindTransmitter, {arrives({command::kUnbind, 0, 5, {}})});
    try {
        session.submit(submit_);
        FAIL() << "expected an error";
    } catch (const GatewayError& error) {
        EXPECT_THAT(error.what(), HasSubstr("ended the session"));
    }
    EXPECT_EQ(sentPdus().back(), (Pdu{command::kUnbindResp, 0, 5, {}}));
    EXPECT_EQ(session.state(), sendrik::gateway::BindState::Closed);
}

TEST_F(SmppClientScript, unbind_waits_for_its_response_and_never_throws) {
    // Both clients write to the same buffer, so the final count of two is one unbind from each.
    // The second finds the connection closed, which unbind has to swallow.
    client({arrives({command::kUnbindResp, 0, 1, {}})}).unbind();
    client({kClose}).unbind();
    EXPECT_EQ(sentPdus().size(), 2u);
}

Pdu deliverPdu(std::uint32_t sequence, std::uint8_t esmClass) {
    DeliverSm deliver;
    deliver.sourceAddr = "01012345678";
    deliver.esmClass = esmClass;
    deliver.receiptedMessageId = "A0";
    return {command::kDeliverSm, 0, sequence, encodeBody(deliver)};
}

// What the deliver handler does with the one deliver_sm of the script, and the
// answer the SMSC then gets.
struct Delivery {
    const char* name;
    Pdu arriving;
    // What the handler returns: true for taken, false for not now. It has no effect in the row
    // where the body cannot be read, as the handler is not called there.
    bool handlerTakes;
    int handlerCalls;
    std::uint32_t answerStatus;
};

class SmppClientDelivery : public SmppClientScript, public testing::WithParamInterface<Delivery> {};

TEST_P(SmppClientDelivery, answers_a_deliver_sm_only_after_the_handler_returns) {
    auto session = bound(command::kBindTransceiver, {arrives(GetParam().arriving), kTimeout});
    int calls = 0;
    session.onDeliver([&](const DeliverSm& deliver) {
        ++calls;
        EXPECT_EQ(deliver.sourceAddr, "01012345678");
        // Nothing is answered while the handler keeps the delivery.
        EXPECT_EQ(sentPdus().size(), 1u);
        return GetParam().handlerTakes;
    });
    EXPECT_TRUE(session.serveRequest(std::chrono::steady_clock::now()));
    EXPECT_EQ(calls, GetParam().handlerCalls);
    ASSERT_EQ(sentPdus().size(), 2u);
    EXPECT_EQ(sentPdus()[1],
              (Pdu{command::kDeliverSmResp, GetParam().answerStatus, 7, deliverSmRespBody()}));
    EXPECT_FALSE(session.serveRequest(std::chrono::steady_clock::now()));
}

INSTANTIATE_TEST_SUITE_P(
    Deliveries, SmppClientDelivery,
    testing::Values(Delivery{"receipt_taken", deliverPdu(7, esm_class::kDeliveryReceipt), true, 1,
                             status::kOk},
                    Delivery{"reply_taken", deliverPdu(7, 0), true, 1, status::kOk},
                    Delivery{"not_taken_now_comes_again_later",
                             deliverPdu(7, esm_class::kDeliveryReceipt), false, 1, 0x64},
                    Delivery{"unreadable_is_refused_for_good",
                             Pdu{command::kDeliverSm, 0, 7, {'x'}}, true, 0, 0x65}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmppClientScript, a_handler_that_fails_leaves_the_deliver_sm_unanswered) {
    auto session =
        bound(command::kBindReceiver, {arrives(deliverPdu(7, esm_class::kDeliveryReceipt))});
    session.onDeliver([](const DeliverSm&) -> bool { throw std::runtime_error("disk full"); });
    EXPECT_THROW(session.serveRequest(std::chrono::steady_clock::now()), std::runtime_error);
    EXPECT_EQ(sentPdus().size(), 1u);  // the bind alone
}

TEST_F(SmppClientScript, a_response_while_serving_requests_is_unexpected) {
    // serveRequest has no request of its own outstanding, so a response can match nothing and is
    // an error.
    auto session = client({arrives({command::kSubmitSmResp, 0, 3, {}})});
    EXPECT_THROW(session.serveRequest(std::chrono::steady_clock::now()), GatewayError);
}

TEST_F(SmppClientScript, binds_as_receiver_or_transceiver_with_the_same_body) {
    // The body is a system_id of "s" with its NUL. The client must accept the response that
    // belongs to the command it was given, here the transceiver one.
    auto session = client({arrives({command::kBindTransceiverResp, 0, 1, {'s', 0}})});
    EXPECT_EQ(session.bind(command::kBindTransceiver, {"id", "pw", "", 0x34, 0, 0, ""}),
              status::kOk);
    EXPECT_EQ(sentPdus()[0].commandId, command::kBindTransceiver);
    EXPECT_EQ(decodeBindTransmitter(sentPdus()[0].body).systemId, "id");
}

// Answers each enquire_link the client sends; nothing else ever comes.
class EnquireAnswering : public ReplyingTransport {
  public:
    explicit EnquireAnswering(Bytes& sent) : sent_(sent) {}
    void send(std::span<const std::uint8_t> octets, Deadline) override {
        sent_.insert(sent_.end(), octets.begin(), octets.end());
        framer_.append(octets);
        while (auto pdu = framer_.next())
            reply({command::kEnquireLinkResp, 0, pdu->sequenceNumber, {}});
    }

  private:
    Bytes& sent_;
    PduFramer framer_;
};

TEST_F(SmppClientScript, a_quiet_link_gets_enquire_link_and_its_answer_is_kept_from_the_caller) {
    SmppClient session(std::make_unique<EnquireAnswering>(sent_), 200ms, 1s);
    EXPECT_FALSE(session.serveRequest(std::chrono::steady_clock::now() + 1500ms));
    const auto pdus = sentPdus();
    ASSERT_EQ(pdus.size(), 1u);
    EXPECT_EQ(pdus[0].commandId, command::kEnquireLink);
    EXPECT_NE(session.state(), sendrik::gateway::BindState::Closed);
}

TEST_F(SmppClientScript, an_enquire_link_without_an_answer_ends_the_session) {
    auto session = SmppClient(
        std::make_unique<ScriptedTransport>(std::deque<Step>{kTimeout}, sent_), 100ms, 1s);
    try {
        session.serveRequest(std::chrono::steady_clock::now() + 5s);
        FAIL() << "expected the session to end";
    } catch (const GatewayError& error) {
        EXPECT_THAT(error.what(),
                    HasSubstr("no response from the SMS server to enquire_link within 100 ms"));
    }
    EXPECT_EQ(sentPdus().at(0).commandId, command::kEnquireLink);
    EXPECT_EQ(session.state(), sendrik::gateway::BindState::Closed);
}

TEST(SmppCommands, every_message_names_the_pdu) {
    EXPECT_EQ(commandName(command::kBindTransceiver), "bind_transceiver");
    EXPECT_EQ(commandName(command::kDeliverSmResp), "deliver_sm_resp");
    EXPECT_EQ(commandName(command::kDataSm), "data_sm");
    EXPECT_EQ(commandName(0x00000042), "command 0x00000042");
}

// A script that breaks a submit, and a part of the error text it must produce.
struct Failure {
    const char* name;
    std::deque<Step> script;
    const char* message;
};

class SmppClientFailure : public SmppClientScript, public testing::WithParamInterface<Failure> {};

TEST_P(SmppClientFailure, raises_a_gateway_error_with_a_clear_text) {
    auto session = client(GetParam().script);
    try {
        session.submit(submit_);
        FAIL() << "expected an error";
    } catch (const GatewayError& error) {
        EXPECT_THAT(error.what(), HasSubstr(GetParam().message));
    }
}

// In closed_mid_pdu the header announces 20 octets and the connection closes after five. The two
// length rows send no complete PDU: 0x7FFFFFFF and 8, which is below the 16 octet header, must
// fail on the length itself. The wrong_sequence row answers 9 where 1 is awaited, and the last row
// holds "42" without its NUL.
INSTANTIATE_TEST_SUITE_P(
    Scripts, SmppClientFailure,
    testing::Values(
        Failure{"silent_server",
                {kTimeout},
                "no response from the SMS server to submit_sm within 50 ms"},
        Failure{"connection_closed", {kClose}, "the SMS server closed the connection"},
        Failure{
            "closed_mid_pdu", {arrivesRaw({0, 0, 0, 20, 0x80}), kClose}, "closed the connection"},
        Failure{"huge_length", {arrivesRaw({0x7F, 0xFF, 0xFF, 0xFF})}, "protocol error"},
        Failure{"length_below_header", {arrivesRaw({0, 0, 0, 8, 0, 0, 0, 0})}, "protocol error"},
        Failure{"wrong_sequence",
                {arrives({command::kSubmitSmResp, 0, 9, {}})},
                "unexpected submit_sm_resp (sequence 9)"},
        Failure{"wrong_response",
                {arrives({command::kBindTransmitterResp, 0, 1, {}})},
                "unexpected bind_transmitter_resp"},
        Failure{"unterminated_message_id",
                {arrives({command::kSubmitSmResp, 0, 1, {'4', '2'}})},
                "protocol error"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
