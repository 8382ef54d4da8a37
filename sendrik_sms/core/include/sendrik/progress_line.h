#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "sendrik/progress_output.h"
#include "sendrik/run_events.h"
#include "sendrik/run_options.h"

namespace sendrik {

// How the run's progress shows on standard error.
enum class ProgressLineMode {
    Off,       // not a byte
    Redrawn,   // one line redrawn in place, for a terminal
    Periodic,  // a whole line now and then, for the log of a scheduler
};

// A terminal gets the redrawn line unless --quiet; anything else only when --progress forces it.
ProgressLineMode ProgressLineModeFor(ProgressRequest request, bool stderrIsTerminal);

// The figures one progress line shows.
struct ProgressFigures {
    std::int32_t Total = 0;      // entries of the list
    std::int32_t Sent = 0;       // handed over and answered
    std::int32_t Succeeded = 0;  // accepted by the server
    std::int32_t Uncertain = 0;  // handed to a session lost before it answered
    double Rate = 0;             // messages per second lately; 0 while unknown
    std::chrono::seconds Elapsed{0};
};

// "SendrikSMS: 1200 of 5000 sent, 3 failed, 98.5/s, 0:38 left".
std::string ProgressLineText(const ProgressFigures& figures);
// "SendrikSMS: 5000 of 5000 sent, 4997 accepted, 3 failed in 0:51", with
// ", 2 uncertain" after the failures when a lost session left some.
std::string FinalLineText(const ProgressFigures& figures);

// "SendrikSMS: 1200 of 5000 sent, 3 failed, reconnecting (attempt 2, next in 4 s)".
std::string ReconnectingLineText(const ProgressFigures& figures, std::int32_t attempt,
                                 std::chrono::seconds nextIn);
// "SendrikSMS: waiting for receipts: 4990 delivered, 5 not delivered, 2 outstanding".
std::string WaitingLineText(const ReceiptFigures& figures);
// "receipts: 4990 delivered, 5 not delivered, 2 outstanding", for the end of the final line.
std::string ReceiptCountsText(const ReceiptFigures& figures);
// 0:07, 12:05, 1:02:03.
std::string DurationText(std::chrono::seconds duration);

// The send run's progress as one line on standard error, beside or instead of the window: entries
// sent of the total, failures, the rate of the last seconds and the time left. It observes the
// run's events (the list loaded, each answer, the receipts counted, a wait to reconnect) and draws
// at most four times a second on a terminal, once every ten seconds in periodic mode, so that half
// a million answers cost little; the final line comes when the send step is over, once, when a
// list was loaded. It never holds the run up: a redraw the output
// cannot take is dropped, and an output that fails for good gets no more line. A redrawn line is
// cut to the terminal's width, so that it never wraps and leaves a row behind at every redraw.
class ProgressLine : public IRunEvents {
  public:
    using Clock = std::chrono::steady_clock;

    ProgressLine(std::ostream& out, ProgressLineMode mode,
                 std::function<Clock::time_point()> now = Clock::now);
    ProgressLine(std::unique_ptr<IProgressOutput> out, ProgressLineMode mode,
                 std::function<Clock::time_point()> now = Clock::now);

    void ListLoaded(std::int32_t entryCount) override;
    void EntryAnswered(const AnswerCounts& counts) override;
    void ReceiptsCounted(const ReceiptFigures& figures) override;
    // Whatever is drawn next (an answer, the counts) ends the wait's showing.
    void Reconnecting(std::int32_t attempt, std::chrono::seconds nextIn) override;
    // The final line with the counts and the run's time.
    void SendingEnded() override;

    // Before someone else writes on the same stream: a redrawn line is wiped, so the other text
    // starts on a clean line; the next draw comes back below it.
    void Interrupt();

  private:
    void DrawWhenDue();
    bool Due(Clock::time_point now) const;
    void Draw(const std::string& text);
    // The bytes that wipe what the last draw left on the line, after a '\r'.
    std::string Wipe(std::size_t drawnLength) const;
    bool Put(const std::string& bytes);
    void TakeSample(Clock::time_point now);
    double RecentRate(Clock::time_point now) const;
    ProgressFigures Figures(Clock::time_point now) const;

    std::unique_ptr<IProgressOutput> out_;
    ProgressLineMode mode_;
    std::size_t drawnLength_ = 0;
    std::function<Clock::time_point()> now_;
    bool loaded_ = false;
    bool drawn_ = false;
    bool finished_ = false;
    Clock::time_point started_{};
    Clock::time_point lastDraw_{};
    std::int32_t total_ = 0;
    std::int32_t sent_ = 0;
    std::int32_t succeeded_ = 0;
    std::int32_t uncertain_ = 0;
    // The reconnect attempt last drawn: a new one is drawn at once.
    std::int32_t lastAttemptShown_ = 0;
    std::optional<ReceiptFigures> receipts_;
    // (time, sent) samples of the last seconds, oldest first, for the current rate.
    std::deque<std::pair<Clock::time_point, std::int32_t>> samples_;
};

}  // namespace sendrik
