#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "deadline.h"
#include "line_reader.h"
#include "line_settings.h"
#include "tlkdrv.h"

namespace tlkdrv {

// The polling of the I/O boxes, worked through in short slices so that the host's window gets its
// events between calls: the sweep keeps its place (the box polled, the time its answer is due)
// from one slice to the next.
//
// Back-off: a box that did not answer its last poll is polled again only in turn with the other
// silent boxes, one of them at the end of each sweep; every box that answered is polled in every
// sweep. An HT put into a box that answers is therefore seen within one sweep of the answering
// boxes plus one silent box's response time-out, and a box switched on is found within as many
// sweeps as there are silent boxes. Once a box announced an HT, the sweep ends before the silent
// box, which keeps its turn, and the first sweep (which polls every box) ends once two boxes
// stayed silent after the HT: the HTs found are reported after at most two absent boxes'
// time-outs, and HTs one absent box apart together. The sweep after such an early end goes
// through, so no box is passed over twice running. A sweep starts no sooner than kMinSweepMs after
// the one before, so a line of quick boxes is not polled flat out.
class PollSweep {
  public:
    enum class Step { Working, Done, Stopped, Failed };
    struct Announced {
        std::uint8_t address;
        HstConnInfo info;
    };

    static constexpr int kMinSweepMs = 100;
    // Silent boxes after an HT was announced that end the sweep before further boxes not known
    // to answer.
    static constexpr int kSilentAfterHt = 2;

    PollSweep(LineReader& line, const LineSettings& settings) : line_(line), settings_(settings) {}

    // Works on the sweep of boxes 1 to boxCount until it is done or the slice ends. Done: the
    // sweep is over and announced() holds what it found; the next call starts a new one.
    Step advance(int boxCount, const Deadline& sliceEnd);
    const std::vector<Announced>& announced() const { return announced_; }
    // Drops the sweep under way (after a stop); the boxes' answering record is kept.
    void restart();

  private:
    struct Pending {
        std::uint8_t address;
        Deadline due;
        int attempts = 0;
        bool damaged = false;
    };

    void planSweep(int boxCount);
    bool sweepOver() const;
    bool pollNextBox();
    bool repeatPoll();
    Step awaitAnswer(const Deadline& sliceEnd);
    void settle(bool answered);

    LineReader& line_;
    const LineSettings& settings_;
    std::array<bool, 17> silent_{};             // by address: no answer to the last poll
    std::array<bool, 17> answered_{};           // by address: answered its last poll
    std::uint8_t silentTurn_ = 0;               // the silent box polled last in turn
    std::optional<std::uint8_t> silentInTurn_;  // the one of the sweep under way
    std::vector<std::uint8_t> plan_;            // the boxes of the sweep under way, in order
    std::size_t planned_ = 0;                   // how many of them were polled
    std::optional<Pending> pending_;            // the poll whose answer is awaited
    std::vector<Announced> announced_;
    bool sweeping_ = false;
    int silentAfterHt_ = 0;    // boxes of this sweep that stayed silent after an HT was announced
    bool endedEarly_ = false;  // the last sweep ended before its boxes not known to answer
    Deadline nextSweep_{0};
};

}  // namespace tlkdrv
