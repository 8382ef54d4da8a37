#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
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

// Keeps up to `window` submit_sm outstanding on one session and matches
// their responses by sequence number. The window outlives its session: a
// session lost is detached, a new one attached, and the queue, the pace and
// any throttling pause go on across the two. Messages wait in order until the
// window, the rate and any throttling pause let them leave; a "throttled" or
// "message queue full" answer puts the message back at the head of the queue
// until its retries are used up. Each message gets one final answer.
//
// A response to no outstanding submit, a response timeout (counted from each
// submit's own departure) and every session error throw GatewayError; the
// window is unusable after that.
class SubmitWindow {
  public:
    using Clock = std::chrono::steady_clock;

    explicit SubmitWindow(WindowLimits limits);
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
    // Sends, in one write, what the window, the rate and any pause let go now;
    // next() does it too.
    void sendWhatMayGo();
    ThrottleCounts counts() const { return counts_; }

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

    SmppClient& session();

    SmppClient* client_ = nullptr;
    SmppClient* other_ = nullptr;
    WindowLimits limits_;
    RateLimiter rate_;
    ThrottleBackoff backoff_;
    std::deque<Message> queued_;
    // Sequence numbers rise with departure, so the first one left the earliest.
    std::map<std::uint32_t, Message> outstanding_;
    std::deque<SubmitAnswer> answers_;
    ThrottleCounts counts_;
};

}  // namespace sendrik::gateway
