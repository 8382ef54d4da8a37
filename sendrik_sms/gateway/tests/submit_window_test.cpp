// The window of outstanding submits, its pacing and its throttle backoff,
// over a scripted SMSC.
#include "sendrik/gateway/submit_window.h"

#include <gtest/gtest.h>

#include <memory>

#include "scripted_transport.h"
#include "sendrik/gateway/rate_limiter.h"
#include "sendrik/gateway/reconnect_schedule.h"
#include "sendrik/gateway/throttle_backoff.h"

namespace {

using namespace sendrik::smpp;
using namespace gateway_test;
using namespace std::chrono_literals;
using sendrik::GatewayError;
using sendrik::gateway::RateLimiter;
using sendrik::gateway::SmppClient;
using sendrik::gateway::SubmitWindow;
using sendrik::gateway::ThrottleBackoff;
using sendrik::gateway::WindowLimits;
using Clock = std::chrono::steady_clock;

// Takes the sequence number first, while the PDU's initializer wants the status before it. The
// body carries the message id "id" even when the status is a refusal.
Step answer(std::uint32_t sequence, std::uint32_t status) {
    return arrives({command::kSubmitSmResp, status, sequence, encodeBody(SubmitSmResp{"id"})});
}

SubmitSm message(const char* destination) {
    SubmitSm submit;
    submit.destinationAddr = destination;
    submit.sourceAddr = "02";
    submit.shortMessage = {'h', 'i'};
    return submit;
}

// The submit_sm sequence numbers the client sent, in order.
std::vector<std::uint32_t> submitsSent(const Bytes& sent) {
    PduFramer framer;
    // All the sent octets go in at once, so the loop can run until no whole PDU is left. Other
    // commands are passed over and do not count.
    framer.append(sent);
    std::vector<std::uint32_t> sequences;
    while (auto pdu = framer.next()) {
        if (pdu->commandId == command::kSubmitSm) sequences.push_back(pdu->sequenceNumber);
    }
    return sequences;
}

// An SMSC that answers each submit_sm when it arrives, with the next status
// of its list, and otherwise waits as a quiet link does.
class AnsweringTransport : public ReplyingTransport {
  public:
    // Keeps a reference to the caller's buffer, which has to outlive the transport.
    AnsweringTransport(std::deque<std::uint32_t> statuses, Bytes& sent)
        : statuses_(std::move(statuses)), sent_(sent) {}

    // The framer keeps its state between calls, so a PDU may be split over several sends or share
    // one send with others. The deadline plays no part, as nothing here waits.
    void send(std::span<const std::uint8_t> octets, Deadline) override {
        sent_.insert(sent_.end(), octets.begin(), octets.end());
        framer_.append(octets);
        while (auto pdu = framer_.next()) {
            // With the list used up the loop still drains the framer, but the PDU gets no answer.
            if (statuses_.empty()) continue;
            // The answer repeats the PDU's own sequence number. The command is not looked at, so a
            // PDU of another kind would use up a status too.
            reply({command::kSubmitSmResp, statuses_.front(), pdu->sequenceNumber,
                   encodeBody(SubmitSmResp{"id"})});
            statuses_.pop_front();
        }
    }

  private:
    std::deque<std::uint32_t> statuses_;
    Bytes& sent_;
    PduFramer framer_;
};

class SubmitWindowScript : public testing::Test {
  protected:
    // In the limits, the first number is how many submits may be outstanding and the last is how
    // often a throttled one is submitted again.
    SubmitWindow& start(std::deque<Step> script, WindowLimits limits) {
        return start(std::make_unique<ScriptedTransport>(std::move(script), sent), limits);
    }
    SubmitWindow& answering(std::deque<std::uint32_t> statuses, WindowLimits limits) {
        return start(std::make_unique<AnsweringTransport>(std::move(statuses), sent), limits);
    }
    SubmitWindow& start(std::unique_ptr<sendrik::gateway::ITransport> transport,
                        WindowLimits limits) {
        // The window is built on the client, so the client has to exist first. A test that starts
        // twice replaces the old client while the old window still stands; the one that does so
        // has detached that window by then.
        client_ = std::make_unique<SmppClient>(std::move(transport), 1000ms);
        window_ = std::make_unique<SubmitWindow>(*client_, limits);
        return *window_;
    }
    // The transports write here by reference. Declared before client_ and window_, it is destroyed
    // after them; window_ in turn goes before the client it uses.
    Bytes sent;

  private:
    std::unique_ptr<SmppClient> client_;
    std::unique_ptr<SubmitWindow> window_;
};

TEST_F(SubmitWindowScript, answers_out_of_order_are_matched_by_sequence_number) {
    // Sequence numbers follow the order of leaving, from 1, so tickets 10, 11 and 12 become 1, 2
    // and 3. The first scripted answer, for 3, must therefore come out as ticket 12, and the 0x45
    // for 1 as ticket 10.
    SubmitWindow& window = start({answer(3, 0), answer(1, 0x45), answer(2, 0)}, {3, 0, 5});
    window.submit(10, message("0101"));
    window.submit(11, message("0102"));
    window.submit(12, message("0103"));
    std::vector<std::pair<std::uint64_t, std::int16_t>> answers;
    for (int i = 0; i < 3; ++i) {
        const auto got = window.next();
        answers.emplace_back(got.Ticket, got.Result);
    }
    EXPECT_EQ(answers,
              (std::vector<std::pair<std::uint64_t, std::int16_t>>{{12, 0}, {10, 0x45}, {11, 0}}));
    EXPECT_EQ(submitsSent(sent), (std::vector<std::uint32_t>{1, 2, 3}));
}

// A receipt names its message by the id of the submit_sm_resp; a refusal
// names no message.
TEST_F(SubmitWindowScript, accepted_answer_carries_the_smscs_message_id) {
    // The refusal carries an id of its own, "0", so the empty MessageId expected below shows that
    // the window drops it and not that the SMSC sent none.
    SubmitWindow& window =
        start({arrives({command::kSubmitSmResp, 0, 1, encodeBody(SubmitSmResp{"3e8a"})}),
               arrives({command::kSubmitSmResp, 0x45, 2, encodeBody(SubmitSmResp{"0"})})},
              {2, 0, 5});
    window.submit(10, message("0101"));
    window.submit(11, message("0102"));
    const auto accepted = window.next();
    const auto refused = window.next();
    EXPECT_EQ(accepted.MessageId, "3e8a");
    EXPECT_EQ(refused.Result, 0x45);
    EXPECT_EQ(refused.MessageId, "");
}

TEST_F(SubmitWindowScript, no_more_than_the_window_is_outstanding) {
    SubmitWindow& window = start({answer(1, 0), answer(2, 0), answer(3, 0)}, {2, 0, 5});
    for (std::uint64_t ticket = 0; ticket < 3; ++ticket) window.submit(ticket, message("0101"));
    // submit() takes the third ticket although two are outstanding, so it has to wait in the
    // window. This call returns the first answer, and by then two submits have left, not three.
    window.next();
    // The third left only after the first answer.
    EXPECT_EQ(submitsSent(sent).size(), 2u);
}

// One row holds a ticket's whole course: the SMSC's status for each submit_sm in turn, the one
// result the caller sees, and the number of submit_sm sent, the first one included.
struct ThrottleCase {
    std::string name;
    int retries;
    std::deque<std::uint32_t> statuses;
    std::int16_t result;
    std::size_t submits;
};

// googletest finds this by its name and the argument's namespace; without it a failing row would
// be printed as raw bytes.
void PrintTo(const ThrottleCase& row, std::ostream* out) {
    *out << row.name;
}

class ThrottledSubmits : public SubmitWindowScript,
                         public testing::WithParamInterface<ThrottleCase> {};

TEST_P(ThrottledSubmits, are_submitted_again_until_the_retries_are_used_up) {
    const ThrottleCase& c = GetParam();
    SubmitWindow& window = answering(c.statuses, {1, 0, c.retries});
    window.submit(7, message("0101"));
    // One call covers all the tries: a throttled answer that leads to a resubmission is not
    // returned, only the last one is.
    const auto got = window.next();
    EXPECT_EQ(got.Ticket, 7u);
    EXPECT_EQ(got.Result, c.result);
    EXPECT_EQ(submitsSent(sent).size(), c.submits);
    // The first submit is no retry. Each row expects at least one submit, otherwise the unsigned
    // subtraction would wrap.
    EXPECT_EQ(window.counts().Retries, static_cast<std::int64_t>(c.submits - 1));
}

// Both 0x58 and 0x14 lead to a resubmission. In the second row two 0x14 cost two of five retries
// and the third submit is accepted, so 3 submits. In "retries_used_up" the single retry meets 0x58
// again, which then becomes the result, 88 in decimal.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThrottledSubmits,
    testing::Values(ThrottleCase{"throttled_then_accepted", 5, {0x58, 0}, 0, 2},
                    ThrottleCase{"queue_full_twice_then_accepted", 5, {0x14, 0x14, 0}, 0, 3},
                    ThrottleCase{"retries_used_up", 1, {0x58, 0x58}, 88, 2},
                    ThrottleCase{"no_retries", 0, {0x58}, 88, 1}),
    [](const auto& info) { return info.param.name; });

// Zero retries skip the resubmission only: the refused message's throttle
// still pauses the session and lowers the pace for the messages after it.
TEST_F(SubmitWindowScript, throttle_without_retries_still_pauses_and_slows_the_session) {
    // With a window of one the statuses fall to the tickets in order, so ticket 2 gets the 0x58. A
    // resubmission of it would take the last 0 and leave ticket 3 without an answer.
    SubmitWindow& window = answering({0, 0, 0x58, 0}, {1, 0, 0});
    for (std::uint64_t ticket = 0; ticket < 4; ++ticket) window.submit(ticket, message("0101"));
    std::vector<std::int16_t> results;
    for (int i = 0; i < 4; ++i) results.push_back(window.next().Result);
    EXPECT_EQ(results, (std::vector<std::int16_t>{0, 0, 88, 0}));
    EXPECT_EQ(submitsSent(sent).size(), 4u) << "the refused one was not submitted again";
    EXPECT_EQ(window.counts().Retries, 0);
    EXPECT_EQ(window.counts().Pauses, 1) << "the throttle paused the session";
}

// Whatever the window, a nack is a refusal: 0x03 when it carries status 0.
TEST_F(SubmitWindowScript, generic_nack_is_never_an_acceptance) {
    // The nacks come in reverse order, so they too must be matched by sequence number: the one for
    // 2 belongs to the ticket submitted second. Status 0 would read as success if it were passed
    // on as it is, while 0x45 keeps its value.
    SubmitWindow& window = start({arrives({command::kGenericNack, status::kOk, 2, {}}),
                                  arrives({command::kGenericNack, 0x45, 1, {}})},
                                 {2, 0, 5});
    window.submit(1, message("0101"));
    window.submit(2, message("0102"));
    const auto first = window.next();
    const auto second = window.next();
    EXPECT_EQ(first.Ticket, 2u);
    EXPECT_EQ(first.Result, status::kInvalidCommandId);
    EXPECT_EQ(second.Ticket, 1u);
    EXPECT_EQ(second.Result, 0x45);
}

TEST_F(SubmitWindowScript, answer_to_no_outstanding_submit_is_an_error) {
    // The only outstanding submit has sequence number 1. The answer to 9 must not be given to it,
    // nor skipped in silence.
    SubmitWindow& window = start({answer(9, 0)}, {4, 0, 5});
    window.submit(1, message("0101"));
    EXPECT_THROW(window.next(), GatewayError);
}

// A lost session's submits without an answer: uncertain in the order they
// left, or queued again to leave first on the next session.
TEST_F(SubmitWindowScript, a_detached_session_leaves_its_unanswered_submits_uncertain_or_queued) {
    for (const bool resend : {false, true}) {
        sent.clear();
        // Only the middle submit is answered before the link goes quiet, so tickets 10 and 12 are
        // left, one from either side of it.
        SubmitWindow& window = start({answer(2, 0), kTimeout}, {3, 0, 5});
        window.submit(10, message("0101"));
        window.submit(11, message("0102"));
        window.submit(12, message("0103"));
        EXPECT_EQ(window.next().Ticket, 11u);
        // The tickets come back in the order they left, whichever way they are dealt with.
        EXPECT_EQ(window.detach(resend), (std::vector<std::uint64_t>{10, 12}));
        EXPECT_FALSE(window.attached());
        if (!resend) {
            // The uncertain answers wait inside the window and can be taken without a session.
            // Once both are taken the window is idle.
            const auto first = window.takeReadyAnswer();
            const auto second = window.takeReadyAnswer();
            ASSERT_TRUE(first && second);
            EXPECT_TRUE(first->Uncertain && second->Uncertain);
            EXPECT_EQ(first->Ticket, 10u);
            EXPECT_EQ(second->Ticket, 12u);
            EXPECT_TRUE(window.idle());
            continue;
        }
        // Queued submits have no answer yet, not even an uncertain one.
        EXPECT_FALSE(window.answerReady());
        // Declared before the client, as its transport writes here until it is destroyed.
        Bytes again;
        SmppClient next(std::make_unique<ScriptedTransport>(
                            std::deque<Step>{answer(1, 0), answer(2, 0x45)}, again),
                        1000ms);
        window.attach(next);
        // The new session numbers from 1 again, so ticket 10 is now sequence 1 and ticket 12
        // sequence 2. Ticket 11 had its answer and must not leave a second time.
        EXPECT_EQ(window.next().Ticket, 10u);
        EXPECT_EQ(window.next().Ticket, 12u);
        EXPECT_EQ(submitsSent(again), (std::vector<std::uint32_t>{1, 2}));
    }
}

TEST(ReconnectScheduleTest, the_wait_doubles_per_failed_attempt_up_to_the_maximum) {
    using sendrik::gateway::ReconnectSchedule;
    // In order: the first wait, the longest wait, and the time after the loss at which to give up.
    ReconnectSchedule schedule({1000ms, 3000ms, std::chrono::seconds(10)});
    const Clock::time_point lost = Clock::now();
    // The loss itself already sets up attempt 1, after the first wait of 1000 ms.
    schedule.lost(lost, "closed");
    EXPECT_EQ(schedule.attempt(), 1);
    EXPECT_EQ(schedule.nextAttempt(), lost + 1000ms);
    EXPECT_EQ(schedule.giveUpAt(), lost + 10s);
    std::vector<Clock::duration> waits;
    for (int i = 0; i < 3; ++i) {
        // The attempts fail 1, 2 and 3 s after the loss, and the waits are measured from the
        // failure. They go from 1000 ms to 2000, then 4000 cut to 3000, then 3000 again. Three
        // failures on top of attempt 1 make attempt 4.
        const Clock::time_point failed = lost + std::chrono::seconds(i + 1);
        schedule.failed(failed, "refused");
        waits.push_back(schedule.nextAttempt() - failed);
    }
    EXPECT_EQ(waits, (std::vector<Clock::duration>{2000ms, 3000ms, 3000ms}));
    EXPECT_EQ(schedule.attempt(), 4);
    EXPECT_EQ(schedule.reason(), "refused");
    // The loss time stays: the give-up counts from the loss, not the last try.
    EXPECT_EQ(schedule.giveUpAt(), lost + 10s);
    // A successful bind ends the waiting.
    schedule.bound();
    EXPECT_FALSE(schedule.waiting());
}

TEST(RateLimiterTest, paces_evenly_with_ten_ms_slack) {
    RateLimiter limiter;
    const Clock::time_point now = Clock::now();
    EXPECT_LE(limiter.nextSlot(), now) << "no rate: never waits";
    limiter.setRate(100);
    // At 100 a second a take costs 10 ms. Three takes at the same moment move the slot 30 ms on,
    // and the slack lets the next one leave that much earlier.
    for (int i = 0; i < 3; ++i) limiter.take(now);
    EXPECT_EQ(limiter.nextSlot(), now + 30ms - RateLimiter::kSlack);
    // An idle second does not save up a burst.
    limiter.take(now + 1s);
    EXPECT_EQ(limiter.nextSlot(), now + 1s + 10ms - RateLimiter::kSlack);
}

TEST(ThrottleBackoffTest, pause_doubles_until_an_accept_and_late_answers_join_the_pause) {
    ThrottleBackoff backoff;
    const Clock::time_point t = Clock::now();
    // Accepted half a second before the throttle, so all 100 lie within the second the pace is
    // measured over.
    for (int i = 0; i < 100; ++i) backoff.accepted(t - 500ms);
    // The first time is that of the answer, the second that of the submit it answers. The result
    // is true when a new pause begins, here the first one of 50 ms.
    EXPECT_TRUE(backoff.throttled(t, t - 1ms));
    EXPECT_EQ(backoff.pausedUntil(), t + 50ms);
    EXPECT_DOUBLE_EQ(backoff.pace(t), 80.0) << "80 % of the 100 accepted in the last second";
    EXPECT_FALSE(backoff.throttled(t + 1ms, t - 1ms)) << "sent before the pause began";
    // This one was sent at 55 ms, after the pause had ended at 50, so the throttle is news. The
    // pause doubles to 100 ms and runs from the answer: 60 + 100 = 160.
    EXPECT_TRUE(backoff.throttled(t + 60ms, t + 55ms));
    EXPECT_EQ(backoff.pausedUntil(), t + 160ms);
    backoff.accepted(t + 200ms);
    // Back to 50 ms, so 300 + 50 = 350. The last second now holds 101 accepts, and 80 % of them is
    // 80.8.
    EXPECT_TRUE(backoff.throttled(t + 300ms, t + 250ms));
    EXPECT_EQ(backoff.pausedUntil(), t + 350ms) << "an accept resets the pause";
    EXPECT_NEAR(backoff.pace(t + 350ms), 80.8, 1e-9) << "the 100 and the one accepted since";

    ThrottleBackoff atStart;
    // 80 % of nothing would stop the session for good, so the pace has a lower bound.
    atStart.throttled(t, t);
    EXPECT_DOUBLE_EQ(atStart.pace(t), ThrottleBackoff::kSlowestPace) << "nothing accepted yet";
    // The growth compounds: 1.1 to the tenth power is 2.5937, so 80.8 becomes about 209.6 after
    // ten seconds.
    EXPECT_NEAR(backoff.pace(t + 350ms + 10s), backoff.pace(t + 350ms) * 2.5937, 0.01)
        << "10 % a second";
}

}  // namespace
