#include "sendrik/progress_line.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

namespace sendrik {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// A terminal redraws its line at most this often: the eye cannot follow faster, and the
// terminal's output should not slow the run.
constexpr milliseconds kRedrawInterval{250};
// A scheduler's log gets one line this often.
constexpr seconds kPeriodicInterval{10};
// The rate is that of the last seconds, so it follows a server that slows down or speeds up.
constexpr seconds kRateWindow{10};
// Below this span the rate is no more than noise.
constexpr seconds kShortestRateSpan{1};
// Wipes from the cursor to the end of the line, so a shorter line leaves nothing behind.
constexpr std::string_view kClearToEnd = "\033[K";

std::string RateText(double rate) {
    if (rate <= 0) return "--/s";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f/s", rate);
    return text;
}

std::string TimeLeftText(const ProgressFigures& figures) {
    if (figures.Rate <= 0) return "--:-- left";
    const double left = (figures.Total - figures.Sent) / figures.Rate;
    return DurationText(seconds(static_cast<std::int64_t>(left + 0.5))) + " left";
}

std::string CountsText(const ProgressFigures& figures) {
    return "SendrikSMS: " + std::to_string(figures.Sent) + " of " + std::to_string(figures.Total) +
           " sent, ";
}

std::string FailedText(const ProgressFigures& figures) {
    std::string text =
        std::to_string(figures.Sent - figures.Succeeded - figures.Uncertain) + " failed";
    if (figures.Uncertain > 0) text += ", " + std::to_string(figures.Uncertain) + " uncertain";
    return text;
}

}  // namespace

ProgressLineMode ProgressLineModeFor(ProgressRequest request, bool stderrIsTerminal) {
    if (request == ProgressRequest::Quiet) return ProgressLineMode::Off;
    if (stderrIsTerminal) return ProgressLineMode::Redrawn;
    return request == ProgressRequest::Forced ? ProgressLineMode::Periodic : ProgressLineMode::Off;
}

std::string DurationText(seconds duration) {
    const std::int64_t total = std::max<std::int64_t>(0, duration.count());
    char text[32];
    if (total >= 3600) {
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(total / 3600),
                      static_cast<long long>(total / 60 % 60), static_cast<long long>(total % 60));
    } else {
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(total / 60),
                      static_cast<long long>(total % 60));
    }
    return text;
}

std::string ProgressLineText(const ProgressFigures& figures) {
    return CountsText(figures) + FailedText(figures) + ", " + RateText(figures.Rate) + ", " +
           TimeLeftText(figures);
}

std::string FinalLineText(const ProgressFigures& figures) {
    return CountsText(figures) + std::to_string(figures.Succeeded) + " accepted, " +
           FailedText(figures) + " in " + DurationText(figures.Elapsed);
}

std::string ReconnectingLineText(const ProgressFigures& figures, std::int32_t attempt,
                                 seconds nextIn) {
    return CountsText(figures) + FailedText(figures) + ", reconnecting (attempt " +
           std::to_string(attempt) + ", next in " + std::to_string(nextIn.count()) + " s)";
}

std::string ReceiptCountsText(const ReceiptFigures& figures) {
    return "receipts: " + std::to_string(figures.Delivered) + " delivered, " +
           std::to_string(figures.NotDelivered) + " not delivered, " +
           std::to_string(figures.Outstanding) + " outstanding";
}

std::string WaitingLineText(const ReceiptFigures& figures) {
    return "SendrikSMS: waiting for " + ReceiptCountsText(figures);
}

ProgressLine::ProgressLine(std::ostream& out, ProgressLineMode mode,
                           std::function<Clock::time_point()> now)
    : ProgressLine(std::make_unique<StreamOutput>(out), mode, std::move(now)) {}

ProgressLine::ProgressLine(std::unique_ptr<IProgressOutput> out, ProgressLineMode mode,
                           std::function<Clock::time_point()> now)
    : out_(std::move(out)), mode_(mode), now_(std::move(now)) {}

void ProgressLine::ListLoaded(std::int32_t entryCount) {
    total_ = entryCount;
    if (loaded_) return;
    loaded_ = true;
    started_ = now_();
    lastDraw_ = started_;
}

void ProgressLine::EntryAnswered(const AnswerCounts& counts) {
    sent_ = counts.Answered;
    succeeded_ = counts.Accepted;
    uncertain_ = counts.Uncertain;
    DrawWhenDue();
}

// A terminal sees the line from the first answer on; a scheduler's log first after a while, so a
// short run writes only its final line there.
void ProgressLine::DrawWhenDue() {
    if (mode_ == ProgressLineMode::Off || !loaded_) return;
    const Clock::time_point now = now_();
    TakeSample(now);
    if (!Due(now)) return;
    lastDraw_ = now;
    Draw(ProgressLineText(Figures(now)));
}

bool ProgressLine::Due(Clock::time_point now) const {
    return mode_ == ProgressLineMode::Redrawn ? !drawn_ || now - lastDraw_ >= kRedrawInterval
                                              : now - lastDraw_ >= kPeriodicInterval;
}

void ProgressLine::ReceiptsCounted(const ReceiptFigures& figures) {
    receipts_ = figures;
    if (mode_ == ProgressLineMode::Off || !loaded_) return;
    const Clock::time_point now = now_();
    if (!Due(now)) return;
    lastDraw_ = now;
    Draw(WaitingLineText(*receipts_));
}

// The wait is seen at once, then as the other lines are.
void ProgressLine::Reconnecting(std::int32_t attempt, seconds nextIn) {
    if (mode_ == ProgressLineMode::Off || !loaded_) return;
    const Clock::time_point now = now_();
    if (attempt == lastAttemptShown_ && !Due(now)) return;
    lastDraw_ = now;
    lastAttemptShown_ = attempt;
    Draw(ReconnectingLineText(Figures(now), attempt, nextIn));
}

// True when the bytes went out; an output that failed for good ends the line.
bool ProgressLine::Put(const std::string& bytes) {
    const OutputResult result = out_->Write(bytes);
    if (result == OutputResult::Failed) mode_ = ProgressLineMode::Off;
    return result == OutputResult::Written;
}

std::string ProgressLine::Wipe(std::size_t drawnLength) const {
    if (out_->ClearsToEnd()) return std::string(kClearToEnd);
    return std::string(drawnLength, ' ') + '\r';
}

// The last column stays free: a line that reaches it makes some terminals
// wrap at once.
void ProgressLine::Draw(const std::string& text) {
    if (mode_ != ProgressLineMode::Redrawn) {
        Put(text + '\n');
        return;
    }
    const int columns = out_->Columns();
    const std::string shown =
        columns > 1 ? text.substr(0, static_cast<std::size_t>(columns - 1)) : text;
    const std::string rest =
        out_->ClearsToEnd()
            ? std::string(kClearToEnd)
            : std::string(drawnLength_ > shown.size() ? drawnLength_ - shown.size() : 0, ' ');
    if (Put('\r' + shown + rest)) {
        drawn_ = true;
        drawnLength_ = shown.size();
    }
}

void ProgressLine::Interrupt() {
    if (mode_ != ProgressLineMode::Redrawn || !drawn_) return;
    if (Put('\r' + Wipe(drawnLength_))) {
        drawn_ = false;
        drawnLength_ = 0;
    }
}

void ProgressLine::SendingEnded() {
    if (mode_ == ProgressLineMode::Off || !loaded_ || finished_) return;
    finished_ = true;
    Interrupt();
    std::string text = FinalLineText(Figures(now_()));
    if (receipts_) text += "; " + ReceiptCountsText(*receipts_);
    Put(text + '\n');
}

// Samples are taken a quarter of a second apart at least, so the window of the last seconds holds
// a few dozen of them whatever the message rate. The first one is the count the run starts from,
// which a resumed run takes over from the run it finishes.
void ProgressLine::TakeSample(Clock::time_point now) {
    if (samples_.empty() || now - samples_.back().first >= kRedrawInterval) {
        samples_.emplace_back(now, sent_);
    }
    while (samples_.size() > 1 && now - samples_[1].first >= kRateWindow) samples_.pop_front();
}

double ProgressLine::RecentRate(Clock::time_point now) const {
    if (samples_.empty()) return 0;
    const auto& [since, sentThen] = samples_.front();
    const auto span = std::chrono::duration<double>(now - since);
    if (span < kShortestRateSpan) return 0;
    return (sent_ - sentThen) / span.count();
}

ProgressFigures ProgressLine::Figures(Clock::time_point now) const {
    ProgressFigures figures;
    figures.Total = total_;
    figures.Sent = sent_;
    figures.Succeeded = succeeded_;
    figures.Uncertain = uncertain_;
    figures.Rate = RecentRate(now);
    figures.Elapsed = std::chrono::duration_cast<seconds>(now - started_);
    return figures;
}

}  // namespace sendrik
