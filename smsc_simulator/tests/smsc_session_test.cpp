/*
 * Drives sessions in memory, without sockets: a request is encoded, given to receive() as octets,
 * and the octets that come back are framed and decoded for the checks. The first fixture keeps one
 * session and a list of accepted messages; the later ones open several sessions that share a
 * receipt desk and a fault schedule, as the connections of one simulator do. Receipts leave the
 * desk through deliver() and come to rest when the client's answer goes into receive(). The tests
 * change options_ first and open the session afterwards.
 */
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
    // This destination is refused in every test of the fixture; the others can be accepted.
    SmscSessionTest() { options_.refusals["01099999999"] = 0x45; }

    // Sends one request and returns the one PDU that answers it.
    Pdu exchange(const Pdu& request) {
        // A new framer for each exchange, so nothing left over from one answer can show up in the
        // next. The checks are EXPECT and not ASSERT because ASSERT cannot be used in a function
        // that returns a value; value_or supplies an empty PDU instead.
        PduFramer framer;
        framer.append(session().receive(encodePdu(request)).answers);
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
        // The session is made at its first use, which leaves a test time to set options_ before
        // anything is bound.
        if (!session_) {
            session_ = std::make_unique<SmscSession>(options_, desk_, faults_,
                                                     [this](const AcceptedMessage& m) {
                                                         // The flag is looked up at each message, so a test
                                                         // can bind first and let the recording fail later.
                                                         if (failRecording_) {
                                                             throw std::runtime_error("disk full");
                                                         }
                                                         accepted_.push_back(m);
                                                     });
        }
        return *session_;
    }

    // The order of the members matters: the desk and the schedule are built from options_, and
    // session_, which works with all three, is declared behind them and so destroyed before them.
    SimulatorOptions options_;
    smsc::ReceiptDesk desk_{options_};
    smsc::FaultSchedule faults_{options_};
    std::unique_ptr<SmscSession> session_;
    std::vector<AcceptedMessage> accepted_;
    bool failRecording_ = false;
};

TEST_F(SmscSessionTest, accepts_a_submit_after_bind_and_reports_the_decoded_text) {
    EXPECT_EQ(bind().commandStatus, status::kOk);
    // Data coding 8 is UCS-2 with the high octet first, so D5 5C is U+D55C and AE 00 is U+AE00,
    // the two syllables expected below.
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
    // An empty destination is refused with a status of its own, although no refusal is configured
    // for it.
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
    // With a rate of two the first two submits pass and the rest get the throttling status. The
    // order of the statuses matters as much as their number.
    EXPECT_EQ(statuses, (std::vector<std::uint32_t>{0, 0, 0x58, 0x58}));
    EXPECT_EQ(accepted_.size(), 2u);
}

TEST_F(SmscSessionTest, a_message_it_cannot_record_is_not_accepted) {
    bind();
    failRecording_ = true;
    // The recorder's exception must not escape from receive(); the client gets an error status
    // instead and knows that the message was not taken.
    EXPECT_EQ(submit("01012345678", {'x'}).commandStatus, status::kSystemError);
}

TEST_F(SmscSessionTest, submit_before_bind_and_a_second_bind_are_refused) {
    // The refused submit leaves the session usable, and the bind after it succeeds as if nothing
    // had been sent.
    EXPECT_EQ(submit("01012345678", {'x'}).commandStatus, status::kIncorrectBindStatus);
    EXPECT_EQ(bind().commandStatus, status::kOk);
    EXPECT_EQ(bind().commandStatus, status::kAlreadyBound);
}

TEST_F(SmscSessionTest, checks_credentials_when_configured) {
    options_.systemId = "sendrik";
    options_.password = "pw";
    // A failed bind leaves the session unbound and open, so the same one can try again: first with
    // a wrong system id, then with a wrong password, then with the right pair.
    EXPECT_EQ(bind("other", "pw").commandStatus, status::kInvalidSystemId);
    EXPECT_EQ(bind("sendrik", "nope").commandStatus, status::kInvalidPassword);
    Pdu resp = bind("sendrik", "pw");
    EXPECT_EQ(resp.commandStatus, status::kOk);
    // The response names the simulator and does not echo the client's system id.
    EXPECT_EQ(decodeBindTransmitterResp(resp.body).systemId, "SMSCSIM");
}

TEST_F(SmscSessionTest, answers_enquire_link_unbind_and_nacks_the_rest) {
    // Nothing has bound here, so these answers do not depend on a bind.
    EXPECT_EQ(exchange({command::kEnquireLink, 0, 7, {}}),
              (Pdu{command::kEnquireLinkResp, 0, 7, {}}));
    // An unsupported command gets a generic_nack that repeats its sequence number, and the session
    // stays open; the unbind further down is what finishes it.
    EXPECT_EQ(exchange({0x00000103 /* data_sm */, 0, 8, {}}),
              (Pdu{command::kGenericNack, status::kInvalidCommandId, 8, {}}));
    EXPECT_FALSE(session().finished());
    EXPECT_EQ(exchange({command::kUnbind, 0, 9, {}}), (Pdu{command::kUnbindResp, 0, 9, {}}));
    EXPECT_TRUE(session().finished());
}

TEST_F(SmscSessionTest, malformed_body_is_refused_and_the_session_goes_on) {
    bind();
    // The five octets hold no zero, so the first string of the body has no end. The command length
    // in the header is still right, which lets the session find the next PDU and go on.
    Pdu resp = exchange({command::kSubmitSm, 0, 3, {'n', 'o', 'n', 'u', 'l'}});
    EXPECT_EQ(resp.commandStatus, status::kInvalidCommandLength);
    EXPECT_EQ(submit("01012345678", {'o', 'k'}).commandStatus, status::kOk);
}

TEST_F(SmscSessionTest, impossible_command_length_ends_the_connection) {
    // The first four octets are the command length, 0x7F000000 or about two thousand million.
    // Eight octets are enough to fail, so the session does not wait for the rest. Unlike a bad
    // body, a bad length leaves no way to tell where the next PDU starts, hence an exception and
    // not an answer.
    std::vector<std::uint8_t> huge{0x7F, 0, 0, 0, 0, 0, 0, 4};
    EXPECT_THROW(session().receive(huge), PduError);
}

TEST_F(SmscSessionTest, answers_every_pdu_of_one_read_and_ignores_responses) {
    bind();
    std::vector<std::uint8_t> octets = encodePdu({command::kEnquireLink, 0, 1, {}});
    auto resp = encodePdu({command::kEnquireLinkResp, 0, 5, {}});
    auto second = encodePdu({command::kEnquireLink, 0, 2, {}});
    // The response with sequence number 5 lies between two requests, so the test also shows that
    // skipping it does not lose the request behind it.
    octets.insert(octets.end(), resp.begin(), resp.end());
    octets.insert(octets.end(), second.begin(), second.end());
    PduFramer framer;
    framer.append(session().receive(octets).answers);
    EXPECT_EQ(framer.next()->sequenceNumber, 1u);
    EXPECT_EQ(framer.next()->sequenceNumber, 2u);
    EXPECT_FALSE(framer.next());
}

// Receipts and the receiving binds: sessions of one simulator sharing its desk.
class SmscSessionReceipts : public testing::Test {
  protected:
    // A delay of zero at both ends makes a receipt due as soon as its message is accepted.
    SmscSessionReceipts() {
        options_.receipts = true;
        options_.receiptDelayMinMs = 0;
        options_.receiptDelayMaxMs = 0;
    }

    // Each call is another connection to the same simulator: the options, the desk and the
    // schedule are shared, and accepted messages are thrown away.
    std::unique_ptr<SmscSession> open() {
        return std::make_unique<SmscSession>(options_, desk_, faults_,
                                             [](const AcceptedMessage&) {});
    }

    static std::vector<Pdu> pdus(std::span<const std::uint8_t> octets) {
        PduFramer framer;
        framer.append(octets);
        std::vector<Pdu> result;
        while (auto pdu = framer.next()) result.push_back(*pdu);
        return result;
    }

    static Pdu exchange(SmscSession& session, const Pdu& request) {
        auto answers = pdus(session.receive(encodePdu(request)).answers);
        EXPECT_EQ(answers.size(), 1u);
        // The test goes on after a wrong count, so an empty list has to be caught before front().
        return answers.empty() ? Pdu{} : answers.front();
    }

    // The system id matters here even though no credentials are configured, because the desk hands
    // out receipts by it.
    static Pdu bind(SmscSession& session, std::uint32_t command, const std::string& systemId) {
        BindTransmitter body{systemId, "", "", 0x34, 0, 0, ""};
        return exchange(session, {command, 0, 1, encodeBody(body)});
    }

    static Pdu submit(SmscSession& session, const std::string& destination) {
        SubmitSm body;
        body.sourceAddr = "0212345678";
        body.destinationAddr = destination;
        // Asks for a delivery receipt whatever becomes of the message.
        body.registeredDelivery = 1;
        body.shortMessage = {'h', 'i'};
        return exchange(session, {command::kSubmitSm, 0, 2, encodeBody(body)});
    }

    // Sends every deliver_sm that is ready for the session, as the server loop does.
    std::vector<Pdu> handOut(SmscSession& session) {
        // Passing a time five seconds ahead makes whatever is due by then ready now, so that no
        // test has to sleep.
        desk_.releaseDue(smsc::ReceiptDesk::Clock::now() + std::chrono::seconds(5));
        std::vector<Pdu> sent;
        // The loop ends when the session can take no more, because it does not receive or its
        // window is full, or when the desk has nothing for its system id. For a transmitter it
        // does not run at all.
        while (session.canTakeDeliver()) {
            auto outgoing = desk_.takeReady(session.systemId());
            if (!outgoing) break;
            auto octets = session.deliver(std::move(*outgoing));
            for (Pdu& pdu : pdus(octets)) sent.push_back(std::move(pdu));
        }
        return sent;
    }

    static void answer(SmscSession& session, const Pdu& deliver, std::uint32_t status) {
        // The response repeats the sequence number of the deliver_sm, by which the session finds
        // the receipt it belongs to. The single zero octet of the body is an empty message id.
        auto reply = session.receive(
            encodePdu({command::kDeliverSmResp, status, deliver.sequenceNumber, {0}}));
        EXPECT_TRUE(reply.answers.empty()) << "a response is never answered";
    }

    SimulatorOptions options_;
    smsc::ReceiptDesk desk_{options_};
    smsc::FaultSchedule faults_{options_};
};

// One kind of bind with the answer it should get and the status of a submit sent right after it.
// The body in expected stays empty; the test fills it in for binds that succeed.
struct BindCase {
    const char* name;
    std::uint32_t command;
    bool refuseTransceiver;
    Pdu expected;  // sequence number 1
    std::uint32_t submitStatus;
};

class SmscSessionBinds : public SmscSessionReceipts,
                         public testing::WithParamInterface<BindCase> {};

TEST_P(SmscSessionBinds, answers_the_bind_and_allows_submits_as_it_says) {
    options_.refuseTransceiver = GetParam().refuseTransceiver;
    auto session = open();
    Pdu resp = bind(*session, GetParam().command, "sendrik");
    Pdu expected = GetParam().expected;
    // A successful response carries the simulator's system id. The generic_nack for a refused
    // transceiver has no body, so that one is compared as it stands.
    if (expected.commandStatus == status::kOk)
        expected.body = encodeBody(BindTransmitterResp{"SMSCSIM"});
    EXPECT_EQ(resp, expected);
    EXPECT_EQ(submit(*session, "01012345670").commandStatus, GetParam().submitStatus);
}

// A receiver is bound and still gets kIncorrectBindStatus for a submit, the same status as a
// session whose bind was refused. The last case shows that refusing transceivers leaves the
// receiver bind alone.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SmscSessionBinds,
    testing::Values(BindCase{"transmitter",
                             command::kBindTransmitter,
                             false,
                             {command::kBindTransmitterResp, 0, 1, {}},
                             status::kOk},
                    BindCase{"receiver",
                             command::kBindReceiver,
                             false,
                             {command::kBindReceiverResp, 0, 1, {}},
                             status::kIncorrectBindStatus},
                    BindCase{"transceiver",
                             command::kBindTransceiver,
                             false,
                             {command::kBindTransceiverResp, 0, 1, {}},
                             status::kOk},
                    BindCase{"transceiver_refused",
                             command::kBindTransceiver,
                             true,
                             {command::kGenericNack, status::kInvalidCommandId, 1, {}},
                             status::kIncorrectBindStatus},
                    BindCase{"receiver_beside_refused_transceivers",
                             command::kBindReceiver,
                             true,
                             {command::kBindReceiverResp, 0, 1, {}},
                             status::kIncorrectBindStatus}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmscSessionReceipts, a_receiver_of_the_same_system_id_gets_the_receipt) {
    auto transmitter = open();
    auto stranger = open();
    auto receiver = open();
    bind(*transmitter, command::kBindTransmitter, "sendrik");
    bind(*stranger, command::kBindReceiver, "other");
    bind(*receiver, command::kBindReceiver, "sendrik");
    // The id the client was given is kept, because the receipt has to name the same one.
    const std::string id = decodeSubmitSmResp(submit(*transmitter, "01012345671").body).messageId;

    EXPECT_FALSE(transmitter->canTakeDeliver()) << "a transmitter receives nothing";
    // The stranger is asked before the receiver, while the receipt is already due. Its empty hands
    // therefore come from the other system id and not from a receipt that is late or already gone.
    EXPECT_TRUE(handOut(*stranger).empty());
    const std::vector<Pdu> sent = handOut(*receiver);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].commandId, command::kDeliverSm);
    const DeliverSm receipt = decodeDeliverSm(sent[0].body);
    EXPECT_TRUE(receipt.isDeliveryReceipt());
    EXPECT_EQ(receipt.receiptedMessageId, id);
    EXPECT_EQ(receipt.messageState, message_state::kUndeliverable);
    // The receipt travels the other way, so the addresses are swapped: it comes from the message's
    // destination and goes to its sender.
    EXPECT_EQ(receipt.sourceAddr, "01012345671");
    EXPECT_EQ(receipt.destinationAddr, "0212345678");
}

TEST_F(SmscSessionReceipts, message_ids_are_unique_across_sessions_and_hexadecimal) {
    auto first = open();
    auto second = open();
    bind(*first, command::kBindTransmitter, "sendrik");
    bind(*second, command::kBindTransceiver, "sendrik");
    std::vector<std::string> ids;
    // Even turns go to the transmitter and odd ones to the transceiver. Eleven submits are needed
    // to get past 9: the tenth id is a and the eleventh b, in lower case. A count kept by each
    // session would give 1, 1, 2, 2 instead.
    for (int i = 0; i < 11; ++i) {
        SmscSession& session = i % 2 == 0 ? *first : *second;
        ids.push_back(
            decodeSubmitSmResp(submit(session, "0101234567" + std::to_string(i % 10)).body)
                .messageId);
    }
    EXPECT_EQ(ids,
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "a", "b"}));
}

TEST_F(SmscSessionReceipts, an_answered_receipt_is_done_and_a_refused_one_comes_again) {
    auto session = open();
    bind(*session, command::kBindTransceiver, "sendrik");
    submit(*session, "01012345670");
    submit(*session, "01012345676");
    std::vector<Pdu> sent = handOut(*session);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[0].sequenceNumber, sent[1].sequenceNumber);
    // Both were sent before either was answered, so each answer has to be matched to its own
    // receipt by sequence number.
    answer(*session, sent[0], status::kOk);
    answer(*session, sent[1], status::kSystemError);
    // The accepted receipt has left the desk, while the refused one is back and waits to be sent
    // again.
    EXPECT_EQ(desk_.waiting(), 1u);
    std::vector<Pdu> again = handOut(*session);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(decodeDeliverSm(again[0].body), decodeDeliverSm(sent[1].body));
    // The content is the same, but it goes out as a new request with a new sequence number.
    EXPECT_NE(again[0].sequenceNumber, sent[1].sequenceNumber);
}

TEST_F(SmscSessionReceipts, what_a_closed_session_left_unanswered_goes_to_the_next_bind) {
    auto transmitter = open();
    bind(*transmitter, command::kBindTransmitter, "sendrik");
    submit(*transmitter, "01012345670");
    submit(*transmitter, "01012345672");
    // Declared outside the block, because the receipts are compared again after the session that
    // got them is gone.
    std::vector<Pdu> first;
    {
        auto receiver = open();
        bind(*receiver, command::kBindReceiver, "sendrik");
        first = handOut(*receiver);
        ASSERT_EQ(first.size(), 2u);
        // One receipt is answered and the other is left open when the block ends and destroys the
        // session. That end is what has to return it to the desk.
        answer(*receiver, first[0], status::kOk);
    }
    auto next = open();
    bind(*next, command::kBindReceiver, "sendrik");
    std::vector<Pdu> redelivered = handOut(*next);
    ASSERT_EQ(redelivered.size(), 1u);
    EXPECT_EQ(decodeDeliverSm(redelivered[0].body), decodeDeliverSm(first[1].body));
}

TEST_F(SmscSessionReceipts, waits_for_answers_once_its_window_is_full) {
    auto session = open();
    bind(*session, command::kBindTransceiver, "sendrik");
    const std::size_t window = SmscSession::kDeliverWindow;
    // The loop runs to i equal to window, so there is one receipt more than may be under way at
    // once. That last one shows whether the limit holds.
    for (std::size_t i = 0; i <= window; ++i) submit(*session, "01012345670");
    std::vector<Pdu> sent = handOut(*session);
    ASSERT_EQ(sent.size(), window);
    EXPECT_FALSE(session->canTakeDeliver());
    answer(*session, sent[0], status::kOk);
    // One answer frees one place, and the receipt left over takes it.
    EXPECT_EQ(handOut(*session).size(), 1u);
}

// The faults of the command line, played by sessions that share one schedule.
class SmscSessionFaults : public SmscSessionReceipts {
  protected:
    // Like open(), but the destinations are kept in recorded_. The sessions of a test all write to
    // the same list, so it shows the order across connections.
    std::unique_ptr<SmscSession> recording() {
        return std::make_unique<SmscSession>(
            options_, desk_, faults_,
            [this](const AcceptedMessage& message) { recorded_.push_back(message.destination); });
    }

    // Submits to these destinations, with sequence numbers from 10 on, in one read.
    static std::vector<std::uint8_t> submits(const std::vector<std::string>& destinations) {
        std::vector<std::uint8_t> octets;
        // Starting at 10 keeps these apart from the bind, which uses 1. The first destination gets
        // 10, the second 11 and the third 12, and the tests expect those numbers.
        std::uint32_t sequence = 10;
        for (const std::string& destination : destinations) {
            SubmitSm body;
            body.destinationAddr = destination;
            body.shortMessage = {'h', 'i'};
            auto pdu = encodePdu({command::kSubmitSm, 0, sequence++, encodeBody(body)});
            octets.insert(octets.end(), pdu.begin(), pdu.end());
        }
        return octets;
    }

    static std::vector<std::uint32_t> sequences(std::span<const std::uint8_t> octets) {
        std::vector<std::uint32_t> result;
        for (const Pdu& pdu : pdus(octets)) result.push_back(pdu.sequenceNumber);
        return result;
    }

    std::vector<std::string> recorded_;
};

TEST_F(SmscSessionFaults, the_dropping_submit_and_all_after_it_are_neither_answered_nor_recorded) {
    options_.dropAfter = 3;
    auto first = recording();
    auto second = recording();
    bind(*first, command::kBindTransmitter, "sendrik");
    bind(*second, command::kBindTransmitter, "sendrik");
    // This submit is the first of the count. The other session then sends three in one read: 0102
    // is the second and is answered, 0103 is the third and drops, and 0104 is not looked at.
    EXPECT_FALSE(second->receive(submits({"0101"})).goDown);
    const auto reply = first->receive(submits({"0102", "0103", "0104"}));
    // The session does not close anything itself: it reports the drop to its caller, together with
    // the answers earned before it.
    EXPECT_TRUE(reply.goDown);
    EXPECT_EQ(sequences(reply.answers), (std::vector<std::uint32_t>{10}))
        << "the third submit of the run, on either connection, drops";
    EXPECT_EQ(recorded_, (std::vector<std::string>{"0101", "0102"}));
}

TEST_F(SmscSessionFaults, ignores_enquire_link_and_answers_everything_else) {
    options_.ignoreEnquire = true;
    auto session = open();
    // The request is swallowed without even a generic_nack, both before the bind and, further
    // down, after it.
    EXPECT_TRUE(session->receive(encodePdu({command::kEnquireLink, 0, 7, {}})).answers.empty());
    EXPECT_EQ(bind(*session, command::kBindTransceiver, "sendrik").commandStatus, status::kOk);
    EXPECT_EQ(submit(*session, "01012345670").commandStatus, status::kOk);
    EXPECT_TRUE(session->receive(encodePdu({command::kEnquireLink, 0, 8, {}})).answers.empty());
}

TEST_F(SmscSessionFaults, refuses_binds_past_the_limit_until_a_bound_session_leaves) {
    options_.maxBinds = 2;
    auto transmitter = open();
    auto receiver = open();
    auto third = open();
    ASSERT_EQ(bind(*transmitter, command::kBindTransmitter, "sendrik").commandStatus, status::kOk);
    ASSERT_EQ(bind(*receiver, command::kBindReceiver, "sendrik").commandStatus, status::kOk);
    EXPECT_EQ(bind(*third, command::kBindTransmitter, "sendrik").commandStatus,
              status::kAlreadyBound);
    // The refused bind must not leave the session half bound, so a submit is still turned away.
    EXPECT_EQ(submit(*third, "01012345670").commandStatus, status::kIncorrectBindStatus);

    // The unbind gives the place back at once, although the session object lives on.
    exchange(*transmitter, {command::kUnbind, 0, 3, {}});
    EXPECT_EQ(bind(*third, command::kBindTransmitter, "sendrik").commandStatus, status::kOk);
    // The receiver and the third session now fill both places, so the fourth has to wait for one
    // of them.
    auto fourth = open();
    EXPECT_EQ(bind(*fourth, command::kBindTransmitter, "sendrik").commandStatus,
              status::kAlreadyBound);
    receiver.reset();  // its connection closed without an unbind
    EXPECT_EQ(bind(*fourth, command::kBindTransmitter, "sendrik").commandStatus, status::kOk);
}

TEST_F(SmscSessionFaults, an_idle_session_is_to_close_the_timeout_after_the_last_octets) {
    // This session lives for this line alone and is opened while the idle timeout is still zero.
    EXPECT_FALSE(open()->closeDeadline()) << "no timeout, no close";
    options_.idleTimeoutS = 30;
    const auto opened = smsc::ReceiptDesk::Clock::now();
    auto session = open();
    // Asked anew at each call, because incoming octets move the deadline.
    auto closeAt = [&] { return session->closeDeadline().value().at; };
    EXPECT_GE(closeAt(), opened + std::chrono::seconds(30));
    // The exact moment of opening is not known, so the deadline is held between two readings of
    // the clock, one taken before open() and one after.
    EXPECT_LE(closeAt(), smsc::ReceiptDesk::Clock::now() + std::chrono::seconds(30));
    EXPECT_EQ(session->closeDeadline()->reason, "nothing came for 30 s");
    const auto heard = smsc::ReceiptDesk::Clock::now();
    session->receive(encodePdu({command::kEnquireLink, 0, 7, {}}));
    // A deadline still counted from the opening would lie before this bound.
    EXPECT_GE(closeAt(), heard + std::chrono::seconds(30));
}

TEST_F(SmscSessionFaults, unbinds_after_answering_the_counted_submit_and_takes_no_more) {
    options_.unbindAfter = 2;
    // With room for a single bind, mayBind() tells whether this session is still counted as bound,
    // which the checks below rely on.
    options_.maxBinds = 1;
    auto session = recording();
    bind(*session, command::kBindTransmitter, "sendrik");
    // All three submits come in one read: 10 and 11 are answered, the unbind follows the second
    // answer, and 12 gets nothing.
    const std::vector<Pdu> out = pdus(session->receive(submits({"0101", "0102", "0103"})).answers);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].commandId, command::kSubmitSmResp);
    EXPECT_EQ(out[1].commandId, command::kSubmitSmResp);
    EXPECT_EQ(out[1].sequenceNumber, 11u);
    EXPECT_EQ(out[2].commandId, command::kUnbind);
    EXPECT_EQ(recorded_, (std::vector<std::string>{"0101", "0102"}));
    // No idle timeout is set, so this deadline can come only from the simulator's own unbind.
    ASSERT_TRUE(session->closeDeadline());
    EXPECT_EQ(session->closeDeadline()->reason, "no unbind_resp within 10 s");

    EXPECT_EQ(exchange(*session, {command::kEnquireLink, 0, 20, {}}).commandId,
              command::kEnquireLinkResp)
        << "only submits go unanswered while it waits";
    // A sequence number one too high belongs to no request of the session. It has to be ignored,
    // neither answered nor taken as the end.
    EXPECT_TRUE(
        session->receive(encodePdu({command::kUnbindResp, 0, out[2].sequenceNumber + 1, {}}))
            .answers.empty());
    EXPECT_FALSE(session->finished()) << "an answer to another request";
    EXPECT_FALSE(faults_.mayBind());
    // The matching answer finishes the session and frees its place together, while the session
    // object still exists.
    session->receive(encodePdu({command::kUnbindResp, 0, out[2].sequenceNumber, {}}));
    EXPECT_TRUE(session->finished());
    EXPECT_TRUE(faults_.mayBind()) << "no longer bound";
    EXPECT_EQ(faults_.submits(), 3u) << "the unanswered submit counts too";
}

TEST_F(SmscSessionFaults, from_the_stalling_submit_on_everything_is_held_but_still_accepted) {
    options_.stallAfter = 2;
    // A minute is far longer than the test runs, so the stall cannot end between the checks.
    options_.stallS = 60;
    auto session = recording();
    auto later = open();
    bind(*session, command::kBindTransmitter, "sendrik");
    const auto reply = session->receive(submits({"0101", "0102", "0103"}));
    // The answer before the stall and the held ones come back from one call in separate lists: 10
    // may leave at once, while 11, whose submit starts the stall, and 12 have to wait.
    EXPECT_EQ(sequences(reply.answers), (std::vector<std::uint32_t>{10}));
    EXPECT_EQ(sequences(reply.held), (std::vector<std::uint32_t>{11, 12}));
    EXPECT_EQ(recorded_, (std::vector<std::string>{"0101", "0102", "0103"}));

    const auto enquire = session->receive(encodePdu({command::kEnquireLink, 0, 20, {}}));
    EXPECT_TRUE(enquire.answers.empty());
    // Any answer is held, not just those to submits.
    EXPECT_EQ(sequences(enquire.held), (std::vector<std::uint32_t>{20}));
    // Built by hand because bind() goes through exchange(), which looks at answers alone and would
    // fail on a response that is held.
    BindTransmitter body{"sendrik", "", "", 0x34, 0, 0, ""};
    const auto bound =
        later->receive(encodePdu({command::kBindTransmitter, 0, 1, encodeBody(body)}));
    EXPECT_TRUE(bound.answers.empty()) << "every connection stalls";
    EXPECT_EQ(sequences(bound.held), (std::vector<std::uint32_t>{1}));
}

}  // namespace
