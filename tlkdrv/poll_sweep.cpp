#include "poll_sweep.h"

#include <algorithm>

#include "frame_answer.h"
#include "frame_payloads.h"
#include "line_frame.h"

namespace tlkdrv {

void PollSweep::restart() {
    sweeping_ = false;
    pending_.reset();
}

void PollSweep::planSweep(int boxCount) {
    plan_.clear();
    // The boxes that answered, then those never polled yet, then one silent box.
    for (bool answered : {true, false}) {
        for (int box = 1; box <= boxCount; ++box) {
            auto address = static_cast<std::size_t>(box);
            if (!silent_[address] && answered_[address] == answered) {
                plan_.push_back(static_cast<std::uint8_t>(box));
            }
        }
    }
    silentInTurn_.reset();
    for (int step = 1; step <= boxCount; ++step) {
        auto box = static_cast<std::uint8_t>((silentTurn_ + step - 1) % boxCount + 1);
        if (silent_[box]) {
            plan_.push_back(box);
            silentTurn_ = box;
            silentInTurn_ = box;
            break;
        }
    }
    planned_ = 0;
    announced_.clear();
    silentAfterHt_ = 0;
    sweeping_ = true;
    nextSweep_ = Deadline(kMinSweepMs);
}

// Once an HT was announced, the boxes not known to answer would only hold it up: the sweep ends
// before the silent box in turn (it comes last), and before the boxes not polled yet once
// kSilentAfterHt of them stayed silent, so the first sweep at a slow setting reports its HTs after
// two absent boxes' time-outs, not after every one. Never twice running, so that HTs coming one
// after another cannot keep the other boxes unpolled.
bool PollSweep::sweepOver() const {
    if (planned_ == plan_.size()) {
        return true;
    }
    if (endedEarly_ || announced_.empty()) {
        return false;
    }
    std::uint8_t next = plan_[planned_];
    return silent_[next] || (!answered_[next] && silentAfterHt_ >= kSilentAfterHt);
}

bool PollSweep::pollNextBox() {
    // Bytes left from an earlier poll (a late answer) belong to no box of this poll.
    line_.clear();
    pending_ = Pending{plan_[planned_++], Deadline(settings_.responseTimeoutMs)};
    return repeatPoll();
}

bool PollSweep::repeatPoll() {
    pending_->due = Deadline(settings_.responseTimeoutMs);
    return line_.transport().write(encodeFrame({pending_->address, frame::kPoll, {}}));
}

// Records how the pending poll ended; a box that cannot answer clean counts as there.
void PollSweep::settle(bool answered) {
    silent_[pending_->address] = !answered && !pending_->damaged;
    answered_[pending_->address] = !silent_[pending_->address];
    if (silent_[pending_->address] && !announced_.empty()) {
        ++silentAfterHt_;
    }
    pending_.reset();
}

PollSweep::Step PollSweep::awaitAnswer(const Deadline& sliceEnd) {
    LineFrame answer;
    while (true) {
        AnswerScan scan = scanForAnswer(line_, pending_->address, answer, pending_->damaged);
        if (scan == AnswerScan::Answer) {
            if (answer.command == frame::kAnnounce) {
                if (auto info = decodeAnnounce(answer.payload)) {
                    announced_.push_back({pending_->address, *info});
                }
            }
            settle(true);
            return Step::Working;
        }
        bool repeat = scan == AnswerScan::LineError;
        if (!repeat) {
            switch (line_.more(pending_->due.capped(sliceEnd))) {
                case WaitResult::Ok:
                    continue;
                case WaitResult::Stopped:
                    return Step::Stopped;
                case WaitResult::Failed:
                    return Step::Failed;
                case WaitResult::Timeout:
                    break;
            }
            if (!pending_->due.passed()) {
                return Step::Working;  // the slice is over; the wait goes on in the next one
            }
            // Silence after a clean wait: no box there. A damaged answer is asked for again.
            repeat = pending_->damaged;
        }
        if (!repeat || ++pending_->attempts > settings_.retries) {
            settle(false);
            return Step::Working;
        }
        if (!repeatPoll()) {
            return Step::Failed;
        }
    }
}

PollSweep::Step PollSweep::advance(int boxCount, const Deadline& sliceEnd) {
    while (!sliceEnd.passed()) {
        if (pending_) {
            Step step = awaitAnswer(sliceEnd);
            if (step != Step::Working) {
                return step;
            }
            continue;
        }
        if (!sweeping_) {
            if (!nextSweep_.passed()) {
                // Between sweeps the line is quiet; the wait still ends at once on a stop.
                WaitResult wait = line_.more(nextSweep_.capped(sliceEnd));
                if (wait == WaitResult::Stopped) return Step::Stopped;
                if (wait == WaitResult::Failed) return Step::Failed;
                continue;
            }
            planSweep(boxCount);
        }
        if (sweepOver()) {
            endedEarly_ = planned_ < plan_.size();
            if (endedEarly_ && silentInTurn_) {
                silentTurn_ = static_cast<std::uint8_t>(*silentInTurn_ - 1);  // its turn again
            }
            std::sort(announced_.begin(), announced_.end(),
                      [](const Announced& a, const Announced& b) { return a.address < b.address; });
            sweeping_ = false;
            return Step::Done;
        }
        if (!pollNextBox()) {
            return Step::Failed;
        }
    }
    return line_.stopped() ? Step::Stopped : Step::Working;
}

}  // namespace tlkdrv
