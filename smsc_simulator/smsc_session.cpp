/*
 * Turns the octets of one connection into SMPP answers. receive() cuts them into PDUs: responses
 * settle the session's own deliver_sm or unbind by sequence number, while requests go through
 * answer(), which may return nothing when a fault wants silence. An accepted submit_sm passes the
 * callback first and then reaches the receipt desk, which later supplies the deliver_sm for
 * receiving sessions. Bind counts and submit counts live in the shared fault schedule, so each
 * successful bind must be matched by exactly one leaveBinding() that takes effect.
 */
#include "smsc_session.h"

#include "receipt_rule.h"
#include "sendrik/gateway/message_coding.h"

namespace smsc {

using namespace sendrik::smpp;

namespace {

constexpr const char* kSystemId = "SMSCSIM";

// Echoes the sequence number, by which the client matches answers to requests, and sets the
// response bit: submit_sm 0x00000004 is answered as 0x80000004.
Pdu responseTo(const Pdu& request, std::uint32_t status, std::vector<std::uint8_t> body = {}) {
    return {request.commandId | command::kResponseBit, status, request.sequenceNumber,
            std::move(body)};
}

void append(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& octets) {
    out.insert(out.end(), octets.begin(), octets.end());
}

}  // namespace

// The options, the desk and the fault schedule are kept by reference and must outlive the session.
SmscSession::SmscSession(const SimulatorOptions& options, ReceiptDesk& desk, FaultSchedule& faults,
                         Accepted accepted)
    : options_(options), desk_(desk), faults_(faults), accepted_(std::move(accepted)) {}

SmscSession::~SmscSession() {
    // A connection that closes without an unbind must free its place under the bind limit too.
    leaveBinding();
    const Clock::time_point now = Clock::now();
    for (auto& [sequence, outgoing] : unanswered_) desk_.giveBack(std::move(outgoing), now);
}

bool SmscSession::canTakeDeliver() const {
    const bool receiving = binding_ == Binding::Receiver || binding_ == Binding::Transceiver;
    return receiving && !finished_ && unanswered_.size() < kDeliverWindow;
}

std::vector<std::uint8_t> SmscSession::deliver(Outgoing outgoing) {
    // Shares its counter with the session's own unbind, so no two requests in flight carry the
    // same number. The first is 1.
    const std::uint32_t sequence = ++lastSequence_;
    // Encoded before the move below empties outgoing.
    auto octets = encodePdu({command::kDeliverSm, 0, sequence, encodeBody(outgoing.deliver)});
    unanswered_.emplace(sequence, std::move(outgoing));
    return octets;
}

// Any answer frees a place in the window. An error status also returns the message to the desk, to
// be sent again after kRedeliveryDelay.
void SmscSession::takeDeliverAnswer(const Pdu& response) {
    auto sent = unanswered_.find(response.sequenceNumber);
    if (sent == unanswered_.end()) return;  // an answer to nothing we sent
    if (response.commandStatus != status::kOk) {
        desk_.giveBack(std::move(sent->second), Clock::now() + kRedeliveryDelay);
    }
    unanswered_.erase(sent);
}

// The sooner of two deadlines. With an idle timeout of 30 s, octets last heard at 100 s and an
// unbind sent at 105 s, the idle limit is 130 s and the unbind limit 115 s, so 115 s and its
// reason are returned. An idle timeout of 0 sets no idle limit.
std::optional<SmscSession::CloseDeadline> SmscSession::closeDeadline() const {
    std::optional<CloseDeadline> deadline;
    if (options_.idleTimeoutS > 0) {
        deadline =
            CloseDeadline{lastHeard_ + std::chrono::seconds(options_.idleTimeoutS),
                          "nothing came for " + std::to_string(options_.idleTimeoutS) + " s"};
    }
    if (unbindSentAt_ && (!deadline || *unbindSentAt_ + kUnbindAnswerWait < deadline->at)) {
        deadline = CloseDeadline{
            *unbindSentAt_ + kUnbindAnswerWait,
            "no unbind_resp within " + std::to_string(kUnbindAnswerWait.count()) + " s"};
    }
    return deadline;
}

// Handles each complete PDU in order; an incomplete one stays in the framer for the next read. One
// clock reading serves the whole batch for the fault checks.
SmscSession::Reply SmscSession::receive(std::span<const std::uint8_t> octets) {
    const Clock::time_point now = Clock::now();
    lastHeard_ = now;
    framer_.append(octets);
    Reply reply;
    while (!goingDown_) {
        auto pdu = framer_.next();
        if (!pdu) break;
        if (pdu->isResponse()) {
            takeResponse(*pdu);
            continue;
        }
        auto answered = answer(*pdu, now);
        // Checked after the answer, so that the submit that stalls is held too.
        std::vector<std::uint8_t>& out = faults_.stalled(now) ? reply.held : reply.answers;
        if (answered) append(out, encodePdu(*answered));
        // Appended after the submit's own answer and to the same buffer, so the client sees the
        // submit_sm_resp before the unbind, even when a stall holds both.
        if (unbindDue_) append(out, startUnbind());
    }
    reply.goDown = goingDown_;
    return reply;
}

void SmscSession::takeResponse(const Pdu& response) {
    // An empty unbindSequence_ equals no number, so an unbind_resp nobody asked for does not end
    // the session.
    if (response.commandId == command::kUnbindResp && unbindSequence_ == response.sequenceNumber) {
        finished_ = true;
        leaveBinding();
    } else if (response.commandId == command::kDeliverSmResp ||
               response.commandId == command::kGenericNack) {
        // A generic_nack may answer a deliver_sm too; other responses need nothing.
        takeDeliverAnswer(response);
    }
}

// Setting the sequence number also makes later submits go unanswered, and the time sent starts the
// wait that closeDeadline() enforces.
std::vector<std::uint8_t> SmscSession::startUnbind() {
    unbindDue_ = false;
    unbindSequence_ = ++lastSequence_;
    unbindSentAt_ = Clock::now();
    return encodePdu({command::kUnbind, 0, *unbindSequence_, {}});
}

std::optional<Pdu> SmscSession::answerCountedSubmit(const Pdu& request, Clock::time_point now) {
    // Counted before anything is checked, so submits that are later refused, throttled or
    // malformed move the faults forward too.
    const FaultSchedule::SubmitFaults faults = faults_.countSubmit(now);
    if (faults.drop) {
        // A drop wins over an unbind due at the same submit; receive() stops its loop on this
        // flag.
        goingDown_ = true;
        return std::nullopt;
    }
    // Once it has asked to unbind, the SMSC takes nothing more: the client
    // learns of these submits only by their missing answers.
    if (unbindSequence_) return std::nullopt;
    // Only noted here; receive() sends the unbind once the answer is in the buffer.
    unbindDue_ = faults.unbind;
    return answerSubmit(request);
}

// May be called repeatedly: after the first call the binding is None, so an unbind followed by the
// destructor gives the place back once.
void SmscSession::leaveBinding() {
    if (binding_ != Binding::None) faults_.unbound();
    binding_ = Binding::None;
}

std::optional<Pdu> SmscSession::answer(const Pdu& request, Clock::time_point now) {
    switch (request.commandId) {
        case command::kBindTransmitter:
        case command::kBindReceiver:
        case command::kBindTransceiver:
            return answerBind(request);
        case command::kSubmitSm:
            return answerCountedSubmit(request, now);
        case command::kEnquireLink:
            if (options_.ignoreEnquire) return std::nullopt;
            return responseTo(request, status::kOk);
        case command::kUnbind:
            finished_ = true;
            leaveBinding();
            return responseTo(request, status::kOk);
        default:
            return Pdu{
                command::kGenericNack, status::kInvalidCommandId, request.sequenceNumber, {}};
    }
}

// Changes no state until every check has passed, so a client refused here can try again on the
// same connection.
Pdu SmscSession::answerBind(const Pdu& request) {
    if (request.commandId == command::kBindTransceiver && options_.refuseTransceiver) {
        return {command::kGenericNack, status::kInvalidCommandId, request.sequenceNumber, {}};
    }
    if (binding_ != Binding::None) return responseTo(request, status::kAlreadyBound);
    BindTransmitter bind;
    try {
        // One decoder serves all three commands, because SMPP gives their bodies the same fields.
        bind = decodeBindTransmitter(request.body);
    } catch (const PduError&) {
        return responseTo(request, status::kInvalidCommandLength);
    }
    std::uint32_t verdict = checkCredentials(bind);
    if (verdict != status::kOk) return responseTo(request, verdict);
    if (!faults_.mayBind()) return responseTo(request, status::kAlreadyBound);
    faults_.bound();
    systemId_ = bind.systemId;
    binding_ = request.commandId == command::kBindTransmitter ? Binding::Transmitter
               : request.commandId == command::kBindReceiver  ? Binding::Receiver
                                                              : Binding::Transceiver;
    return responseTo(request, status::kOk, encodeBody(BindTransmitterResp{kSystemId}));
}

// Without a configured system_id every bind passes and the password is not looked at. With one, an
// unset password option accepts any password.
std::uint32_t SmscSession::checkCredentials(const BindTransmitter& bind) const {
    if (options_.systemId.empty()) return status::kOk;
    if (bind.systemId != options_.systemId) return status::kInvalidSystemId;
    if (options_.password && bind.password != *options_.password) return status::kInvalidPassword;
    return status::kOk;
}

// The checks run from bind state to body, destination, configured refusal and rate. Only a submit
// that passes them all reaches the callback, and only one the callback takes uses up rate or gets
// a message number.
Pdu SmscSession::answerSubmit(const Pdu& request) {
    if (binding_ != Binding::Transmitter && binding_ != Binding::Transceiver) {
        return responseTo(request, status::kIncorrectBindStatus);
    }
    SubmitSm submit;
    try {
        submit = decodeSubmitSm(request.body);
    } catch (const PduError&) {
        return responseTo(request, status::kInvalidCommandLength);
    }
    if (submit.destinationAddr.empty()) {
        return responseTo(request, status::kInvalidDestinationAddress);
    }
    if (auto refusal = options_.refusals.find(submit.destinationAddr);
        refusal != options_.refusals.end()) {
        return responseTo(request, refusal->second);
    }
    if (overRate()) return responseTo(request, status::kThrottled);
    AcceptedMessage message;
    try {
        // A decodeMessage() that throws std::runtime_error ends in the same system error as a
        // failing callback.
        message = {submit.destinationAddr, submit.sourceAddr, submit.dataCoding,
                   sendrik::gateway::decodeMessage(submit.dataCoding, submit.messageOctets())};
        accepted_(message);
    } catch (const std::runtime_error&) {
        return responseTo(request, status::kSystemError);  // not recorded, so not accepted
    }
    const Clock::time_point now = Clock::now();
    if (options_.throttleRate > 0) acceptedLastSecond_.push_back(now);
    const std::uint64_t number = desk_.nextMessageNumber();
    // The latency is added to a clock reading later than the read's arrival, from which the answer
    // is dated, so no receipt falls due before the answer.
    desk_.accepted(systemId_, submit, message.text, number,
                   now + std::chrono::milliseconds(options_.latencyMs));
    return responseTo(request, status::kOk, encodeBody(SubmitSmResp{hexMessageId(number)}));
}

// A sliding window over the last second's accepted submits. At rate 2, with submits accepted at
// 0.0 s and 0.4 s, one at 0.9 s is throttled; at 1.0 s the first has left the window and one more
// fits. A rate of 0 means no limit.
bool SmscSession::overRate() {
    if (options_.throttleRate == 0) return false;
    const auto now = std::chrono::steady_clock::now();
    while (!acceptedLastSecond_.empty() &&
           now - acceptedLastSecond_.front() >= std::chrono::seconds(1)) {
        acceptedLastSecond_.pop_front();
    }
    return acceptedLastSecond_.size() >= static_cast<std::size_t>(options_.throttleRate);
}

}  // namespace smsc
