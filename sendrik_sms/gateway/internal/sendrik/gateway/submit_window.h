#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "sendrik/gateway/rate_limiter.h"
#include "sendrik/gateway/smpp_client.h"
#include "sendrik/gateway/throttle_backoff.h"
#include "sendrik/sms_gateway.h"

namespace sendrik::gateway {

struct WindowLimits {
    int window = 1;
    int maxRate = 0;  // submits per second; 0 no limit
    int throttleRetries = 5;
};

// The pace that several sessions to one SMSC keep together: max_rate is for
// them all, and a throttling answer on one slows every one.
struct SubmitPace {
    RateLimiter rate;
    ThrottleBackoff backoff;
    ThrottleCounts counts;
};

// Keeps up to `window` submit_sm outstanding on one session and matches
// their responses by sequence number. The window outlives its session: a
// session lost is detached, a new one attached, and the queue, the pace and
// any throttling pause go on across the two. Messages wait in order until the
// window, the rate and any throttling pause let them leave; a "throttled" or
// "message queue full" answer puts the message back at the head of the queue
// until its retries are used up; the pause and the lower pace that follow
// such an answer hold even when no retry is left. Each message gets one
// final answer.
//
// A response to no outstanding submit, a response timeout (counted from each
// submit's own departure) and every session error throw GatewayError; the
// window is unusable after that.
class SubmitWindow {
  public:
    using Clock = std::chrono::steady_clock;

    // pace: shared with the windows of the other sessions; its own when none.
    explicit SubmitWindow(WindowLimits limits, std::shared_ptr<SubmitPace> pace = nullptr);
    SubmitWindow(SmppClient& client, WindowLimits limits);

    // The bound session the submits leave on, and a second one whose
    // requests (deliver_sm on a receiver connection) are answered while
    // next() waits, so that neither side stalls the other.
    void attach(SmppClient& client, SmppClient* other = nullptr);
    bool attached() const { return client_ != nullptr; }
    // The session is gone. Its submits without an answer go back to the head
    // of the queue in the order they left (resend), or each gets an uncertain
    // answer; either way their tickets are returned, oldest first.
    std::vector<std::uint64_t> detach(bool resend);
    // The messages still queued go to another session's window.
    void handQueuedTo(SubmitWindow& other);
    // Messages queued or outstanding: the load a new message would join.
    std::size_t load() const { return queued_.size() + outstanding_.size(); }
    // Nothing queued, nothing outstanding, no answer waiting.
    bool idle() const { return queued_.empty() && outstanding_.empty() && answers_.empty(); }
    bool answerReady() const { return !answers_.empty(); }
    // An answer at hand, without the session; nothing when none is.
    std::optional<SubmitAnswer> takeReadyAnswer();

    // Queues a message; it leaves during next().
    void submit(std::uint64_t ticket, const smpp::SubmitSm& submit);
    // A message answered without leaving (refused locally).
    void answer(std::uint64_t ticket, std::int16_t result);
    // The next final answer; blocks until there is one.
    SubmitAnswer next();
    // Whether next() can answer without waiting for the server.
    bool answerWaiting();
    // What next() does without waiting: sends what may go, takes the answers
    // already there, and fails as next() would at a response timeout; an
    // answer when one is final.
    std::optional<SubmitAnswer> step();
    // When step() has something to do again: a response timeout, a departure
    // the pace held back, or the session's enquire_link.
    Clock::time_point wakeAt() const;
    // Sends, in one write, what the window, the rate and any pause let go now;
    // next() does it too.
    void sendWhatMayGo();
    ThrottleCounts counts() const { return pace_->counts; }

  private:
    struct Message {
        std::uint64_t ticket = 0;
        std::vector<std::uint8_t> body;
        int retries = 0;
        Clock::time_point sentAt{};
    };

    Clock::time_point nextDeparture() const;
    Clock::time_point waitUntil() const;
    void handle(const smpp::Pdu& response);
    void serveOther();
    void failAtResponseTimeout(const SmppClient& client) const;

    SmppClient& session();

    SmppClient* client_ = nullptr;
    SmppClient* other_ = nullptr;
    WindowLimits limits_;
    std::shared_ptr<SubmitPace> pace_;
    std::deque<Message> queued_;
    // Sequence numbers rise with departure, so the first one left the earliest.
    std::map<std::uint32_t, Message> outstanding_;
    std::deque<SubmitAnswer> answers_;
};

}  // namespace sendrik::gateway
