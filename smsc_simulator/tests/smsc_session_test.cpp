#include "smsc_session.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "sendrik/gateway/pdu_framer.h"

namespace {

using namespace sendrik::smpp;
using smsc::AcceptedMessage;
using smsc::SimulatorOptions;
using smsc::SmscSession;

class SmscSessionTest : public testing::Test {
  protected:
    SmscSessionTest() { options_.refusals["01099999999"] = 0x45; }

    // Sends one request and returns the one PDU that answers it.
    Pdu exchange(const Pdu& request) {
        PduFramer framer;
        framer.append(session().receive(encodePdu(request)));
        auto reply = framer.next();
        EXPECT_TRUE(reply);
        EXPECT_FALSE(framer.next()) << "one answer per request";
        return reply.value_or(Pdu{});
    }

    Pdu bind(const std::string& systemId = "sendrik", const std::string& password = "pw") {
        BindTransmitter body{systemId, password, "", 0x34, 0, 0, ""};
        return exchange({command::kBindTransmitter, 0, 1, encodeBody(body)});
    }

    Pdu submit(const std::string& destination, std::vector<std::uint8_t> octets,
               std::uint8_t dataCoding = 0) {
        SubmitSm body;
        body.sourceAddr = "0212345678";
        body.destinationAddr = destination;
        body.dataCoding = dataCoding;
        body.shortMessage = std::move(octets);
        return exchange({command::kSubmitSm, 0, 2, encodeBody(body)});
    }

    SmscSession& session() {
        if (!session_) {
            session_ = std::make_unique<SmscSession>(options_, [this](const AcceptedMessage& m) {
                if (failRecording_) throw std::runtime_error("disk full");
                accepted_.push_back(m);
            });
        }
        return *session_;
    }

    SimulatorOptions options_;
    std::unique_ptr<SmscSession> session_;
    std::vector<AcceptedMessage> accepted_;
    bool failRecording_ = false;
};

TEST_F(SmscSessionTest, accepts_a_submit_after_bind_and_reports_the_decoded_text) {
    EXPECT_EQ(bind().commandStatus, status::kOk);
    Pdu resp = submit("01012345678", {0xD5, 0x5C, 0xAE, 0x00}, 8);
    EXPECT_EQ(resp.commandId, command::kSubmitSmResp);
    EXPECT_EQ(resp.commandStatus, status::kOk);
    EXPECT_EQ(resp.sequenceNumber, 2u);
    EXPECT_EQ(decodeSubmitSmResp(resp.body).messageId, "1");
    ASSERT_EQ(accepted_.size(), 1u);
    EXPECT_EQ(accepted_[0].destination, "01012345678");
    EXPECT_EQ(accepted_[0].source, "0212345678");
    EXPECT_EQ(accepted_[0].dataCoding, 8);
    EXPECT_EQ(accepted_[0].text, "한글");
}

TEST_F(SmscSessionTest, refuses_configured_destinations_without_recording) {
    bind();
    EXPECT_EQ(submit("01099999999", {'x'}).commandStatus, 0x45u);
    EXPECT_EQ(submit("", {'x'}).commandStatus, status::kInvalidDestinationAddress);
    EXPECT_TRUE(accepted_.empty());
}

TEST_F(SmscSessionTest, throttles_submits_beyond_the_rate_without_recording_them) {
    options_.throttleRate = 2;
    bind();
    std::vector<std::uint32_t> statuses;
    for (const char* to : {"0101", "0102", "0103", "0104"}) {
        statuses.push_back(submit(to, {'x'}).commandStatus);
    }
    EXPECT_EQ(statuses, (std::vector<std::uint32_t>{0, 0, 0x58, 0x58}));
    EXPECT_EQ(accepted_.size(), 2u);
}

TEST_F(SmscSessionTest, a_message_it_cannot_record_is_not_accepted) {
    bind();
    failRecording_ = true;
    EXPECT_EQ(submit("01012345678", {'x'}).commandStatus, status::kSystemError);
}

TEST_F(SmscSessionTest, submit_before_bind_and_a_second_bind_are_refused) {
    EXPECT_EQ(submit("01012345678", {'x'}).commandStatus, status::kIncorrectBindStatus);
    EXPECT_EQ(bind().commandStatus, status::kOk);
    EXPECT_EQ(bind().commandStatus, status::kAlreadyBound);
}

TEST_F(SmscSessionTest, checks_credentials_when_configured) {
    options_.systemId = "sendrik";
    options_.password = "pw";
    EXPECT_EQ(bind("other", "pw").commandStatus, status::kInvalidSystemId);
    EXPECT_EQ(bind("sendrik", "nope").commandStatus, status::kInvalidPassword);
    Pdu resp = bind("sendrik", "pw");
    EXPECT_EQ(resp.commandStatus, status::kOk);
    EXPECT_EQ(decodeBindTransmitterResp(resp.body).systemId, "SMSCSIM");
}

TEST_F(SmscSessionTest, answers_enquire_link_unbind_and_nacks_the_rest) {
    EXPECT_EQ(exchange({command::kEnquireLink, 0, 7, {}}),
              (Pdu{command::kEnquireLinkResp, 0, 7, {}}));
    EXPECT_EQ(exchange({0x00000103 /* data_sm */, 0, 8, {}}),
              (Pdu{command::kGenericNack, status::kInvalidCommandId, 8, {}}));
    EXPECT_FALSE(session().finished());
    EXPECT_EQ(exchange({command::kUnbind, 0, 9, {}}), (Pdu{command::kUnbindResp, 0, 9, {}}));
    EXPECT_TRUE(session().finished());
}

TEST_F(SmscSessionTest, malformed_body_is_refused_and_the_session_goes_on) {
    bind();
    Pdu resp = exchange({command::kSubmitSm, 0, 3, {'n', 'o', 'n', 'u', 'l'}});
    EXPECT_EQ(resp.commandStatus, status::kInvalidCommandLength);
    EXPECT_EQ(submit("01012345678", {'o', 'k'}).commandStatus, status::kOk);
}

TEST_F(SmscSessionTest, impossible_command_length_ends_the_connection) {
    std::vector<std::uint8_t> huge{0x7F, 0, 0, 0, 0, 0, 0, 4};
    EXPECT_THROW(session().receive(huge), PduError);
}

TEST_F(SmscSessionTest, answers_every_pdu_of_one_read_and_ignores_responses) {
    bind();
    std::vector<std::uint8_t> octets = encodePdu({command::kEnquireLink, 0, 1, {}});
    auto resp = encodePdu({command::kEnquireLinkResp, 0, 5, {}});
    auto second = encodePdu({command::kEnquireLink, 0, 2, {}});
    octets.insert(octets.end(), resp.begin(), resp.end());
    octets.insert(octets.end(), second.begin(), second.end());
    PduFramer framer;
    framer.append(session().receive(octets));
    EXPECT_EQ(framer.next()->sequenceNumber, 1u);
    EXPECT_EQ(framer.next()->sequenceNumber, 2u);
    EXPECT_FALSE(framer.next());
}

}  // namespace
