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

#include "sendrik/progress_display.h"
#include "sendrik/progress_output.h"

namespace sendrik {

// How the run's progress shows on standard error.
enum class ProgressLineMode {
    Off,       // not a byte
    Redrawn,   // one line redrawn in place, for a terminal
    Periodic,  // a whole line now and then, for the log of a scheduler
};

// What the command line asked for: "--progress" forces the line, "--quiet" turns it off.
enum class ProgressRequest { Default, Forced, Quiet };

// Takes "--progress" and "--quiet" out of the arguments, wherever they stand; the last one given
// wins. Returns the request; the arguments keep the rest in their order.
ProgressRequest TakeProgressOptions(std::vector<std::string>& arguments);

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

// Where the delivery receipts stand.
struct ReceiptFigures {
    std::int64_t Delivered = 0;
    std::int64_t NotDelivered = 0;
    std::int64_t Outstanding = 0;
};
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
// sent of the total, failures, the rate of the last seconds and the time left. It takes the counts
// the window gets (the bars' maximum and positions) and draws at most four times a second on a
// terminal, once every ten seconds in periodic mode, so that half a million calls cost little.
// It draws when the success position comes, which the run sets last for every answer, so that a
// line never shows an accepted message as failed. It never holds the run up: a redraw the output
// cannot take is dropped, and an output that fails for good gets no more line. A redrawn line is
// cut to the terminal's width, so that it never wraps and leaves a row behind at every redraw.
class ProgressLine : public ProgressDisplay {
  public:
    using Clock = std::chrono::steady_clock;

    ProgressLine(std::ostream& out, ProgressLineMode mode,
                 std::function<Clock::time_point()> now = Clock::now);
    ProgressLine(std::unique_ptr<IProgressOutput> out, ProgressLineMode mode,
                 std::function<Clock::time_point()> now = Clock::now);

    void SetTotalCaption(std::string_view) override {}
    void SetTotalSendCaption(std::string_view) override {}
    void SetSuccSendCaption(std::string_view) override {}
    void SetProgressMaximum(std::int32_t maximum) override;
    void SetTotalPosition(std::int32_t position) override;
    void SetSuccessPosition(std::int32_t position) override;
    void SetWaitingCounts(std::int64_t delivered, std::int64_t notDelivered,
                          std::int64_t outstanding) override;
    void SetUncertainCount(std::int32_t uncertain) override { uncertain_ = uncertain; }
    void SetReconnecting(std::int32_t attempt, std::chrono::seconds nextIn) override;

    // Before someone else writes on the same stream: a redrawn line is wiped, so the other text
    // starts on a clean line; the next draw comes back below it.
    void Interrupt();
    // The final line with the counts and the run's time, once, when a list was loaded.
    void Finish();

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
