/*
 * Sends submit_sm requests over a session with a limited number unanswered, and matches each
 * response to the ticket of its message. A message goes from queued_ to outstanding_, keyed by its
 * sequence number, and ends as an entry in answers_; a throttled one may return to the front of
 * queued_. next waits until there is an answer, while step makes one pass and wakeAt tells when
 * the following pass is due. Rate and backoff are kept in pace_, which several windows can share.
 * A session must be attached before anything can be sent.
 */
#include "sendrik/gateway/submit_window.h"

#include <algorithm>

namespace sendrik::gateway {

using namespace smpp;

namespace {

constexpr std::int16_t kStatusOutOfRange = -1;

// The sender's 16-bit result: the command_status as the SMSC said it, or -1
// beyond the 16-bit range.
std::int16_t resultCode(std::uint32_t status) {
    // A bare cast would wrap: 0x10000 would turn into 0, the status of success. So 0x7FFF passes
    // as 32767 and 0x8000 gives -1.
    return status <= 0x7FFF ? static_cast<std::int16_t>(status) : kStatusOutOfRange;
}

// How long a wait on the submits' session may keep the other session unread.
constexpr std::chrono::milliseconds kOtherSessionSlice{20};

bool asksToSlowDown(std::uint32_t status) {
    return status == status::kThrottled || status == status::kMessageQueueFull;
}

}  // namespace

// Without a pace from the caller the window makes its own, so pace_ is never null after
// construction.
SubmitWindow::SubmitWindow(WindowLimits limits, std::shared_ptr<SubmitPace> pace)
    : limits_(limits), pace_(pace ? std::move(pace) : std::make_shared<SubmitPace>()) {}

SubmitWindow::SubmitWindow(SmppClient& client, WindowLimits limits) : SubmitWindow(limits) {
    attach(client);
}

// Moves only what has not been sent, in order and behind what the other window already holds.
// Outstanding messages and ready answers stay here.
void SubmitWindow::handQueuedTo(SubmitWindow& other) {
    for (Message& message : queued_) other.queued_.push_back(std::move(message));
    queued_.clear();
}

// Both sessions are held as plain pointers and not owned, so they must outlive their use here,
// until detach or another attach.
void SubmitWindow::attach(SmppClient& client, SmppClient* other) {
    client_ = &client;
    other_ = other;
}

// Ends the use of the session and returns the tickets of the unanswered messages in sending order.
// With resend they are queued again; otherwise each gets an answer with result 0 and true in its
// last field.
std::vector<std::uint64_t> SubmitWindow::detach(bool resend) {
    client_ = nullptr;
    other_ = nullptr;
    std::vector<std::uint64_t> tickets;
    std::vector<Message> unanswered;
    for (auto& [sequence, message] : outstanding_) unanswered.push_back(std::move(message));
    outstanding_.clear();
    // Sequence numbers wrap: the order they left is the order of sentAt.
    std::stable_sort(unanswered.begin(), unanswered.end(),
                     [](const Message& a, const Message& b) { return a.sentAt < b.sentAt; });
    for (const Message& message : unanswered) tickets.push_back(message.ticket);
    if (resend) {
        // Going backwards keeps the order: with 1, 2, 3 unanswered and 4 queued, pushing 3, 2, 1
        // to the front gives 1, 2, 3, 4.
        for (auto m = unanswered.rbegin(); m != unanswered.rend(); ++m) {
            queued_.push_front(std::move(*m));
        }
    } else {
        for (const Message& message : unanswered) {
            answers_.push_back({message.ticket, 0, {}, true});
        }
    }
    return tickets;
}

std::optional<SubmitAnswer> SubmitWindow::takeReadyAnswer() {
    if (answers_.empty()) return std::nullopt;
    const SubmitAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
}

SmppClient& SubmitWindow::session() {
    if (client_ == nullptr) throw GatewayError("not connected to the SMS server");
    return *client_;
}

void SubmitWindow::submit(std::uint64_t ticket, const SubmitSm& submit) {
    // The body is encoded once, here; a retry or a resend uses the same octets under a new
    // sequence number. sentAt is filled in at departure.
    queued_.push_back({ticket, encodeBody(submit), 0, {}});
}

// Adds an answer for which nothing is sent; it comes out of next or step in turn with the others.
void SubmitWindow::answer(std::uint64_t ticket, std::int16_t result) {
    answers_.push_back({ticket, result, {}});
}

// Works through responses the client has already buffered, without reading more. A throttled
// response may produce no answer, hence the loop; it stops at the first answer, leaving the rest
// buffered.
bool SubmitWindow::answerWaiting() {
    while (answers_.empty() && client_ != nullptr) {
        std::optional<Pdu> response = client_->bufferedResponse();
        if (!response) break;
        handle(*response);
    }
    return !answers_.empty();
}

// Answers already at hand go first, so that the submits their callers hand
// over meanwhile gather and leave together.
SubmitAnswer SubmitWindow::next() {
    for (;;) {
        if (answerWaiting()) return *takeReadyAnswer();
        // With both empty, waitUntil would give the farthest time point and the wait would have no
        // end of its own.
        if (outstanding_.empty() && queued_.empty()) {
            throw GatewayError("no message waits for an answer from the SMS server");
        }
        SmppClient& client = session();
        sendWhatMayGo();
        if (other_ != nullptr) {
            // Answers first: a receipt on the other session may name a
            // message whose answer has just come on this one.
            if (auto response = client.nextResponse(Clock::now())) {
                handle(*response);
                continue;
            }
            serveOther();
        }
        Clock::time_point until = waitUntil();
        // Cuts a long wait into slices: with a response due in 5 s, the loop still comes round to
        // serveOther about every 20 ms.
        if (other_ != nullptr) until = std::min(until, Clock::now() + kOtherSessionSlice);
        if (auto response = client.nextResponse(until)) {
            handle(*response);
            continue;
        }
        failAtResponseTimeout(client);
    }
}

// Throwing leaves the message in outstanding_, where detach still finds it and can queue it again.
void SubmitWindow::failAtResponseTimeout(const SmppClient& client) const {
    if (!outstanding_.empty() &&
        Clock::now() >= outstanding_.begin()->second.sentAt + client.responseTimeout()) {
        throw GatewayError("no response from the SMS server to submit_sm within " +
                           std::to_string(client.responseTimeout().count()) + " ms");
    }
}

std::optional<SubmitAnswer> SubmitWindow::step() {
    if (answerWaiting()) return takeReadyAnswer();
    SmppClient& client = session();
    sendWhatMayGo();
    serveOther();
    while (answers_.empty()) {
        std::optional<Pdu> response = client.nextResponse(Clock::now());
        if (!response) break;
        handle(*response);
    }
    // The timeout is looked at only after the responses at hand, so one that arrived while the
    // caller was busy elsewhere still counts.
    if (answers_.empty()) failAtResponseTimeout(client);
    return takeReadyAnswer();
}

// The earlier of the window's own next event and the client's link deadline. The null check has to
// come first, as waitUntil uses client_ unchecked.
SubmitWindow::Clock::time_point SubmitWindow::wakeAt() const {
    if (client_ == nullptr) return Clock::time_point::max();
    return std::min(waitUntil(), client_->linkDeadline());
}

void SubmitWindow::serveOther() {
    if (other_ == nullptr) return;
    while (other_->serveRequest(Clock::now())) {
    }
}

// Moves queued messages out while the window has room and the pace allows. The pace is worked out
// anew for each message, since the backoff may change it with time.
void SubmitWindow::sendWhatMayGo() {
    SmppClient& client = session();
    while (!queued_.empty() && outstanding_.size() < static_cast<std::size_t>(limits_.window)) {
        const Clock::time_point now = Clock::now();
        double pace = pace_->backoff.pace(now);
        // A pace of 0 means no limit, so a plain minimum would be wrong. With maxRate 50, a pace
        // of 0 or 80 becomes 50 and 30 stays; with maxRate 0 the backoff's pace stands.
        if (limits_.maxRate > 0 && (pace == 0 || pace > limits_.maxRate)) pace = limits_.maxRate;
        pace_->rate.setRate(pace);
        if (now < nextDeparture()) break;
        Message message = std::move(queued_.front());
        queued_.pop_front();
        message.sentAt = now;
        pace_->rate.take(now);
        const std::uint32_t sequence = client.queueRequest(command::kSubmitSm, message.body);
        outstanding_.emplace(sequence, std::move(message));
    }
    // Flushing after the loop lets the requests queued in it leave together.
    client.flush();
}

// A message must wait for both the rate's next slot and the end of a throttle pause, so the later
// one counts.
SubmitWindow::Clock::time_point SubmitWindow::nextDeparture() const {
    return std::max(pace_->rate.nextSlot(), pace_->backoff.pausedUntil());
}

SubmitWindow::Clock::time_point SubmitWindow::waitUntil() const {
    Clock::time_point until = Clock::time_point::max();
    if (!outstanding_.empty()) {
        until = outstanding_.begin()->second.sentAt + client_->responseTimeout();
    }
    // A departure matters only while the window has room. With a full window, a slot already past
    // would end each wait at once and make next spin.
    if (!queued_.empty() && outstanding_.size() < static_cast<std::size_t>(limits_.window)) {
        until = std::min(until, nextDeparture());
    }
    return until;
}

// Turns a response into an answer or, when throttled with retries left, into another attempt. A
// response that matches no outstanding submit is an error, as the session can then no longer be
// relied on to pair answers with tickets.
void SubmitWindow::handle(const Pdu& response) {
    const auto found = outstanding_.find(response.sequenceNumber);
    const bool answersSubmit =
        response.commandId == command::kSubmitSmResp || response.commandId == command::kGenericNack;
    if (!answersSubmit || found == outstanding_.end()) {
        throw GatewayError("SMS server sent an unexpected " + commandName(response.commandId) +
                           " (sequence " + std::to_string(response.sequenceNumber) +
                           ") that answers no outstanding submit_sm");
    }
    std::string messageId;
    if (response.commandId == command::kSubmitSmResp) {
        // Decoding comes before the message leaves outstanding_, so after a malformed response
        // detach still reports its ticket.
        try {
            messageId = decodeSubmitSmResp(response.body).messageId;
        } catch (const PduError& error) {
            throw GatewayError(std::string("protocol error from the SMS server: ") + error.what());
        }
    }
    Message message = std::move(found->second);
    outstanding_.erase(found);
    const std::uint32_t answered = responseStatus(response);
    const Clock::time_point now = Clock::now();
    // The throttle holds the account whatever becomes of this message: with
    // no retries left (or none allowed) the session still pauses and slows.
    const bool slowDown = asksToSlowDown(answered);
    if (slowDown && pace_->backoff.throttled(now, message.sentAt)) ++pace_->counts.Pauses;
    // With throttleRetries 2, a message is sent at most three times on account of throttling; the
    // third such refusal goes to the caller as its result. A retry goes to the front, ahead of
    // messages not yet tried.
    if (slowDown && message.retries < limits_.throttleRetries) {
        ++pace_->counts.Retries;
        ++message.retries;
        queued_.push_front(std::move(message));
        return;
    }
    if (answered == status::kOk) pace_->backoff.accepted(now);
    // Only an accepted message keeps its id, even if a refusal carried one.
    if (answered != status::kOk) messageId.clear();
    answers_.push_back({message.ticket, resultCode(answered), std::move(messageId)});
}

}  // namespace sendrik::gateway
